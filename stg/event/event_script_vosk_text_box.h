#pragma once
// The second-generation dialogue's text box: the pages of one text, turned by the OK and skip keys
// or after five seconds (mode 0, TextOut and TextOutA), by time alone (mode 1, TextOutB) or by the
// keys once a time has passed (mode 2, TextOutC). Each Work copies the page shown into the
// dialogue's resting lines; past the last page its Work reports it done and the dialogue deletes it.
#include <cstdint>
#include <string>

#include "stg/event/event_script_vosk.h"
#include "stg/event/event_text_pages.h"

class CSTGEventScriptVosk::TextBox {
 public:
  TextBox(CSTGEventScriptVosk& owner, const std::string& text, int32_t mode, int32_t frames);

  // False once the last page has turned.
  bool Work();
  // Nothing while the dialogue has an error.
  void Render() const;

  const stg::event::EventTextPages& GetPages() const { return pages_; }
  int32_t GetMode() const { return mode_; }

 private:
  bool TurnDue() const;

  stg::event::EventTextPages pages_;
  CSTGEventScriptVosk& owner_;
  int32_t mode_;
  int32_t frames_;
};
