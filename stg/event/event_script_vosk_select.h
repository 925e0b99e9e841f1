#pragma once
// The second-generation dialogue's choice between two answers, shown as a two-row menu in the text
// window. The arrows move the cursor, the shot key takes the answer once 30 frames have passed, and
// after 600 frames the answer under the cursor is taken by itself; then its Work reports it done,
// with the dialogue's choice result set to 1 or 2. The answers stay as the dialogue's resting lines.
#include <cstdint>
#include <string>

#include "stg/event/event_script_vosk.h"
#include "stg/menu/menu_base.h"

class CSTGEventScriptVosk::Select : public CMenuBase {
 public:
  Select(CSTGEventScriptVosk& owner, const std::string& first, const std::string& second);

  void Work() override;
  void Render() override;
  // Whether the last Work took an answer (the dialogue then deletes the choice).
  bool IsDone() const { return done_; }

  int32_t GetFade() const { return fade_; }
  int32_t GetCounter() const { return counter_; }
  const TextLine& GetAnswer(int32_t index) const { return answers_[index]; }

 private:
  CSTGEventScriptVosk& owner_;
  int32_t fade_ = 0;
  TextLine answers_[2];
  int32_t counter_ = 0;
  bool done_ = false;
};
