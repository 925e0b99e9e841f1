/*
 * Turns source rectangles in texels and placements into textured quads, and makes the device
 * textures those quads sample. The quad functions produce either four corners, for a triangle
 * strip, or six vertices, for a batch of separate triangles; both forms use the same corner
 * numbering and arithmetic. CTexture gets its pixels from a found file, a shared image, a caller's
 * array or a render target, and the latest one made successfully is what its draws bind. The
 * screen draws build four corners and end in FinishQuad, which snaps and submits them. Draw3D
 * instead hands the device a world matrix and unsnapped vertices.
 */
#include "framework/graphics/texture.h"

#include <algorithm>
#include <cmath>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "framework/graphics/graphics_log.h"
#include "framework/app/game_app_base.h"
#include "framework/app/work_charge.h"
#include "framework/file/found_file.h"
#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/world_transform.h"
#include "platform/codepage.h"
#include "platform/gl/d3dx_math.h"
#include "platform/image/image_decoder.h"

using namespace platform;


namespace quad {

namespace {

// Inlined wherever a quad is built in registers, so that its corners are never read back.
inline __attribute__((always_inline)) void CornerUV(ScreenVertex (&v)[4], const CTexture& texture, int32_t left,
                                                    int32_t top, int32_t right, int32_t bottom) {
  // A width or height of 0 or less counts as 1, so a texture not made yet still gives finite
  // coordinates. Nothing is clamped: in a width of 64, a right edge of 32 gives u = 0.5 and one of
  // 128 gives u = 2.
  const float w = texture.GetWidth() > 0 ? float(texture.GetWidth()) : 1.0f;
  const float h = texture.GetHeight() > 0 ? float(texture.GetHeight()) : 1.0f;
  const float uL = float(left) / w, uR = float(right) / w, vT = float(top) / h, vB = float(bottom) / h;
  // Corners run top left, top right, bottom left, bottom right. Every position array here uses the
  // same order, and a strip needs it to cover the rectangle.
  v[0].u = uL; v[0].v = vT;
  v[1].u = uR; v[1].v = vT;
  v[2].u = uL; v[2].v = vB;
  v[3].u = uR; v[3].v = vB;
}

}  // namespace

void SetUV(ScreenVertex (&v)[4], const CTexture& texture, int32_t left, int32_t top, int32_t right,
           int32_t bottom) {
  CornerUV(v, texture, left, top, right, bottom);
}

void Transform(ScreenVertex (&v)[4], float left, float top, float right, float bottom, float x, float y, float z,
               float sx, float sy, float yaw, float pitch, float roll) {
  // scaling (sx, sy, 0) x rotation x translation, written out: the first two rows are the rotation's
  // scaled, the third is zero and the last the translation, so a corner (cx, cy, 0, 1) lands on
  // cx row 0 + cy row 1 + translation with w = 1. These are the full products' values (zeros aside)
  // at a fraction of the cost, which matters for batches of tens of thousands of sprites.
  D3DXMATRIX r;
  // Angles arrive in degrees and the matrix function takes radians.
  D3DXMatrixRotationYawPitchRoll(&r, yaw * kDegreeToRadian, pitch * kDegreeToRadian, roll * kDegreeToRadian);
  float row0[3], row1[3];
  for (int j = 0; j < 3; ++j) {
    row0[j] = sx * r.m[0][j];
    row1[j] = sy * r.m[1][j];
  }
  const float t[3] = {x, y, z};
  const float xs[4] = {left, right, left, right}, ys[4] = {top, top, bottom, bottom};
  for (int i = 0; i < 4; ++i) {
    float p[3];
    // Without rotation, a left edge of -16 with sx = 2 and x = 100 lands at -16 * 2 + 100 = 68:
    // scale applies before the translation, never to it.
    for (int j = 0; j < 3; ++j) p[j] = xs[i] * row0[j] + ys[i] * row1[j] + t[j];
    v[i].x = p[0];
    v[i].y = p[1];
    v[i].z = p[2];
    // The same rhw at all four corners means no perspective: yaw or pitch foreshortens the quad,
    // but its far side is drawn no smaller than its near one.
    v[i].rhw = 1.0f;
  }
}

// Fills every field, so the corners may come in uninitialised: Transform writes position and rhw,
// the loop both colours, SetUV u and v. The source rectangle decides only the texels and the local
// one only the shape, so the picture stretches when their sizes differ.
void Build(ScreenVertex (&v)[4], const CTexture& texture, int32_t srcLeft, int32_t srcTop, int32_t srcRight,
           int32_t srcBottom, float left, float top, float right, float bottom, float x, float y, float z, float sx,
           float sy, float yaw, float pitch, float roll, D3DCOLOR color, D3DCOLOR specular) {
  Transform(v, left, top, right, bottom, x, y, z, sx, sy, yaw, pitch, roll);
  for (ScreenVertex& p : v) p.diffuse = color, p.specular = specular;
  SetUV(v, texture, srcLeft, srcTop, srcRight, srcBottom);
}

namespace {
// The centred local rectangle from the source's integer half sizes, in 64 bits so that a rectangle wider
// or taller than 2^31 does not overflow. Each side is converted after its sign is applied: an empty
// side gives +0 on both ends.
struct CentredRect {
  float left, top, right, bottom;
};
CentredRect CentredRectOf(int32_t srcLeft, int32_t srcTop, int32_t srcRight, int32_t srcBottom) {
  // Halves are whole numbers rounded toward zero: a source 33 wide gives 16, a quad 32 wide that
  // still samples all 33 texels. A reversed source gives negative halves, which swap the positions
  // along with the texture coordinates, so the picture is not mirrored.
  const int64_t hw = (int64_t(srcRight) - srcLeft) / 2, hh = (int64_t(srcBottom) - srcTop) / 2;
  return {float(-hw), float(-hh), float(hw), float(hh)};
}
}  // namespace

// The local origin is the centre of the source, so the quad scales and turns about (x, y).
void BuildCentred(ScreenVertex (&v)[4], const CTexture& texture, int32_t srcLeft, int32_t srcTop, int32_t srcRight,
                  int32_t srcBottom, float x, float y, float z, float sx, float sy, float yaw, float pitch,
                  float roll, D3DCOLOR color, D3DCOLOR specular) {
  const CentredRect c = CentredRectOf(srcLeft, srcTop, srcRight, srcBottom);
  Build(v, texture, srcLeft, srcTop, srcRight, srcBottom, c.left, c.top, c.right, c.bottom, x, y, z, sx, sy, yaw,
        pitch, roll, color, specular);
}

namespace {

// The roll-only corners, computed in one place for both forms.
inline __attribute__((always_inline)) void RolledCorners(ScreenVertex (&v)[4], const CTexture& texture,
                                                         int32_t srcLeft, int32_t srcTop, int32_t srcRight,
                                                         int32_t srcBottom, float left, float top, float right,
                                                         float bottom, float x, float y, float z, float sx, float sy,
                                                         float rollCos, float rollSin, D3DCOLOR color,
                                                         D3DCOLOR specular) {
  // Transform's rows for the roll matrix alone, (cos, sin, 0) and (-sin, cos, 0), scaled, and its
  // sums in its order; the zero column is kept so that an infinite or NaN scale gives the same z.
  const float r00 = sx * rollCos, r01 = sx * rollSin, r02 = sx * 0.0f;
  // With y pointing down, a positive roll turns clockwise on screen: at 90 degrees (cos 0, sin 1)
  // the local corner (10, 0) goes to (0, 10).
  const float r10 = sy * -rollSin, r11 = sy * rollCos, r12 = sy * 0.0f;
  const float xs[4] = {left, right, left, right}, ys[4] = {top, top, bottom, bottom};
  for (int i = 0; i < 4; ++i) {
    v[i].x = xs[i] * r00 + ys[i] * r10 + x;
    v[i].y = xs[i] * r01 + ys[i] * r11 + y;
    v[i].z = xs[i] * r02 + ys[i] * r12 + z;
    v[i].rhw = 1.0f;
    v[i].diffuse = color;
    v[i].specular = specular;
  }
  CornerUV(v, texture, srcLeft, srcTop, srcRight, srcBottom);
}

}  // namespace

// Takes the cosine and sine ready made, so one pair can serve many quads of the same angle. They
// are not normalised here: a pair whose squares do not add up to 1 would also change the quad's
// size.
void BuildRolled(ScreenVertex (&v)[4], const CTexture& texture, int32_t srcLeft, int32_t srcTop, int32_t srcRight,
                 int32_t srcBottom, float left, float top, float right, float bottom, float x, float y, float z,
                 float sx, float sy, float rollCos, float rollSin, D3DCOLOR color, D3DCOLOR specular) {
  RolledCorners(v, texture, srcLeft, srcTop, srcRight, srcBottom, left, top, right, bottom, x, y, z, sx, sy, rollCos,
                rollSin, color, specular);
}

void BuildCentredRolled(ScreenVertex (&v)[4], const CTexture& texture, int32_t srcLeft, int32_t srcTop,
                        int32_t srcRight, int32_t srcBottom, float x, float y, float z, float sx, float sy,
                        float rollCos, float rollSin, D3DCOLOR color, D3DCOLOR specular) {
  const CentredRect c = CentredRectOf(srcLeft, srcTop, srcRight, srcBottom);
  BuildRolled(v, texture, srcLeft, srcTop, srcRight, srcBottom, c.left, c.top, c.right, c.bottom, x, y, z, sx, sy,
              rollCos, rollSin, color, specular);
}

namespace {

bool IsCorner(int32_t corner) { return corner >= 0 && corner <= 3; }

// The join of JoinCorners, one corner.
void JoinCorner(ScreenVertex (&q)[4], const ScreenVertex (&previous)[4], int32_t to, int32_t from) {
  if (!IsCorner(to) || !IsCorner(from)) return;  // no such corner: nothing to join
  // Position and u come from the previous quad, while v and both colours stay the new quad's own.
  // The seam is therefore closed in space and in u, yet each quad may have its own colour and its
  // own rows of the texture.
  q[to].x = previous[from].x;
  q[to].y = previous[from].y;
  q[to].z = previous[from].z;
  q[to].rhw = previous[from].rhw;
  q[to].u = previous[from].u;
}

// The corners to take from a previous quad, if any.
struct CornerJoin {
  // Null means no join, and the indices are then not read. The pointer refers to the caller's
  // corners without copying them, so they must stay valid during the call.
  const ScreenVertex (*previous)[4] = nullptr;
  // Pairs go by letter: newA takes from previousA and newB from previousB. The default -1 is no
  // corner, so a pair left unset is skipped.
  int32_t previousA = -1, previousB = -1, newA = -1, newB = -1;
};

// RolledCorners, then the join, as a batch stores the quad: the two triangles 0 1 2 and 3 2 1.
// kStreamed: the stores are non-temporal (aligned), else plain.
template <bool kStreamed = false>
inline __attribute__((always_inline)) void RolledTriangles(ScreenVertex (&v)[6], const CTexture& texture,
                                                           int32_t srcLeft, int32_t srcTop, int32_t srcRight,
                                                           int32_t srcBottom, float left, float top, float right,
                                                           float bottom, float x, float y, float z, float sx,
                                                           float sy, float rollCos, float rollSin, D3DCOLOR color,
                                                           D3DCOLOR specular, const CornerJoin& join) {
#if defined(__SSE2__)
  // The same values, each corner packed into its two halves in registers and stored whole. Built
  // field by field in memory, the corners were read back as whole halves for the copies, and every
  // such read waited for the stores it overlapped. A joined corner's first half is the previous
  // corner's, and so is its u.
  const float r00 = sx * rollCos, r01 = sx * rollSin, r02 = sx * 0.0f;
  const float r10 = sy * -rollSin, r11 = sy * rollCos, r12 = sy * 0.0f;
  const float w = texture.GetWidth() > 0 ? float(texture.GetWidth()) : 1.0f;
  const float h = texture.GetHeight() > 0 ? float(texture.GetHeight()) : 1.0f;
  const float uL = float(srcLeft) / w, uR = float(srcRight) / w, vT = float(srcTop) / h, vB = float(srcBottom) / h;
  // The cast keeps the colours' bits as they are, where a conversion to float would change them.
  // Diffuse ends up in the lowest lane and specular in the next, their order in the vertex.
  const __m128 colours = _mm_castsi128_ps(_mm_set_epi32(0, 0, int32_t(specular), int32_t(color)));
  const auto position = [&](float cx, float cy) {
    return _mm_setr_ps(cx * r00 + cy * r10 + x, cx * r01 + cy * r11 + y, cx * r02 + cy * r12 + z, 1.0f);
  };
  // Joins the low halves of both registers into diffuse, specular, u, v: the second four floats of
  // a vertex.
  const auto rest = [&](float u, float tv) { return _mm_movelh_ps(colours, _mm_setr_ps(u, tv, 0.0f, 0.0f)); };
  __m128 p[4] = {position(left, top), position(right, top), position(left, bottom), position(right, bottom)};
  float u[4] = {uL, uR, uL, uR};
  const float tv[4] = {vT, vT, vB, vB};
  const auto joinCorner = [&](int32_t to, int32_t from) {
    if (!IsCorner(to) || !IsCorner(from)) return;
    // One load takes x, y, z and rhw together. It is the unaligned form because the previous
    // corners may lie at any address a vertex can have.
    p[to] = _mm_loadu_ps(&(*join.previous)[from].x);
    u[to] = (*join.previous)[from].u;
  };
  if (join.previous != nullptr) {
    // Pair A goes before pair B, as in JoinCorners, so if both name the same new corner, B wins.
    joinCorner(join.newA, join.previousA);
    joinCorner(join.newB, join.previousB);
  }
  float* out = &v[0].x;
  // The stores below step 8 floats per vertex, with the position at offset 0 and the colours and
  // texture coordinates at offset 4. Another field in ScreenVertex would make them write to the
  // wrong places.
  static_assert(sizeof(ScreenVertex) == 8 * sizeof(float));
  // Both triangles wind the same way, so culling treats them alike. The first four entries are
  // corners 0 to 3 in order, so the start of the stored quad can be read as its four corners.
  constexpr int kOrder[6] = {0, 1, 2, 3, 2, 1};
  for (int i = 0; i < 6; ++i) {
    const int c = kOrder[i];
    if constexpr (kStreamed) {
      // This store needs a 16-byte aligned address and faults without one. A vertex is 32 bytes,
      // so if the first is aligned, all twelve stores are.
      _mm_stream_ps(out + 8 * i, p[c]);
      _mm_stream_ps(out + 8 * i + 4, rest(u[c], tv[c]));
    } else {
      _mm_storeu_ps(out + 8 * i, p[c]);
      _mm_storeu_ps(out + 8 * i + 4, rest(u[c], tv[c]));
    }
  }
#else
  ScreenVertex q[4];
  RolledCorners(q, texture, srcLeft, srcTop, srcRight, srcBottom, left, top, right, bottom, x, y, z, sx, sy, rollCos,
                rollSin, color, specular);
  // The join comes before the copies below, so both stored copies of corners 1 and 2 carry it.
  if (join.previous != nullptr) {
    JoinCorner(q, *join.previous, join.newA, join.previousA);
    JoinCorner(q, *join.previous, join.newB, join.previousB);
  }
  v[0] = q[0];
  v[1] = q[1];
  v[2] = q[2];
  v[3] = q[3];
  v[4] = q[2];
  v[5] = q[1];
#endif
}

}  // namespace

// The empty CornerJoin has no previous quad, so the corners are stored as computed.
void BuildCentredRolledTriangles(ScreenVertex (&v)[6], const CTexture& texture, int32_t srcLeft, int32_t srcTop,
                                 int32_t srcRight, int32_t srcBottom, float x, float y, float z, float sx, float sy,
                                 float rollCos, float rollSin, D3DCOLOR color, D3DCOLOR specular) {
  const CentredRect c = CentredRectOf(srcLeft, srcTop, srcRight, srcBottom);
  RolledTriangles(v, texture, srcLeft, srcTop, srcRight, srcBottom, c.left, c.top, c.right, c.bottom, x, y, z, sx, sy,
                  rollCos, rollSin, color, specular, CornerJoin{});
}

// The vertices are the same as BuildCentredRolledTriangles gives, but with SSE2 they are written
// past the cache, so v must be 16-byte aligned. Call FenceStreamedVertices after the last quad and
// before handing the vertices to another thread. Without SSE2 the stores are ordinary ones.
void StreamCentredRolledTriangles(ScreenVertex (&v)[6], const CTexture& texture, int32_t srcLeft, int32_t srcTop,
                                  int32_t srcRight, int32_t srcBottom, float x, float y, float z, float sx, float sy,
                                  float rollCos, float rollSin, D3DCOLOR color, D3DCOLOR specular) {
  const CentredRect c = CentredRectOf(srcLeft, srcTop, srcRight, srcBottom);
  RolledTriangles<true>(v, texture, srcLeft, srcTop, srcRight, srcBottom, c.left, c.top, c.right, c.bottom, x, y, z,
                        sx, sy, rollCos, rollSin, color, specular, CornerJoin{});
}

void FenceStreamedVertices() {
#if defined(__SSE2__)
  // Streamed stores are weakly ordered and may become visible after later ordinary stores. The
  // fence puts them ahead of any store that follows, such as a flag announcing the batch; one
  // fence covers all quads written before it.
  _mm_sfence();
#endif
}

// The quad turns about the local origin (0, 0), which need not be its centre: a rectangle from 0
// to 64 on both axes turns about its top left corner.
void BuildRolledTriangles(ScreenVertex (&v)[6], const CTexture& texture, int32_t srcLeft, int32_t srcTop,
                          int32_t srcRight, int32_t srcBottom, float left, float top, float right, float bottom,
                          float x, float y, float z, float sx, float sy, float rollCos, float rollSin, D3DCOLOR color,
                          D3DCOLOR specular) {
  RolledTriangles(v, texture, srcLeft, srcTop, srcRight, srcBottom, left, top, right, bottom, x, y, z, sx, sy,
                  rollCos, rollSin, color, specular, CornerJoin{});
}

// With previous corners 2 and 3 and new corners 0 and 1, the new quad's top edge is laid on the
// bottom edge of the one before. An index outside 0 to 3 skips its own pair only.
void JoinCorners(ScreenVertex (&q)[4], const ScreenVertex (&previous)[4], int32_t previousA, int32_t previousB,
                 int32_t newA, int32_t newB) {
  JoinCorner(q, previous, newA, previousA);
  JoinCorner(q, previous, newB, previousB);
}

// Takes the previous quad as four corners, not as the six stored vertices.
void BuildRolledJoinedTriangles(ScreenVertex (&v)[6], const CTexture& texture, int32_t srcLeft, int32_t srcTop,
                                int32_t srcRight, int32_t srcBottom, float left, float top, float right,
                                float bottom, float x, float y, float z, float sx, float sy, float rollCos,
                                float rollSin, D3DCOLOR color, D3DCOLOR specular, const ScreenVertex (&previous)[4],
                                int32_t previousA, int32_t previousB, int32_t newA, int32_t newB) {
  RolledTriangles(v, texture, srcLeft, srcTop, srcRight, srcBottom, left, top, right, bottom, x, y, z, sx, sy,
                  rollCos, rollSin, color, specular, CornerJoin{&previous, previousA, previousB, newA, newB});
}

void SnapToPixelCentres(ScreenVertex (&v)[4]) {
  // Texel centres then land on pixel centres.
  for (ScreenVertex& p : v) {
    // Direct3D 8 puts pixel centres at whole coordinates. A 64-texel picture drawn from 100 to 164
    // becomes 99.5 to 163.5, so pixel 100 samples at 0.5, the middle of texel 0. Truncation goes
    // toward zero: 10.7 becomes 9.5 and -10.7 becomes -10.5.
    p.x = std::trunc(p.x) - 0.5f;
    p.y = std::trunc(p.y) - 0.5f;
  }
}

}  // namespace quad

