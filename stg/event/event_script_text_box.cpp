/*
 * Runs one text's pages for the first-generation dialogue, holding the script's running flag at 0
 * from construction until the last page has turned.
 */
#include "stg/event/event_script_text_box.h"

CSTGEventScript::TextBox::TextBox(CSTGEventScript& owner, const std::string& text)
    : pages_(text, stg::event::kFirstGenerationCodeBase), owner_(owner) {
  owner_.SetRunning(0);
}

bool CSTGEventScript::TextBox::Work() {
  const int32_t c = pages_.GetCounter();
  if (pages_.Work(c > stg::event::kFirstGenerationPageTimeout || stg::event::PageKeysTurn(c))) return true;
  owner_.SetRunning(1);
  return false;
}
