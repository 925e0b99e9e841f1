/*
 * Computes matrices and vectors for placing and viewing geometry, with points as rows multiplied
 * from the left, so in a product a x b the effect of a comes first and a chain reads world, view,
 * projection. The functions write through the caller's `out` and return that same pointer so calls
 * can nest; only the inverse can return null instead. Nothing is kept between calls, and pointers
 * are used unchecked except the optional determinant.
 */
#include "platform/gl/d3dx_math.h"

#include <cmath>

namespace platform {

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out) {
  *out = D3DXMATRIX{};
  for (int i = 0; i < 4; ++i) out->m[i][i] = 1.0f;
  return out;
}

D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b) {
  // Summed into a local because `out` may be one of the factors, as it is in the last step of the
  // yaw-pitch-roll product; writing in place would overwrite elements still to be read.
  D3DXMATRIX r;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      float s = a->m[i][0] * b->m[0][j];
      s = s + a->m[i][1] * b->m[1][j];
      s = s + a->m[i][2] * b->m[2][j];
      s = s + a->m[i][3] * b->m[3][j];
      r.m[i][j] = s;
    }
  }
  *out = r;
  return out;
}

D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* out, float sx, float sy, float sz) {
  D3DXMatrixIdentity(out);
  out->m[0][0] = sx;
  out->m[1][1] = sy;
  out->m[2][2] = sz;
  return out;
}

D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z) {
  D3DXMatrixIdentity(out);
  out->m[3][0] = x;
  out->m[3][1] = y;
  out->m[3][2] = z;
  return out;
}

namespace {
// Most quads turn about one axis at most; a zero angle skips the library calls with the very values
// they return (cos 0 = 1, sin of a signed zero is that zero).
void CosSin(float angle, float* c, float* s) {
  if (angle == 0.0f) {
    *c = 1.0f;
    *s = angle;
    return;
  }
  *c = std::cos(angle);
  *s = std::sin(angle);
}
}  // namespace

// Angles are in radians. A point is rolled about z first, then pitched about x, then yawed about
// y; swapping factors gives a different orientation. With a yaw of 90 degrees alone, the point (0,
// 0, 1) picks out row 2 of `ry` and lands on (1, 0, 0).
D3DXMATRIX* D3DXMatrixRotationYawPitchRoll(D3DXMATRIX* out, float yaw, float pitch, float roll) {
  float cr, sr, cp, sp, cy, sy;
  CosSin(roll, &cr, &sr);
  CosSin(pitch, &cp, &sp);
  CosSin(yaw, &cy, &sy);
  D3DXMATRIX rz, rx, ry;
  D3DXMatrixIdentity(&rz);
  rz.m[0][0] = cr; rz.m[0][1] = sr;
  rz.m[1][0] = -sr; rz.m[1][1] = cr;
  if (pitch == 0.0f && yaw == 0.0f) {
    // Both other factors are the identity: the product is the roll itself (zeros aside, whose sign
    // the full product could flip).
    *out = rz;
    return out;
  }
  D3DXMatrixIdentity(&rx);
  rx.m[1][1] = cp; rx.m[1][2] = sp;
  rx.m[2][1] = -sp; rx.m[2][2] = cp;
  D3DXMatrixIdentity(&ry);
  ry.m[0][0] = cy; ry.m[0][2] = -sy;
  ry.m[2][0] = sy; ry.m[2][2] = cy;
  D3DXMatrixMultiply(out, &rz, &rx);
  return D3DXMatrixMultiply(out, out, &ry);
}

// Right-handed: visible points have negative z, and the -1 in m[2][3] puts -z into w. Depth after
// the divide runs from 0 at zn to 1 at zf. For zn = 1 and zf = 101 both depth terms are -1.01, so
// z = -1 gives 0 / 1 and z = -101 gives 101 / 101. `fovy` is the full vertical angle in radians;
// zn and zf must differ.
D3DXMATRIX* D3DXMatrixPerspectiveFovRH(D3DXMATRIX* out, float fovy, float aspect, float zn, float zf) {
  const float ys = 1.0f / std::tan(fovy / 2.0f);
  const float xs = ys / aspect;
  *out = D3DXMATRIX{};
  out->m[0][0] = xs;
  out->m[1][1] = ys;
  out->m[2][2] = zf / (zn - zf);
  out->m[2][3] = -1.0f;
  out->m[3][2] = zn * zf / (zn - zf);
  return out;
}