// The graphics object is not owned. It may be null: creating and loading then fail, and drawing
// does nothing.
CTexture::CTexture(CDirectGraphics* graphics) : graphics_(graphics) {}

CTexture::~CTexture() = default;

// A render target takes precedence over a plain texture. Whatever installs one of them resets the
// other, so two are never held at once; the result is null until something has been made.
DeviceTexture* CTexture::GetDeviceTexture() const { return target_ ? target_->GetTexture() : texture_.get(); }

// Builds a separate image and changes nothing in this texture; TakeImage adopts the result. Any
// failure gives null, never a partly filled image.
std::shared_ptr<TextureImage> CTexture::MakeImage(GraphicsDevice* device, const std::vector<uint8_t>& bytes,
                                                  uint32_t colorKey, int32_t format) {
  if (!device || bytes.empty()) return nullptr;
  DecodedImage image;
  // An image beyond the device's texture limit is refused from its header, before it is decoded.
  if (!DecodeImage(bytes.data(), bytes.size(), &image, nullptr, device->GetMaxTextureSize())) return nullptr;
  // The key is applied before the reduction to 4 bits, so it meets the colours as decoded.
  ApplyColorKey(&image, colorKey);
  // Each channel keeps its high four bits and repeats them in the low four: 0x12345678 becomes
  // 0x11335577. Masking before the shift keeps one channel's low bits out of the next.
  if (format == kFormatA4R4G4B4) {
    // Four bits per channel, expanded back by 17 so it samples as the real format did.
    for (uint32_t& p : image.argb) p = (p & 0xF0F0F0F0u) | ((p & 0xF0F0F0F0u) >> 4);
  }
  std::shared_ptr<DeviceTexture> texture = device->CreateTexture(image.width, image.height, image.argb.data());
  if (!texture) return nullptr;
  auto made = std::make_shared<TextureImage>();
  made->texture = std::move(texture);
  made->width = image.width;
  made->height = image.height;
  made->colorKey = colorKey;
  made->format = format;
  return made;
}

