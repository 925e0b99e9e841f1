/*
 * Steps a laid-out text two lines at a time and fades each page in. The caller decides on a turn,
 * for instance from GetCounter and PageKeysTurn, and hands it to Work; Render then draws the page
 * Work left.
 */
#include "stg/event/event_text_pages.h"

#include <algorithm>

#include "framework/input/direct_input.h"
#include "stg/event/event_window.h"

namespace stg::event {

namespace {

constexpr int32_t kOkKey = 5;
constexpr int32_t kSkipKey = 11;

int32_t KeyState(int32_t id) {
  const CDirectInput* input = GetDirectInput();
  return input != nullptr ? input->GetVirtualKeyState(id) : KEY_FREE;
}

}  // namespace

bool PageKeysTurn(int32_t counter) {
  return (counter > 15 && KeyState(kOkKey) == KEY_PUSH) || (counter > 2 && KeyState(kSkipKey) == KEY_HOLD);
}

EventTextPages::EventTextPages(std::string_view text, int32_t codeBase)
    : lines_(LayoutEventText(text, codeBase)), codeBase_(codeBase) {}

bool EventTextPages::Work(bool turn) {
  if (turn) {
    page_ += 2;
    alpha_ = 0;
    counter_ = 0;
    // page_ stays past the end here, so LineAt gives null for it.
    if (page_ >= static_cast<int32_t>(lines_.size())) return false;
  }
  // Runs after a turn too: a new page leaves this call with alpha 32 and counter 1.
  alpha_ = std::min(alpha_ + 32, 255);
  ++counter_;
  return true;
}

const TextLine* EventTextPages::LineAt(int32_t index) const {
  if (index < 0 || index >= static_cast<int32_t>(lines_.size())) return nullptr;
  return &lines_[static_cast<size_t>(index)];
}

void EventTextPages::Render() const {
  const uint32_t colour = (static_cast<uint32_t>(alpha_) << 24) | 0xFFFFFFu;
  DrawDialogueLines(LineAt(page_), LineAt(page_ + 1), colour, codeBase_);
}

}  // namespace stg::event
