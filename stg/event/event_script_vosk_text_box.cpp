/*
 * Runs one text through its EventTextPages: Work decides from the mode whether the page turns,
 * lets the pages advance, then copies the visible lines to the owner, while Render only draws.
 */
#include "stg/event/event_script_vosk_text_box.h"

CSTGEventScriptVosk::TextBox::TextBox(CSTGEventScriptVosk& owner, const std::string& text, int32_t mode,
                                      int32_t frames)
    : pages_(text, stg::event::kSecondGenerationCodeBase), owner_(owner), mode_(mode), frames_(frames) {}

bool CSTGEventScriptVosk::TextBox::TurnDue() const {
  const int32_t c = pages_.GetCounter();
  if (mode_ == 1) return c > frames_;
  if (mode_ == 2) return c > frames_ && stg::event::PageKeysTurn(c);
  return c > stg::event::kSecondGenerationPageTimeout || stg::event::PageKeysTurn(c);
}

bool CSTGEventScriptVosk::TextBox::Work() {
  if (!pages_.Work(TurnDue())) return false;
  const int32_t page = pages_.GetPage();
  // Not null as long as Work is not called again after returning false; page would then lie past
  // the end.
  owner_.line1 = *pages_.LineAt(page);
  if (const TextLine* second = pages_.LineAt(page + 1)) {
    owner_.line2 = *second;
  } else {
    owner_.line2.text.clear();
  }
  return true;
}

void CSTGEventScriptVosk::TextBox::Render() const {
  if (owner_.HasError()) return;
  pages_.Render();
}