bool CTexture::PayForPixels(int32_t width, int32_t height) {
  // The sides are widened before they are multiplied, since 70000 x 70000 already exceeds 32 bits.
  // A negative side counts as 0 and makes the charge 0.
  return WorkCharge::Take(static_cast<uint64_t>(std::max(width, 0)) * static_cast<uint64_t>(std::max(height, 0)) *
                          kDecodeWorkPerPixel);
}

// When device setting item 1 is 1, it overrides the format asked for. Applying this twice gives
// the same result, so Load can pass its adjusted format on to LoadFromPack.
int32_t CTexture::LoadedFormat(int32_t format) { return GetDeviceSettingItem(1) == 1 ? kFormatA4R4G4B4 : format; }

void CTexture::TakeImage(const TextureImage& image) {
  // The device texture is shared with the image, not copied. The old render target has to go as
  // well, or GetDeviceTexture would keep returning it.
  texture_ = image.texture;
  target_.reset();
  width_ = imageWidth_ = image.width;
  height_ = imageHeight_ = image.height;
  colorKey_ = image.colorKey;
  format_ = image.format;
}

void CTexture::ShowImage(const std::string& name, TextureImageCache::Hold image) {
  name_ = name;
  image_ = std::move(image);
  // An empty hold changes only the name and the hold; the picture shown before stays.
  if (image_) TakeImage(*image_);
}

