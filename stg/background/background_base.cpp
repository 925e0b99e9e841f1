/*
 * Paints the screen border around the play field and steps a background's light and alpha. SetDark
 * chooses the rate that StepLight adds to light_ while a dimming effect runs, and FadeInAlpha
 * raises alpha_ independently of both. DrawFrame takes its strips from the frame image, and
 * SetFieldDrawing confines drawing to the field.
 */
#include "stg/background/background_base.h"

#include <algorithm>
#include <string>

#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/texture.h"
#include "framework/graphics/texture_manager.h"
#include "framework/task/task_ids.h"
#include "framework/task/task_manager.h"
#include "stg/background/background_play_state.h"
#include "stg/builtin_images.h"
#include "stg/enemy/enemy_manager.h"
#include "stg/stage/stg_system.h"
#include "stg/stage/system_services.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kNoSpecular = 0;
// During its first frames a background repaints the frame every frame: whatever the previous
// scene left beside the field is covered.
constexpr int32_t kAlwaysRepaintFrames = 90;

void AddWorkCounter(int32_t id, int32_t on) {
  if (CTaskManager* tasks = stg::GetGameTaskManager()) tasks->SetWorkEnable(id, on);
}

void DrawInPlace(CTexture& frame, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  frame.DrawRect(left, top, right, bottom, left, top, right, bottom, kWhite, kNoSpecular);
}

}  // namespace

void CSTGBackGroundBase::OnSuspend() {
  AddWorkCounter(kStageBottomLayerTaskId, 0);
  AddWorkCounter(kStageTopLayerTaskId, 0);
}

void CSTGBackGroundBase::OnResume() {
  AddWorkCounter(kStageBottomLayerTaskId, 1);
  AddWorkCounter(kStageTopLayerTaskId, 1);
}

void CSTGBackGroundBase::SetDark(int32_t on) {
  if (on != 0) {
    lightRate_ = -0.1f;
    alpha_ = 0.1f;
  } else {
    lightRate_ = 0.1f;
  }
}

void CSTGBackGroundBase::DrawFrame() const {
  CDirectGraphics* graphics = GetDirectGraphics();
  CTextureManager* textures = GetTextureManager();
  const CSTGSystem* scene = GetSTGSystem();
  if (graphics == nullptr || textures == nullptr || scene == nullptr) return;
  CTexture* frame = textures->FindTexture(stg::kFrameImage);
  if (frame == nullptr) return;
  graphics->SetBlendMode(kBlendAlpha);
  graphics->SetTextureFilter(kFilterLinear);
  const int32_t width = CSTGSystem::kScreenWidth;
  const int32_t height = CSTGSystem::kScreenHeight;
  const stg::PlayField field = stg::GetPlayField();
  const int32_t left = field.left, top = field.top;
  const int32_t right = left + field.width, bottom = top + field.height;
  const CSTGTaskEnemy* enemies = GetSTGTaskEnemy();
  // With a boss present the strip below the field is painted on every call that gets this far,
  // ahead of the two returns below, so even a drawFrame_ of 0 does not stop it.
  if (enemies != nullptr && enemies->GetBoss() != nullptr) DrawInPlace(*frame, 0, bottom, width, height);
  if (frameCount_ > kAlwaysRepaintFrames && GetDeviceSettingItem(7) == 0 && graphics->GetBorderRepaintCounter() <= 0)
    return;
  if (drawFrame_ == 0) return;
  // Top and bottom strips span the full width and the side strips only the field's height, so the
  // four meet without overlap and leave the field untouched.
  DrawInPlace(*frame, 0, 0, width, top);
  DrawInPlace(*frame, 0, top, left, bottom);
  DrawInPlace(*frame, right, top, width, bottom);
  DrawInPlace(*frame, 0, bottom, width, height);
}

CSTGBackGroundBase::LightStep CSTGBackGroundBase::StepLight(float floor) {
  // The spell card background takes precedence over dimming and ignores floor: light_ falls from 1
  // to 0 in about 60 calls.
  if (stg::background::TaskExists(kSpellCardBackgroundTaskId)) {
    lightRate_ = -1.0f / 60.0f;
    light_ = std::min(light_ - 1.0f / 60.0f, 1.0f);
    if (light_ < 0.0f) light_ = 0.0f;
    return LightStep::UnderSpellBackground;
  }
  const bool dimmed = stg::background::IsDimmingEffectRunning();
  // Without dimming, the rate of 1.0 brings light_ from 0 to full in one step; with it, the -0.1
  // of SetDark takes 1.0 down to a floor of 0.5 in about five calls.
  if (!dimmed) lightRate_ = 1.0f;
  light_ = std::clamp(light_ + lightRate_, floor, 1.0f);
  return dimmed ? LightStep::Dimmed : LightStep::Clear;
}

void CSTGBackGroundBase::SetFieldDrawing(int32_t blendMode) {
  CDirectGraphics* graphics = GetDirectGraphics();
  const CSTGSystem* scene = GetSTGSystem();
  if (graphics == nullptr) return;
  graphics->SetBlendMode(blendMode);
  graphics->SetTextureFilter(kFilterLinear);
  const stg::PlayField field = stg::GetPlayField();
  // The viewport is still set on return, so later drawing stays within the field until it is
  // changed.
  if (scene != nullptr) graphics->SetViewport(field.left, field.top, field.width, field.height);
}

// From the 0.1 that SetDark leaves, alpha_ reaches 1 in about 54 calls.
void CSTGBackGroundBase::FadeInAlpha() { alpha_ = std::min(alpha_ + 1.0f / 60.0f, 1.0f); }
