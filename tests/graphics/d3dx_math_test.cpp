// The D3DX matrix helpers and the Hermite curve, checked against values worked out by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/gl/d3dx_math.h"

namespace {

using namespace platform;

// Checks the matrix helpers by sending chosen points through them, and the Hermite curve by
// evaluating it at chosen parameters. Points are row vectors with w = 1, so in a product the left
// matrix acts first, and w comes back undivided for the projection test to divide by. Results that
// pass through rounded trigonometry get a tolerance; exact comparison is kept for cases where the
// arithmetic must agree bit for bit.
D3DXVECTOR4 Transform(float x, float y, float z, const D3DXMATRIX& m) {
  D3DXVECTOR4 out;
  const D3DXVECTOR3 v{x, y, z};
  D3DXVec3Transform(&out, &v, &m);
  return out;
}

TEST(D3dxMath, YawPitchRollAppliesRollThenPitchThenYaw) {
  D3DXMATRIX m;
  // Roll 90 turns +x onto +y: on screen (y down) a clockwise quarter turn.
  D3DXMatrixRotationYawPitchRoll(&m, 0, 0, 90 * kDegreeToRadian);
  D3DXVECTOR4 p = Transform(1, 0, 0, m);
  EXPECT_NEAR(p.x, 0, 1e-6);
  EXPECT_NEAR(p.y, 1, 1e-6);
  // Roll first, then yaw: +x -> +y (roll) stays +y under a yaw about y.
  D3DXMatrixRotationYawPitchRoll(&m, 90 * kDegreeToRadian, 0, 90 * kDegreeToRadian);
  p = Transform(1, 0, 0, m);
  EXPECT_NEAR(p.x, 0, 1e-6);
  EXPECT_NEAR(p.y, 1, 1e-6);
  EXPECT_NEAR(p.z, 0, 1e-6);
  // Yaw 90 alone: +x goes to -z; pitch 90 alone: +y goes to +z.
  D3DXMatrixRotationYawPitchRoll(&m, 90 * kDegreeToRadian, 0, 0);
  p = Transform(1, 0, 0, m);
  EXPECT_NEAR(p.z, -1, 1e-6);
  D3DXMatrixRotationYawPitchRoll(&m, 0, 90 * kDegreeToRadian, 0);
  p = Transform(0, 1, 0, m);
  EXPECT_NEAR(p.z, 1, 1e-6);
}

// Multiplying by 1 and adding zeros rounds nothing, so the product keeps the sine and cosine bits
// and exact equality is a fair demand. A roll computed by other steps could differ in the last bit
// and fail here.
TEST(D3dxMath, RollAloneIsTheFullProductWithTwoIdentities) {
  for (float degrees : {0.0f, 1.0f, 33.3f, 90.0f, -135.5f, 359.0f}) {
    SCOPED_TRACE(degrees);
    const float roll = degrees * kDegreeToRadian;
    D3DXMATRIX rz, identity, product, m;
    D3DXMatrixIdentity(&rz);
    rz.m[0][0] = std::cos(roll);
    rz.m[0][1] = std::sin(roll);
    rz.m[1][0] = -std::sin(roll);
    rz.m[1][1] = std::cos(roll);
    D3DXMatrixIdentity(&identity);
    D3DXMatrixMultiply(&product, &rz, &identity);
    // The output is also the left operand, so the multiply must finish reading its inputs before
    // overwriting them.
    D3DXMatrixMultiply(&product, &product, &identity);
    D3DXMatrixRotationYawPitchRoll(&m, 0, 0, roll);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m.m[i / 4][i % 4], product.m[i / 4][i % 4]) << i;
  }
}

TEST(D3dxMath, ScaleRotateTranslateComposeInThatOrder) {
  D3DXMATRIX s, r, t, m;
  D3DXMatrixScaling(&s, 2, 3, 0);
  D3DXMatrixRotationYawPitchRoll(&r, 0, 0, 90 * kDegreeToRadian);
  D3DXMatrixTranslation(&t, 100, 50, 0.25f);
  D3DXMatrixMultiply(&m, &s, &r);
  D3DXMatrixMultiply(&m, &m, &t);
  // The move comes last and is neither scaled nor turned: x = -3 + 100 = 97, y = 2 + 50 = 52. The
  // input depth 7 is multiplied by 0.
  const D3DXVECTOR4 p = Transform(1, 1, 7, m);  // scaled (2, 3, 0), turned (-3, 2, 0), moved
  EXPECT_NEAR(p.x, 97, 1e-4);
  EXPECT_NEAR(p.y, 52, 1e-4);
  EXPECT_FLOAT_EQ(p.z, 0.25f) << "a zero z scale leaves the translation's depth";
  EXPECT_FLOAT_EQ(p.w, 1.0f);
}