int32_t CTexture::LoadFound(FoundFile& file, uint32_t colorKey, int32_t format) {
  GraphicsDevice* device = graphics_ ? graphics_->GetDevice() : nullptr;
  std::vector<uint8_t> bytes;
  int width = 0, height = 0;
  // The order matters: the size is read from the header and the work paid for before MakeImage
  // does the costly decoding. Failing at any step returns 0 and leaves the current picture and its
  // sizes as they were.
  if (!device || !file.Read(&bytes) ||
      !ReadImageSize(bytes.data(), bytes.size(), &width, &height, nullptr, device->GetMaxTextureSize()) ||
      !PayForPixels(width, height))
    return 0;
  const std::shared_ptr<TextureImage> image = MakeImage(device, bytes, colorKey, format);
  if (!image) return 0;
  TakeImage(*image);
  return 1;
}

int32_t CTexture::Load(const std::string& name, uint32_t colorKey, int32_t format, PathOrigin origin) {
  // The name is set before anything is tried, so it names the file asked for even when loading
  // fails.
  name_ = name;
  format = LoadedFormat(format);
  FoundFile file = FoundFile::Find(name, origin);
  // A file found on disk gets a second try from the packs below; one found in a pack does not, as
  // the same entry would only fail again.
  int32_t ok = file ? LoadFound(file, colorKey, format) : 0;
  // A disk file that is no picture leaves the packs to try.
  if (!ok && file.OnDisk()) ok = LoadFromPack(name, colorKey, format);
  if (!ok) {
    const std::string directory = GetGameApp() ? GetGameApp()->GetCurrentDirectory() : std::string();
    GraphicsLog("テクスチャの読み込みに失敗 %s", SystemToUtf8(directory + name).c_str());
    return 0;
  }
  GraphicsLog("テクスチャを読み込みました[%s,(%d×%d)]", SystemToUtf8(name).c_str(), width_, height_);
  return 1;
}

