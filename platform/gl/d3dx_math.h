#pragma once
// The D3DX matrix and vector helpers the engine uses, in single precision with a fixed order of
// operations (the Hermite curve is game logic, so replays depend on it bit for bit).
#include "platform/gl/d3d_types.h"

namespace platform {

struct D3DXVECTOR2 {
  float x = 0, y = 0;
};
struct D3DXVECTOR3 {
  float x = 0, y = 0, z = 0;
};
struct D3DXVECTOR4 {
  float x = 0, y = 0, z = 0, w = 0;
};
using D3DXMATRIX = D3DMATRIX;

constexpr float kDegreeToRadian = 0.017453292f;

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out);
// out = a x b (a applied first). out may alias either input.
D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b);
D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* out, float sx, float sy, float sz);
D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z);
// Roll about z first, then pitch about x, then yaw about y (radians).
D3DXMATRIX* D3DXMatrixRotationYawPitchRoll(D3DXMATRIX* out, float yaw, float pitch, float roll);
D3DXMATRIX* D3DXMatrixPerspectiveFovRH(D3DXMATRIX* out, float fovy, float aspect, float zn, float zf);
D3DXMATRIX* D3DXMatrixLookAtRH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at,
                               const D3DXVECTOR3* up);
// General inverse; returns null (out untouched) for a singular matrix.
D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* out, float* determinant, const D3DXMATRIX* m);

// (x, y, z, 1) x m, keeping w.
D3DXVECTOR4* D3DXVec3Transform(D3DXVECTOR4* out, const D3DXVECTOR3* v, const D3DXMATRIX* m);
D3DXVECTOR2* D3DXVec2Hermite(D3DXVECTOR2* out, const D3DXVECTOR2* p1, const D3DXVECTOR2* t1,
                             const D3DXVECTOR2* p2, const D3DXVECTOR2* t2, float s);

}  // namespace platform
