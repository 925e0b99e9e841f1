/*
 * Builds a menu of two answers on top of CMenuBase, then advances and draws it frame by frame. The
 * constructor lays both answers out, adds them as items and copies them to the owner's lines. Work
 * moves the cursor first, then either writes the owner's choiceResult or advances blink, fade and
 * counter.
 */
#include "stg/event/event_script_vosk_select.h"

#include <algorithm>

#include "framework/input/direct_input.h"
#include "stg/event/event_window.h"
#include "stg/play_field.h"

namespace {

constexpr int32_t kShotKey = 8;
constexpr int32_t kTimeout = 600;
constexpr int32_t kKeyDelay = 30;

}  // namespace

CSTGEventScriptVosk::Select::Select(CSTGEventScriptVosk& owner, const std::string& first, const std::string& second)
    : owner_(owner) {
  Reset();
  SetLayout(1, 2);
  workCounter_ = 1;  // opaque items: the menu base fades style 1 to 192 while working
  answers_[0] = stg::event::LayoutEventAnswer(first);
  answers_[1] = stg::event::LayoutEventAnswer(second);
  const stg::PlayField f = stg::GetPlayField();
  const int32_t bottom = f.top + f.height;
  SetTextOptions(0, 1, 0, 0);
  for (int32_t row = 0; row < 2; ++row) {
    stg::event::SetTextColorCode(answers_[row].code, stg::event::kSecondGenerationCodeBase);
    AddItem(answers_[row].text, 14, 0, row, static_cast<float>(f.left + 42),
            static_cast<float>(row == 0 ? bottom - 72 : bottom - 53), 1, 0);
  }
  stg::event::RestoreTextColor();
  SetTextOptions(1, 1, 0, 0);
  owner_.line1 = answers_[0];
  owner_.line2 = answers_[1];
}

void CSTGEventScriptVosk::Select::Work() {
  UpdateCursor();
  const CDirectInput* input = GetDirectInput();
  const bool shot = input != nullptr && input->GetVirtualKeyState(kShotKey) == KEY_PUSH;
  // Tested before the increment, so the first Work sees 0 and a shot is first accepted on the 32nd
  // call, when counter_ is 31.
  if (counter_ > kTimeout || (shot && counter_ > kKeyDelay)) {
    owner_.choiceResult = row + 1;
    done_ = true;
    return;
  }
  UpdateBlink();
  // Reaches 255 on the eighth call: 7 * 32 = 224, then 256 is capped.
  fade_ = std::min(fade_ + 32, 255);
  ++counter_;
}

void CSTGEventScriptVosk::Select::Render() {
  if (owner_.HasError()) return;
  stg::event::BeginWindowText();
  DrawItems();
  DrawCursor();
  stg::event::RestoreFieldClip();
}