// Applies the format setting itself, so a call that does not come through Load obeys it too. It
// neither sets the name nor writes to the log.
int32_t CTexture::LoadFromPack(const std::string& name, uint32_t colorKey, int32_t format) {
  format = LoadedFormat(format);
  // The first archive with the entry decides: an entry that is no image is a failure.
  FoundFile file = FoundFile::FindInPacks(name);
  return file ? LoadFound(file, colorKey, format) : 0;
}

// The first pair of sizes is the texture's and the second the part that holds the picture, for
// example a text of 100 x 20 in a texture of 128 x 32. The array must hold width x height texels,
// including the unused margin.
int32_t CTexture::CreateFromPixels(int32_t width, int32_t height, const uint32_t* argb, int32_t imageWidth,
                                   int32_t imageHeight) {
  GraphicsDevice* device = graphics_ ? graphics_->GetDevice() : nullptr;
  if (!device) return 0;
  auto texture = device->CreateTexture(width, height, argb);
  if (!texture) return 0;
  // The old texture is replaced only once the new one exists, so a failure keeps the previous
  // picture.
  texture_ = std::move(texture);
  target_.reset();
  width_ = width;
  height_ = height;
  imageWidth_ = imageWidth;
  imageHeight_ = imageHeight;
  // Only a label here: the texels went to the device as given, so reducing them to 4 bits per
  // channel is up to the caller.
  format_ = kFormatA4R4G4B4;
  return 1;
}

