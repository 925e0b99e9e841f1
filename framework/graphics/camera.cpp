/*
 * Turns a focus point and an angle-based position into the eye and view matrix, and sets up a
 * directional light. A camera registers itself with the graphics object, whose BeginScene then
 * calls ComputeView; the setters just store values until that happens. CLight writes straight to
 * the device and does nothing when there is none.
 */
#include "framework/graphics/camera.h"

#include <cmath>

#include "framework/graphics/direct_graphics.h"

using namespace platform;

CCamera::CCamera(CDirectGraphics* graphics) : graphics_(graphics) {
  if (graphics_) graphics_->RegisterCamera(this);
}

CCamera::~CCamera() {
  // A camera created later may have taken the registration, so it is cleared only if it is still
  // this one.
  if (graphics_ && graphics_->GetCamera() == this) graphics_->RegisterCamera(nullptr);
}

void CCamera::SetFocus(float x, float y, float z) {
  focus_[0] = x;
  focus_[1] = y;
  focus_[2] = z;
}

void CCamera::SetPosition(float radius, float azimuth, float elevation) {
  radius_ = radius;
  azimuth_ = azimuth;
  // At 90 degrees the view direction would be parallel to the up vector used in ComputeView, and
  // the look-at matrix would have no defined sideways axis.
  if (elevation >= 89.9f) elevation = 89.9f;
  if (elevation <= -89.9f) elevation = -89.9f;
  elevation_ = elevation;
}

void CCamera::GetEye(float* x, float* y, float* z) const {
  *x = eye_[0];
  *y = eye_[1];
  *z = eye_[2];
}

void CCamera::GetFocus(float* x, float* y, float* z) const {
  *x = focus_[0];
  *y = focus_[1];
  *z = focus_[2];
}

void CCamera::GetPosition(float* radius, float* azimuth, float* elevation) const {
  *radius = radius_;
  *azimuth = azimuth_;
  *elevation = elevation_;
}

void CCamera::ComputeView() {
  const float a = azimuth_ * kDegreeToRadian, e = elevation_ * kDegreeToRadian;
  // Azimuth turns in the x-z plane from +x towards +z, and elevation lifts along y. With the focus
  // at the origin, radius 1000, azimuth 121 and elevation 30, the eye is at about (-446, 500,
  // 742).
  eye_[0] = focus_[0] + radius_ * (std::cos(e) * std::cos(a));
  eye_[1] = focus_[1] + radius_ * std::sin(e);
  eye_[2] = focus_[2] + radius_ * (std::cos(e) * std::sin(a));
  // The eye is already stored, so GetEye is up to date even without a graphics object.
  if (!graphics_) return;
  const D3DXVECTOR3 eye{eye_[0], eye_[1], eye_[2]}, at{focus_[0], focus_[1], focus_[2]}, up{0, 1, 0};
  D3DXMATRIX view;
  D3DXMatrixLookAtRH(&view, &eye, &at, &up);
  graphics_->SetEye(eye);
  graphics_->SetViewMatrix(view);
}

CLight::CLight(CDirectGraphics* graphics) : graphics_(graphics) {
  if (GraphicsDevice* d = graphics_ ? graphics_->GetDevice() : nullptr) {
    d->SetRenderState(D3DRS_AMBIENT, 0x00FFFFFF);
    d->SetRenderState(D3DRS_LIGHTING, 1);
  }
}

void CLight::SetLight(float diffuseRed, float diffuseGreen, float diffuseBlue, float ambientRed, float ambientGreen,
                      float ambientBlue, float specularRed, float specularGreen, float specularBlue, float directionX,
                      float directionY, float directionZ) {
  GraphicsDevice* d = graphics_ ? graphics_->GetDevice() : nullptr;
  if (!d) return;
  D3DLIGHT8 light;
  light.Type = D3DLIGHT_DIRECTIONAL;
  light.Diffuse = {diffuseRed, diffuseGreen, diffuseBlue, 0};
  light.Ambient = {ambientRed, ambientGreen, ambientBlue, 0};
  light.Specular = {specularRed, specularGreen, specularBlue, 0};
  light.Direction = {directionX, directionY, directionZ};
  // Slot 0 is reused, so each call replaces the previous light.
  d->SetLight(0, light);
  d->SetRenderState(D3DRS_LIGHTING, 1);
}