TEST(D3dxMath, LookAtAndPerspectiveMapTheFocusToTheCentre) {
  D3DXMATRIX view, projection, m;
  const D3DXVECTOR3 eye{0, 300, 800}, at{0, 0, 0}, up{0, 1, 0};
  D3DXMatrixLookAtRH(&view, &eye, &at, &up);
  D3DXVECTOR4 p = Transform(0, 0, 0, view);
  EXPECT_NEAR(p.x, 0, 1e-3);
  EXPECT_NEAR(p.y, 0, 1e-3);
  // The focus lies at the eye's distance, sqrt(90000 + 640000), about 854.4.
  EXPECT_NEAR(p.z, -std::sqrt(300.0f * 300 + 800 * 800), 1e-2) << "right-handed: ahead is -z";
  D3DXMatrixPerspectiveFovRH(&projection, 3.14159265f / 4, 640.0f / 480, 10, 1500);
  EXPECT_NEAR(projection.m[1][1], 1 / std::tan(3.14159265f / 8), 1e-5);
  EXPECT_NEAR(projection.m[0][0], projection.m[1][1] * 480 / 640, 1e-5);
  // This entry makes w = -z, so points ahead of the eye get a positive divisor: z = -10 gives w =
  // 10.
  EXPECT_FLOAT_EQ(projection.m[2][3], -1);
  D3DXMatrixMultiply(&m, &view, &projection);
  p = Transform(0, 0, 0, m);
  EXPECT_NEAR(p.x / p.w, 0, 1e-5);
  EXPECT_NEAR(p.y / p.w, 0, 1e-5);
  // Depth lands in 0..1: 0 at the near plane, 1 at the far plane.
  p = Transform(0, 0, -10, projection);
  EXPECT_NEAR(p.z / p.w, 0, 1e-5);
  p = Transform(0, 0, -1500, projection);
  EXPECT_NEAR(p.z / p.w, 1, 1e-5);
}

TEST(D3dxMath, InverseUndoesAMatrixAndRefusesSingularOnes) {
  D3DXMATRIX a, b, m, inv, id;
  D3DXMatrixRotationYawPitchRoll(&a, 0.3f, 0.7f, 1.1f);
  D3DXMatrixTranslation(&b, 5, -2, 9);
  D3DXMatrixMultiply(&m, &a, &b);
  // The null argument is the optional determinant output.
  ASSERT_NE(D3DXMatrixInverse(&inv, nullptr, &m), nullptr);
  D3DXMatrixMultiply(&id, &m, &inv);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(id.m[i][j], i == j ? 1 : 0, 1e-5);
  // A zero z scale makes the determinant 1 * 1 * 0 = 0, so no inverse exists and the null return
  // is the signal callers must test.
  D3DXMatrixScaling(&m, 1, 1, 0);
  EXPECT_EQ(D3DXMatrixInverse(&inv, nullptr, &m), nullptr);
}

TEST(D3dxMath, HermiteFollowsTheBasisFunctions) {
  const D3DXVECTOR2 p1{10, 20}, t1{100, 0}, p2{50, -40}, t2{0, 60};
  D3DXVECTOR2 out;
  // At s = 0 the weights are exactly (1, 0, 0, 0) and at s = 1 exactly (0, 0, 1, 0), so the curve
  // hits its end points without rounding and the tangents drop out.
  D3DXVec2Hermite(&out, &p1, &t1, &p2, &t2, 0);
  EXPECT_EQ(out.x, 10);
  EXPECT_EQ(out.y, 20);
  D3DXVec2Hermite(&out, &p1, &t1, &p2, &t2, 1);
  EXPECT_EQ(out.x, 50);
  EXPECT_EQ(out.y, -40);
  // s = 0.5: h = (0.5, 0.125, 0.5, -0.125).
  D3DXVec2Hermite(&out, &p1, &t1, &p2, &t2, 0.5f);
  // x = 5 + 12.5 + 25 = 42.5 and y = 10 - 20 - 7.5 = -17.5; the terms left out have a zero tangent
  // component.
  EXPECT_FLOAT_EQ(out.x, 0.5f * 10 + 0.125f * 100 + 0.5f * 50);
  EXPECT_FLOAT_EQ(out.y, 0.5f * 20 + 0.5f * -40 - 0.125f * 60);
  // The single-precision result is part of replays: pin one off-grid value bit for bit.
  D3DXVec2Hermite(&out, &p1, &t1, &p2, &t2, 0.3f);
  const float s = 0.3f, s2 = s * s, s3 = s2 * s;
  // Each float operation rounds, so the grouping and order of terms matter: an algebraically equal
  // rearrangement, here or in the helper, can change the last bit of the result, about 33.34.
  const float x = (2.0f * s3 - 3.0f * s2 + 1.0f) * 10.0f + (s3 - 2.0f * s2 + s) * 100.0f +
                  (-2.0f * s3 + 3.0f * s2) * 50.0f + (s3 - s2) * 0.0f;
  EXPECT_EQ(out.x, x);
}

}  // namespace