int32_t CTexture::CreateRenderTarget(int32_t width, int32_t height, bool withDepth, bool withAlpha) {
  GraphicsDevice* device = graphics_ ? graphics_->GetDevice() : nullptr;
  if (!device) return 0;
  auto target = device->CreateRenderTarget(width, height, withDepth, withAlpha);
  if (!target) return 0;
  target_ = std::move(target);
  // The target replaces any loaded picture, and the reference to that picture's texture is given
  // up.
  texture_.reset();
  renderTargetMark_ = kRenderTargetMark;
  width_ = imageWidth_ = width;
  height_ = imageHeight_ = height;
  // The format follows withAlpha alone; the device setting that LoadedFormat consults plays no
  // part.
  format_ = withAlpha ? kFormatA8R8G8B8 : kFormatX8R8G8B8;
  return 1;
}

void CTexture::FinishQuad(ScreenVertex (&v)[4]) {
  GraphicsDevice* device = graphics_ ? graphics_->GetDevice() : nullptr;
  if (!device) return;
  // Changes the caller's corners in place, after all scaling and rotation, so the final positions
  // are what gets snapped. The quad builders do not snap by themselves.
  quad::SnapToPixelCentres(v);
  device->SetTexture(0, GetDeviceTexture());
  device->SetVertexShader(kScreenVertexFormat);
  // Four corners in strip order make two triangles, 0 1 2 and 1 2 3, with corners 1 and 2 shared.
  device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(ScreenVertex));
}