namespace {
D3DXVECTOR3 Sub(const D3DXVECTOR3& a, const D3DXVECTOR3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
D3DXVECTOR3 Cross(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Dot(const D3DXVECTOR3& a, const D3DXVECTOR3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
D3DXVECTOR3 Normalize(const D3DXVECTOR3& v) {
  const float len = std::sqrt(Dot(v, v));
  // A zero vector comes back as it is, which avoids a division by zero. In the look-at matrix, an
  // `up` parallel to the view direction then leaves zero axes, and the matrix has no inverse.
  if (len == 0.0f) return v;
  return {v.x / len, v.y / len, v.z / len};
}
}  // namespace

D3DXMATRIX* D3DXMatrixLookAtRH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at,
                               const D3DXVECTOR3* up) {
  // Points from the target back to the eye, since the view looks down -z. Eye (0, 0, 5) looking at
  // the origin gives z = (0, 0, 1), and the origin ends up at view z = -5.
  const D3DXVECTOR3 z = Normalize(Sub(*eye, *at));
  const D3DXVECTOR3 x = Normalize(Cross(*up, z));
  // Already of unit length, as z and x are perpendicular unit vectors.
  const D3DXVECTOR3 y = Cross(z, x);
  *out = D3DXMATRIX{};
  // The axes go into columns, the transpose of the camera's own rotation and so its inverse.
  out->m[0][0] = x.x; out->m[0][1] = y.x; out->m[0][2] = z.x;
  out->m[1][0] = x.y; out->m[1][1] = y.y; out->m[1][2] = z.y;
  out->m[2][0] = x.z; out->m[2][1] = y.z; out->m[2][2] = z.z;
  // The eye's position along each axis, negated, so that the eye itself maps to the origin.
  out->m[3][0] = -Dot(x, *eye);
  out->m[3][1] = -Dot(y, *eye);
  out->m[3][2] = -Dot(z, *eye);
  out->m[3][3] = 1.0f;
  return out;
}

D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* out, float* determinant, const D3DXMATRIX* in) {
  // Cofactor expansion in double, which keeps a rendering-only helper accurate enough.
  double a[16], inv[16];
  // Flattened by rows, a[4 * row + column]. Working from this copy lets `out` and `in` be the same
  // matrix.
  for (int i = 0; i < 16; ++i) a[i] = in->m[i / 4][i % 4];
  // The cofactors are stored already transposed: inv[4], at row 1, column 0, belongs to a[1], at
  // row 0, column 1. Dividing by the determinant is then all that remains.
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
           a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
            a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
           a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
           a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
           a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
           a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
            a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
            a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  // Expands along the first row, whose cofactors lie in the first column of `inv`.
  const double det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  if (determinant) *determinant = static_cast<float>(det);
  // The determinant has been reported by now, but `out` is left untouched. The test is exact, so a
  // nearly singular matrix still gets an inverse, with very large elements.
  if (det == 0.0) return nullptr;
  for (int i = 0; i < 16; ++i) out->m[i / 4][i % 4] = static_cast<float>(inv[i] / det);
  return out;
}

// Takes the point with w = 1, so translation applies. The result is not divided by its w; after a
// projection that is left to the caller.
D3DXVECTOR4* D3DXVec3Transform(D3DXVECTOR4* out, const D3DXVECTOR3* v, const D3DXMATRIX* m) {
  D3DXVECTOR4 r;
  r.x = v->x * m->m[0][0] + v->y * m->m[1][0] + v->z * m->m[2][0] + m->m[3][0];
  r.y = v->x * m->m[0][1] + v->y * m->m[1][1] + v->z * m->m[2][1] + m->m[3][1];
  r.z = v->x * m->m[0][2] + v->y * m->m[1][2] + v->z * m->m[2][2] + m->m[3][2];
  r.w = v->x * m->m[0][3] + v->y * m->m[1][3] + v->z * m->m[2][3] + m->m[3][3];
  *out = r;
  return out;
}

// The curve leaves p1 (s = 0) along t1 and reaches p2 (s = 1) along t2. At s = 0.5 the weights are
// 0.5, 0.125, 0.5 and -0.125, so equal tangents cancel and give the midpoint. `s` is not clamped;
// values outside 0 to 1 extrapolate.
D3DXVECTOR2* D3DXVec2Hermite(D3DXVECTOR2* out, const D3DXVECTOR2* p1, const D3DXVECTOR2* t1,
                             const D3DXVECTOR2* p2, const D3DXVECTOR2* t2, float s) {
  const float s2 = s * s;
  const float s3 = s2 * s;
  const float h1 = 2.0f * s3 - 3.0f * s2 + 1.0f;
  const float h2 = s3 - 2.0f * s2 + s;
  const float h3 = -2.0f * s3 + 3.0f * s2;
  const float h4 = s3 - s2;
  // A local result lets `out` be one of the input points or tangents.
  D3DXVECTOR2 r;
  r.x = h1 * p1->x + h2 * t1->x + h3 * p2->x + h4 * t2->x;
  r.y = h1 * p1->y + h2 * t1->y + h3 * p2->y + h4 * t2->y;
  *out = r;
  return out;
}

}  // namespace platform
