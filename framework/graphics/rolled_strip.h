#pragma once
// A strip of rolled quads, each joined to the one before it, the way trails are drawn: a quad's
// corners 2 and 3 take the position and u of corners 0 and 1 of the quad before it. The writer keeps
// that quad's corners in registers, so nothing is read back from the batch, and computes only the two
// corners each quad adds; the quads are AddSpriteExRolled's (joining 0 to 2 and 1 to 3) bit for bit.
#include <cstdint>

#include "framework/graphics/texture.h"
#include "platform/gl/d3d_types.h"
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// One quad of a strip: the point it is rolled about, the roll's cosine and sine, its source rows and
// its colour. Plain, so that a buffer of them is not filled before use.
struct RolledStripSlice {
  float x, y;
  float rollCos, rollSin;
  int32_t srcTop, srcBottom;
  platform::D3DCOLOR color;
};

namespace quad {

// Writes a strip's quads as a batch stores them (the triangles 0 1 2 and 3 2 1). Every quad shares the
// source's left and right, the local rectangle's left, top and right, a scale of 1, depth 1 and the
// specular colour; the local bottom never shows, as both bottom corners are joined.
class RolledStripWriter {
 public:
  // `previous` is the quad the first slice joins; it is read here, so it may lie where the strip goes.
  RolledStripWriter(const CTexture& texture, int32_t srcLeft, int32_t srcRight, float left, float top, float right,
                    platform::D3DCOLOR specular, const platform::ScreenVertex (&previous)[4])
      : left_(left), top_(top), right_(right), specular_(specular) {
    width_ = texture.GetWidth() > 0 ? float(texture.GetWidth()) : 1.0f;
    height_ = texture.GetHeight() > 0 ? float(texture.GetHeight()) : 1.0f;
    uL_ = float(srcLeft) / width_;
    uR_ = float(srcRight) / width_;
    for (int i = 0; i < 2; ++i) {
#if defined(__SSE2__)
      joinedP_[i] = _mm_loadu_ps(&previous[i].x);
#else
      joinedP_[i] = previous[i];
#endif
      joinedU_[i] = previous[i].u;
    }
  }

  void Write(platform::ScreenVertex (&v)[6], const RolledStripSlice& s) {
    // The roll's rows scaled by 1, and their sums in the full transform's order (see RolledTriangles),
    // so that every corner has the same bits.
    constexpr float sx = 1.0f, sy = 1.0f, z = 1.0f;
    const float r00 = sx * s.rollCos, r01 = sx * s.rollSin, r02 = sx * 0.0f;
    const float r10 = sy * -s.rollSin, r11 = sy * s.rollCos, r12 = sy * 0.0f;
    const float vT = float(s.srcTop) / height_, vB = float(s.srcBottom) / height_;
    const float x0 = left_ * r00 + top_ * r10 + s.x, y0 = left_ * r01 + top_ * r11 + s.y,
                z0 = left_ * r02 + top_ * r12 + z;
    const float x1 = right_ * r00 + top_ * r10 + s.x, y1 = right_ * r01 + top_ * r11 + s.y,
                z1 = right_ * r02 + top_ * r12 + z;
#if defined(__SSE2__)
    // Each corner packed into its two halves in registers and stored whole.
    const __m128 colours = _mm_castsi128_ps(_mm_set_epi32(0, 0, int32_t(specular_), int32_t(s.color)));
    const __m128 p0 = _mm_setr_ps(x0, y0, z0, 1.0f), p1 = _mm_setr_ps(x1, y1, z1, 1.0f);
    const __m128 p2 = joinedP_[0], p3 = joinedP_[1];
    const __m128 rest0 = _mm_movelh_ps(colours, _mm_setr_ps(uL_, vT, 0.0f, 0.0f));
    const __m128 rest1 = _mm_movelh_ps(colours, _mm_setr_ps(uR_, vT, 0.0f, 0.0f));
    const __m128 rest2 = _mm_movelh_ps(colours, _mm_setr_ps(joinedU_[0], vB, 0.0f, 0.0f));
    const __m128 rest3 = _mm_movelh_ps(colours, _mm_setr_ps(joinedU_[1], vB, 0.0f, 0.0f));
    float* out = &v[0].x;
    static_assert(sizeof(platform::ScreenVertex) == 8 * sizeof(float));
    _mm_storeu_ps(out + 0, p0), _mm_storeu_ps(out + 4, rest0);
    _mm_storeu_ps(out + 8, p1), _mm_storeu_ps(out + 12, rest1);
    _mm_storeu_ps(out + 16, p2), _mm_storeu_ps(out + 20, rest2);
    _mm_storeu_ps(out + 24, p3), _mm_storeu_ps(out + 28, rest3);
    _mm_storeu_ps(out + 32, p2), _mm_storeu_ps(out + 36, rest2);
    _mm_storeu_ps(out + 40, p1), _mm_storeu_ps(out + 44, rest1);
#else
    const platform::ScreenVertex q0{x0, y0, z0, 1.0f, s.color, specular_, uL_, vT};
    const platform::ScreenVertex q1{x1, y1, z1, 1.0f, s.color, specular_, uR_, vT};
    const platform::ScreenVertex& j0 = joinedP_[0];
    const platform::ScreenVertex& j1 = joinedP_[1];
    const platform::ScreenVertex q2{j0.x, j0.y, j0.z, j0.rhw, s.color, specular_, joinedU_[0], vB};
    const platform::ScreenVertex q3{j1.x, j1.y, j1.z, j1.rhw, s.color, specular_, joinedU_[1], vB};
    v[0] = q0, v[1] = q1, v[2] = q2, v[3] = q3, v[4] = q2, v[5] = q1;
    const platform::ScreenVertex p0 = q0, p1 = q1;
#endif
    // The next slice joins this one's corners 0 and 1: their position and u.
    joinedP_[0] = p0, joinedP_[1] = p1;
    joinedU_[0] = uL_, joinedU_[1] = uR_;
  }

 private:
  float left_, top_, right_;
  platform::D3DCOLOR specular_;
  float width_ = 1.0f, height_ = 1.0f;
  float uL_ = 0.0f, uR_ = 0.0f;
  // The position (x, y, z, rhw) and u of the corners the next slice joins.
#if defined(__SSE2__)
  __m128 joinedP_[2];
#else
  platform::ScreenVertex joinedP_[2];
#endif
  float joinedU_[2];
};

}  // namespace quad