// Source and destination may differ in size, which stretches the picture. The result is 1 even
// when there is no device and nothing is drawn.
int32_t CTexture::DrawRect(int32_t srcLeft, int32_t srcTop, int32_t srcRight, int32_t srcBottom, int32_t dstLeft,
                           int32_t dstTop, int32_t dstRight, int32_t dstBottom, D3DCOLOR color, D3DCOLOR specular) {
  ScreenVertex v[4];
  const float xs[4] = {float(dstLeft), float(dstRight), float(dstLeft), float(dstRight)};
  const float ys[4] = {float(dstTop), float(dstTop), float(dstBottom), float(dstBottom)};
  for (int i = 0; i < 4; ++i) v[i] = ScreenVertex{xs[i], ys[i], 1.0f, 1.0f, color, specular, 0, 0};
  quad::SetUV(v, *this, srcLeft, srcTop, srcRight, srcBottom);
  FinishQuad(v);
  return 1;
}

int32_t CTexture::DrawRotated(int32_t srcLeft, int32_t srcTop, int32_t srcRight, int32_t srcBottom, float x, float y,
                              float z, float sx, float sy, float yaw, float pitch, float roll, D3DCOLOR color,
                              D3DCOLOR specular) {
  ScreenVertex v[4];
  quad::BuildCentred(v, *this, srcLeft, srcTop, srcRight, srcBottom, x, y, z, sx, sy, yaw, pitch, roll, color,
                     specular);
  FinishQuad(v);
  return 1;
}

