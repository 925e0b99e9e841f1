#pragma once
// The 3-D view as a focus point and a spherical position around it; turned into the graphics object's
// eye and view matrix once per drawn frame.
#include <cstdint>

class CDirectGraphics;

class CCamera {
 public:
  explicit CCamera(CDirectGraphics* graphics);
  ~CCamera();
  CCamera(const CCamera&) = delete;
  CCamera& operator=(const CCamera&) = delete;

  void SetFocus(float x, float y, float z);
  // Elevation is held within +-89.9 degrees.
  void SetPosition(float radius, float azimuth, float elevation);
  void GetEye(float* x, float* y, float* z) const;
  void GetFocus(float* x, float* y, float* z) const;
  void GetPosition(float* radius, float* azimuth, float* elevation) const;
  // Nothing in the system moves the camera over time, so the per-frame update changes nothing.
  void Update() {}
  // Eye from the focus and the spherical position; look-at view into the graphics object.
  void ComputeView();

 private:
  float focus_[3] = {0, 0, 0};
  float eye_[3] = {0, 0, 0};
  float radius_ = 1000.0f, azimuth_ = 121.0f, elevation_ = 30.0f;
  CDirectGraphics* graphics_;
};

// Directional light 0 and the lighting switch.
class CLight {
 public:
  explicit CLight(CDirectGraphics* graphics);
  void SetLight(float diffuseRed, float diffuseGreen, float diffuseBlue, float ambientRed, float ambientGreen,
                float ambientBlue, float specularRed, float specularGreen, float specularBlue, float directionX,
                float directionY, float directionZ);

 private:
  CDirectGraphics* graphics_;
};
