/*
 * Moves and draws a wavering two-layer sheet behind the play field. Work advances the strips, then
 * lets the base's StepLight decide how the sheet's opacity changes. Render uses that state to draw
 * the one sheet twice at different positions, blended first by alpha and then by subtraction.
 * Strip speeds are kept beside the sheet's rows and matched to them by index.
 */
#include "stg/background/background_default.h"

#include <algorithm>

#include "framework/graphics/clamped_colour_byte.h"
#include "framework/graphics/camera.h"
#include "framework/graphics/direct_graphics.h"
#include "stg/background/background_play_state.h"
#include "stg/background/stage_camera.h"

namespace {

using namespace platform;

// The sheet's strips waver by up to this much around its edges.
constexpr float kEdgeSwing = 32.0f;
// The two offsets the default background advances (its drawing does not use them).
constexpr float kOffsetWrap = 3500.0f;

}  // namespace

CSTGBackGround_Default::CSheetBack::CSheetBack() {
  texture_.Load(kPoolImage, 0xFF000000, 21);
  Create(GetDirectGraphics(), kPoolImage, kStrips, 0, 0, 511, 511, 1000.0f, 1500.0f);
  // Create has to come first, since one speed is made for each row and Work indexes both lists
  // together. The range spans zero, so strips can set off in either direction.
  speeds_.reserve(rows_.size());
  for (size_t i = 0; i < rows_.size(); ++i) speeds_.push_back(static_cast<float>(GetRandom().GetReal(-0.5, 0.5)));
}

void CSTGBackGround_Default::CSheetBack::Work() {
  const float edge = static_cast<float>(width_ / 2);
  // One step for all strips keeps their texture offsets a fixed distance apart, which is why the
  // wrap below can test row 0 alone.
  const float flow = 0.5f / static_cast<float>(height_ > 0 ? height_ : 1);
  for (size_t i = 0; i < rows_.size(); ++i) {
    SheetRow& row = rows_[i];
    float& speed = speeds_[i];
    // Each edge bounces within its band, turning the strip's speed round when it reaches a side.
    for (float* x : {&row.left[0], &row.right[0]}) {
      // Both edges share one speed. When the left edge passes its limit the speed turns before the
      // right edge moves, so the right edge already goes the other way in that same frame.
      const float centre = x == &row.left[0] ? -edge : edge;
      *x += speed;
      const float kept = std::clamp(*x, centre - kEdgeSwing, centre + kEdgeSwing);
      if (kept != *x) {
        *x = kept;
        speed = -speed;
      }
    }
    row.leftUV[1] -= flow;
    row.rightUV[1] -= flow;
  }
  // Every strip moves by one whole texture together, so the sheet never tears.
  if (!rows_.empty() && rows_[0].leftUV[1] < 0.0f) {
    for (SheetRow& row : rows_) {
      row.leftUV[1] += 1.0f;
      row.rightUV[1] += 1.0f;
    }
  }
}

CSTGBackGround_Default::CSTGBackGround_Default() {
  sheet_ = std::make_unique<CSheetBack>();
  mesh_ = stg::background::LoadBuiltinMesh(kMeshPath);
  stg::background::PlaceStageCamera();
}

void CSTGBackGround_Default::Work() {
  // A non-zero task parameter skips both the time-stop check and the motion, yet the light and the
  // frame count still advance. During a time stop the early return holds those as well.
  if (GetTaskParam() == 0) {
    if (stg::background::IsTimeStopped()) return;
    for (float& offset : offsets_) {
      offset += 1.0f;
      if (offset > kOffsetWrap) offset = -kOffsetWrap;
    }
    sheet_->Work();
  }
  // Dimming drops the sheet to 0.25 at once. When clear it regains 0.05 per frame, so the way back
  // to 1 takes about 15 frames. Under a spell-card background the opacity stays as it was.
  switch (StepLight(0.3f)) {
    case LightStep::Dimmed: sheetAlpha_ = 0.25f; break;
    case LightStep::Clear: sheetAlpha_ = std::min(sheetAlpha_ + 0.05f, 1.0f); break;
    case LightStep::UnderSpellBackground: break;
  }
  ++frameCount_;
}

void CSTGBackGround_Default::Render() {
  DrawFrame();
  CDirectGraphics* graphics = GetDirectGraphics();
  GraphicsDevice* device = graphics != nullptr ? graphics->GetDevice() : nullptr;
  if (device == nullptr) return;
  stg::background::BeginLitDrawing(light_, 0);
  graphics->SetFog(1, 400.0f, 1400.0f, 0xFF000000);
  device->SetRenderState(D3DRS_LIGHTING, 1);
  device->SetRenderState(D3DRS_ZENABLE, 1);
  device->SetRenderState(D3DRS_ZWRITEENABLE, 1);
  SetFieldDrawing(0);
  // With the depth test off, neither translucent layer can hide the other; the drawing order alone
  // decides how they blend.
  device->SetRenderState(D3DRS_ZENABLE, 0);
  device->SetRenderState(D3DRS_ZWRITEENABLE, 0);
  graphics->SetBlendMode(kBlendAlpha);
  // The cast comes before the shift because a byte of 128 or more moved up 24 bits would not fit a
  // signed int.
  const uint32_t upper = static_cast<uint32_t>(ClampedColourByte(sheetAlpha_, 192.0f)) << 24 | 0xFFFFFF;
  sheet_->Draw(0, 100, 0, 1, 1, 0, 90, 0, upper, 0);
  graphics->SetBlendMode(kBlendSubtract);
  graphics->SetFog(0, 400.0f, 1400.0f, 0xFF000000);
  const uint32_t lower = static_cast<uint32_t>(ClampedColourByte(sheetAlpha_, 128.0f)) << 24 | 0xA0A050;
  sheet_->Draw(0, 500, 0, 1, 1, 0, 90, 0, lower, 0);
  device->LightEnable(0, false);
}
