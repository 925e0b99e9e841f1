/*
 * Sets up the camera, meshes and light for the 3-D stage backgrounds. The camera is placed and the
 * mesh loaded once, in their constructors, while the light is set on every draw.
 */
#include "stg/background/stage_camera.h"

#include "framework/graphics/camera.h"
#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/mesh.h"

namespace stg::background {

void PlaceStageCamera() {
  CDirectGraphics* graphics = GetDirectGraphics();
  CCamera* camera = graphics != nullptr ? graphics->GetCamera() : nullptr;
  if (camera == nullptr) return;
  camera->SetFocus(0, 0, 0);
  camera->SetPosition(800, 90, 45);
}

// The pointer is never null, even if loading fails, so callers can draw without a test.
std::unique_ptr<CMesh> LoadBuiltinMesh(const std::string& path) {
  auto mesh = std::make_unique<CMesh>(GetDirectGraphics());
  mesh->SetPackFileName("sorvan.dat");
  mesh->Load(path, PathOrigin::Engine);
  return mesh;
}

// Leaves light 0 on; the caller has to turn it off after drawing.
void BeginLitDrawing(float light, uint32_t ambient) {
  CDirectGraphics* graphics = GetDirectGraphics();
  platform::GraphicsDevice* device = graphics != nullptr ? graphics->GetDevice() : nullptr;
  if (device == nullptr) return;
  device->SetRenderState(platform::D3DRS_AMBIENT, ambient);
  CLight(graphics).SetLight(light, light, light, 0, 0, 0, 0.15f, 0.15f, 0.15f, 1, -1, 1);
  device->LightEnable(0, true);
}

}  // namespace stg::background