// The destination rectangle is local, not on screen: it is scaled and turned about its own origin,
// then moved by (x, y). From -32 to 32 it turns about its centre, from 0 to 64 about its corner.
int32_t CTexture::DrawTransformed(int32_t srcLeft, int32_t srcTop, int32_t srcRight, int32_t srcBottom,
                                  int32_t dstLeft, int32_t dstTop, int32_t dstRight, int32_t dstBottom, float x,
                                  float y, float z, float sx, float sy, float yaw, float pitch, float roll,
                                  D3DCOLOR color, D3DCOLOR specular) {
  ScreenVertex v[4];
  quad::Build(v, *this, srcLeft, srcTop, srcRight, srcBottom, float(dstLeft), float(dstTop), float(dstRight),
              float(dstBottom), x, y, z, sx, sy, yaw, pitch, roll, color, specular);
  FinishQuad(v);
  return 1;
}

int32_t CTexture::Draw3D(int32_t srcLeft, int32_t srcTop, int32_t srcRight, int32_t srcBottom, int32_t dstLeft,
                         int32_t dstTop, int32_t dstRight, int32_t dstBottom, float x, float y, float z, float sx,
                         float sy, float sz, int32_t yaw, int32_t pitch, int32_t roll, D3DCOLOR color,
                         D3DCOLOR specular) {
  GraphicsDevice* device = graphics_ ? graphics_->GetDevice() : nullptr;
  if (!device) return 1;
  // With lighting on, the device would compute colours from lights and material instead of simply
  // taking the vertex colours.
  device->SetRenderState(D3DRS_LIGHTING, 0);
  // These vertices serve only to carry u and v over from SetUV; their other fields are never set
  // or read.
  ScreenVertex uv[4];
  quad::SetUV(uv, *this, srcLeft, srcTop, srcRight, srcBottom);
  const float xs[4] = {float(dstLeft), float(dstRight), float(dstLeft), float(dstRight)};
  const float ys[4] = {float(dstTop), float(dstTop), float(dstBottom), float(dstBottom)};
  WorldVertex v[4];
  // The quad lies flat in the plane z = 0, and the world matrix gives it its depth and tilt. Its
  // corners are not snapped, as their screen positions are known only after the device transforms
  // them.
  for (int i = 0; i < 4; ++i) v[i] = WorldVertex{xs[i], ys[i], 0.0f, color, specular, uv[i].u, uv[i].v};
  device->SetTransform(D3DTS_WORLD, WorldTransform(x, y, z, sx, sy, sz, float(yaw), float(pitch), float(roll)));
  device->SetTexture(0, GetDeviceTexture());
  device->SetVertexShader(kWorldVertexFormat);
  device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(WorldVertex));
  // Lighting is switched on whatever it was before the call, and the world matrix set above stays
  // for later drawing.
  device->SetRenderState(D3DRS_LIGHTING, 1);
  return 1;
}
