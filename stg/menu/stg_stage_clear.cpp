/*
 * Closes a won stage: the constructor halts the stage scene's work, ends the stage and decides
 * whether a picture is shown, and from then on one frame counter drives the rest. Work deletes the
 * last stage's tasks at count 2, moves the picture through counts 3 to 59 and looks for the way
 * out above 60. Render reads the same counter and the picture fields Work has set. lastStage_,
 * taken from EndStage, decides whether leaving leads on to another screen or merely removes this
 * task.
 */
#include "stg/menu/stg_stage_clear.h"

#include <algorithm>

#include "framework/graphics/clamped_colour_byte.h"
#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/pacer_reset.h"
#include "framework/graphics/text_renderer.h"
#include "framework/graphics/texture.h"
#include "framework/graphics/texture_manager.h"
#include "framework/input/direct_input.h"
#include "framework/task/task_ids.h"
#include "framework/task/task_manager.h"
#include "stg/builtin_images.h"
#include "stg/menu/stage_task_sets.h"
#include "stg/stage/scene_managers.h"
#include "stg/stage/stage_clear_effect.h"
#include "stg/stage/stg_system.h"
#include "stg/stage/system_services.h"

namespace {

constexpr int32_t kOkKey = 5;
// The tasks of the cleared stage go at this count; "Clear" shows after the last.
constexpr int32_t kDeleteAt = 2;
constexpr int32_t kClearShownAfter = 60;

}  // namespace

CSTGStageClear* CSTGStageClear::CreateUnlessRunning() {
  // The lookup has to come before the construction, since the constructor itself already ends the
  // stage.
  CTaskManager* tasks = stg::GetGameTaskManager();
  if (tasks != nullptr && tasks->GetTask(kTaskId) != nullptr) return nullptr;
  return new CSTGStageClear();
}

void CSTGStageClear::Start() {
  CTaskManager* tasks = stg::GetGameTaskManager();
  if (tasks == nullptr) return;
  if (CSTGStageClear* clear = CreateUnlessRunning()) tasks->AddTask(clear, kTaskId, 7, 6);
}

CSTGStageClear::CSTGStageClear() {
  CSTGSystem* scene = GetSTGSystem();
  const stg::PlayField field = stg::GetPlayField();
  // The horizontal centre of the field: (2 * 32 + 384) / 2 = 224 for the default one.
  pictureX_ = scene != nullptr ? static_cast<float>((2 * field.left + field.width) / 2) : 224.0f;
  CTaskManager* tasks = stg::GetGameTaskManager();
  if (tasks != nullptr) tasks->SetWorkEnable(CSTGSystem::kTaskId, 0);
  stg::menu::RepaintFrameSoon();
  if (scene != nullptr) lastStage_ = scene->EndStage(1);
  ResetPacers();
  // Kept before the flag is cleared below, because Work still needs it to choose the exit.
  wasPlayingBack_ = scene != nullptr ? scene->playbackFlag : 0;
  if (wasPlayingBack_ != 0) {
    // The keys read the real keyboard from here on, for good.
    scene->playbackFlag = 0;
    if (CDirectInput* input = GetDirectInput()) input->SuspendReplay();
  }
  const auto* source =
      dynamic_cast<const stg::StageClearEffectSource*>(tasks != nullptr ? tasks->GetTask(kStageScriptTaskId) : nullptr);
  // A script task that is missing or is no StageClearEffectSource counts as wanting the effect.
  clearEffect_ = source == nullptr || source->GetClearEffect() ? 1 : 0;
  if (clearEffect_ == 0) {
    // Starting at 2 makes the first Work run the deletion at once.
    frameCounter_ = kDeleteAt;
  } else {
    capture_.Start(kCaptureName);
  }
}

CSTGStageClear::~CSTGStageClear() { capture_.End(); }

void CSTGStageClear::Work() {
  ResetPacers();
  // The counter goes up at the end of this same call, so the deletion runs only once.
  if (frameCounter_ == kDeleteAt && lastStage_ == 1) {
    stg::EmptyPlayManagers();
    stg::menu::DeleteTasks(stg::menu::kStageClearDeletions);
  }
  const CDirectInput* input = GetDirectInput();
  const bool ok = input != nullptr && input->GetVirtualKeyState(kOkKey) == KEY_PUSH;
  // Count 61 is the first that can leave.
  if (frameCounter_ > kClearShownAfter && (ok || clearEffect_ == 0)) {
    stg::SystemServices* services = stg::GetSystemServices();
    if (lastStage_ == 1 && services != nullptr) {
      if (wasPlayingBack_ != 0) {
        services->ReturnToMenu(1);
        return;
      }
      services->AddTaskById(kReplaySaveTaskId);
    }
    if (CTaskManager* tasks = stg::GetGameTaskManager()) tasks->DeleteTask(kTaskId);
    return;
  }
  if (frameCounter_ >= 3 && frameCounter_ <= 59) {
    // There are 57 steps: from 224 the centre moves 76 pixels to about 148, while alpha and scale
    // fall from 1 to about 0.525, so from these starting values the lower limits are not reached.
    pictureX_ = std::max(pictureX_ - 1.3333334f, 120.0f);
    pictureAlpha_ = std::max(pictureAlpha_ - 0.008333334f, 0.5f);
    scale_ = std::max(scale_ - 0.008333334f, 0.5f);
  }
  ++frameCounter_;
}

void CSTGStageClear::Render() {
  CDirectGraphics* graphics = GetDirectGraphics();
  if (graphics == nullptr) return;
  graphics->SetBlendMode(kBlendAlpha);
  graphics->SetTextureFilter(kFilterPoint);
  if (frameCounter_ <= kDeleteAt) return;
  graphics->SetViewport(0, 0, CSTGSystem::kScreenWidth, CSTGSystem::kScreenHeight);
  CTextureManager* textures = GetTextureManager();
  if (CTexture* frame = textures != nullptr ? textures->FindTexture(stg::kFrameImage) : nullptr)
    frame->DrawRotated(0, 0, 640, 480, 320, 240, 1.0f, 1, 1, 0, 0, 0, 0xFFFFFFFF, 0);
  const CSTGSystem* scene = GetSTGSystem();
  if (CTexture* picture = capture_.Get(); picture != nullptr && scene != nullptr) {
    const uint32_t alpha = ClampedColourByte(pictureAlpha_);
    const stg::PlayField field = stg::GetPlayField();
    picture->DrawRotated(field.left, field.top, field.left + field.width, field.top + field.height, pictureX_, 240, 0.5f, scale_, scale_, 0, 0, 0,
                         alpha << 24 | 0xFFFFFF, 0);
  }
  if (frameCounter_ > kClearShownAfter) {
    if (CTextRenderer* text = GetTextRenderer()) text->DrawText("Clear", 256, 210, 32, 0xFFFFFFFF, 1, 0, 0, 0);
  }
}
