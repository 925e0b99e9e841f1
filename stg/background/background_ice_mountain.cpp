/*
 * Scrolls three copies of one landscape mesh in an endless row and draws them lit, with depth
 * testing. Work moves the offsets and steps the light; Render places one copy at each offset, then
 * turns depth, fog and light 0 off again.
 */
#include "stg/background/background_ice_mountain.h"

#include "framework/graphics/direct_graphics.h"
#include "stg/background/background_play_state.h"
#include "stg/background/stage_camera.h"

namespace {

using namespace platform;

// A copy that has passed the viewer goes to the far end of the row: the three 1000-long tiles,
// drawn 1.001 times their size, join without a gap.
constexpr float kPassed = 1000.0f;
constexpr float kFarEnd = -2000.0f;

}  // namespace

CSTGBackGround_IceMountain::CSTGBackGround_IceMountain() {
  mesh_ = stg::background::LoadBuiltinMesh(kMeshPath);
  stg::background::PlaceStageCamera();
}

void CSTGBackGround_IceMountain::Work() {
  if (GetTaskParam() == 0) {
    if (stg::background::IsTimeStopped()) return;
    for (float& offset : offsets_) {
      offset += 1.0f;
      // The first step takes -1000, 0, 1000 to -999, 1, -2000. That leaves 1001 between the copies
      // at -2000 and -999, which the 1.001 scale in Render just covers.
      if (offset > kPassed) offset = kFarEnd;
    }
  }
  // The returned step is not needed here: this background has no opacity of its own and shows
  // dimming through light_ alone, down to 0.1.
  StepLight(0.1f);
  ++frameCount_;
}

void CSTGBackGround_IceMountain::Render() {
  DrawFrame();
  CDirectGraphics* graphics = GetDirectGraphics();
  GraphicsDevice* device = graphics != nullptr ? graphics->GetDevice() : nullptr;
  if (device == nullptr) return;
  stg::background::BeginLitDrawing(light_, 0x404040);
  device->SetRenderState(D3DRS_LIGHTING, 1);
  device->SetRenderState(D3DRS_ZENABLE, 1);
  device->SetRenderState(D3DRS_ZWRITEENABLE, 1);
  SetFieldDrawing(0);
  for (float offset : offsets_) mesh_->Draw(0, 100, offset, 1.001f, 1.001f, 1.001f, 0, 0, 0);
  device->SetRenderState(D3DRS_ZENABLE, 0);
  device->SetRenderState(D3DRS_ZWRITEENABLE, 0);
  device->SetRenderState(D3DRS_FOGENABLE, 0);
  device->LightEnable(0, false);
}
