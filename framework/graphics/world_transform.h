#pragma once
// The world matrix of every 3-D draw: scaling, then yaw-pitch-roll in degrees, then translation.
#include "platform/gl/d3dx_math.h"

inline platform::D3DXMATRIX WorldTransform(float x, float y, float z, float sx, float sy, float sz, float yaw,
                                           float pitch, float roll) {
  using namespace platform;
  D3DXMATRIX s, r, t, m;
  D3DXMatrixScaling(&s, sx, sy, sz);
  D3DXMatrixRotationYawPitchRoll(&r, yaw * kDegreeToRadian, pitch * kDegreeToRadian, roll * kDegreeToRadian);
  D3DXMatrixTranslation(&t, x, y, z);
  D3DXMatrixMultiply(&m, &s, &r);
  return *D3DXMatrixMultiply(&m, &m, &t);
}
