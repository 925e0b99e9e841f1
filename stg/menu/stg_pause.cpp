/*
 * Freezes the stage for as long as the menu object lives: the constructor lowers the work counters
 * and suspends recording or playback, and the destructor undoes both. The frame to be captured
 * still needs the stage drawn, so drawing is held only by the fourth Work, and renderHeld_
 * remembers whether that happened. Closing is therefore no more than deleting the task.
 */
#include "stg/menu/stg_pause.h"

#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/pacer_reset.h"
#include "framework/graphics/text_renderer.h"
#include "framework/input/direct_input.h"
#include "framework/task/task_manager.h"
#include "platform/codepage.h"
#include "stg/menu/stage_task_sets.h"
#include "stg/stage/stg_system.h"
#include "stg/stage/system_services.h"

namespace {

constexpr int32_t kOkKey = 5;
constexpr int32_t kCancelKey = 7;
constexpr int32_t kPauseKey = 12;
// Keys are taken from the fifth Work on; the stage stops being drawn at the fourth.
constexpr int32_t kFramesBeforeKeys = 3;

// The values are the rows in which the constructor adds the texts, so both must keep the same
// order.
enum Item { kContinue = 0, kTitle = 1, kScriptList = 2, kRestart = 3 };

// Answers on the release of the key, unlike the continue menu, which takes its choice on the push.
bool Pulled(CDirectInput* input, int32_t key) { return input != nullptr && input->GetVirtualKeyState(key) == KEY_PULL; }

}  // namespace

CSTGPause::CSTGPause() {
  // Has to precede AddItem, which renders the texts in the colours set at that moment.
  if (CTextRenderer* text = GetTextRenderer()) text->SetColor(1, 64, 64, 255, 255, 255, 255);
  Reset();
  SetLayout(1, 4);
  const CSTGSystem* scene = GetSTGSystem();
  const stg::PlayField field = stg::GetPlayField();
  const float left = static_cast<float>(field.left);
  const float top = static_cast<float>(field.top);
  const char* texts[] = {"继续", "返回标题画面", "返回脚本选择界面", "从头开始"};
  // Rows lie 28 pixels apart: with the field's top at 16 they start at 24, 52, 80 and 108.
  for (int32_t i = 0; i < 4; ++i) AddItem(platform::Utf8ToSystem(texts[i]), 24, 0, i, left + 8, top + 8 + 28.0f * i, 1, 0);
  if (CDirectInput* input = GetDirectInput(); input != nullptr && scene != nullptr) {
    if (scene->recordingFlag != 0) input->SuspendRecord();
    if (scene->playbackFlag != 0) input->SuspendReplay();
  }
  stg::menu::SetWorkEnable(stg::menu::kPauseWork, 0);
  brightness_ = 1.0f;
  frameCount = 0;
  capture_.Start(kCaptureName);
  stg::menu::RepaintFrameSoon();
}

CSTGPause::~CSTGPause() {
  if (const CSTGSystem* scene = GetSTGSystem()) {
    if (CDirectInput* input = GetDirectInput()) {
      if (scene->recordingFlag != 0) input->ResumeRecord();
      if (scene->playbackFlag != 0) input->ResumeReplay();
    }
  }
  capture_.End();
  stg::menu::SetWorkEnable(stg::menu::kPauseWork, 1);
  // The menu can be deleted before its fourth Work. Raising the drawing counters then would leave
  // them one too high.
  if (renderHeld_) stg::menu::SetRenderEnable(stg::menu::kPauseRender, 1);
  stg::menu::RepaintFrameSoon();
}

void CSTGPause::Work() {
  ResetPacers();
  if (frameCount == kFramesBeforeKeys && !renderHeld_) {
    stg::menu::SetRenderEnable(stg::menu::kPauseRender, 0);
    renderHeld_ = true;
  }
  CDirectInput* input = GetDirectInput();
  // A release during the first four Works is ignored. By the fifth the drawing has been held and
  // the picture is on screen.
  if (frameCount > kFramesBeforeKeys && Pulled(input, kOkKey)) {
    Choose();
    return;
  }
  if (frameCount > kFramesBeforeKeys && (Pulled(input, kCancelKey) || Pulled(input, kPauseKey))) {
    Close();
    return;
  }
  UpdateCursor();
  brightness_ = stg::menu::DarkenStep(brightness_);
  UpdateBlink();
  ++frameCount;
}

void CSTGPause::Choose() {
  stg::SystemServices* services = stg::GetSystemServices();
  switch (row) {
    case kContinue: Close(); break;
    case kTitle:
      if (services != nullptr) services->ReturnToMenu(0);
      break;
    case kScriptList:
      if (services != nullptr) services->ReturnToMenu(1);
      break;
    case kRestart:
      // Only leaves a request with the scene. The scene's own work is among the held tasks, and
      // the destructor gives it back once the menu closes.
      if (CSTGSystem* scene = GetSTGSystem()) scene->retryRequest = 1;
      Close();
      break;
    default: break;
  }
}

void CSTGPause::Close() {
  if (CTaskManager* tasks = stg::GetGameTaskManager()) tasks->DeleteTask(kTaskId);
}

void CSTGPause::Render() {
  if (CDirectGraphics* graphics = GetDirectGraphics()) graphics->SetBlendMode(kBlendAlpha);
  // Unlike the continue menu, nothing is drawn until the picture is due, so the live stage shows
  // alone for the first frames.
  if (frameCount < kFramesBeforeKeys) return;
  capture_.Draw(brightness_);
  DrawItems();
  DrawCursor();
}
