#pragma once
// The second-generation dialogue: a script_event block of an enemy or stage script file, compiled
// against the event table and run as task 1012 (work layer 0, render layer 6). It opens a text window
// at the bottom of the play field, shows portraits, name plates, pages of text and a choice as its
// builtins ask, and keeps the player out of harm (task 1006's parameter 2) while it lives. Each frame
// exactly one of its text box, its choice, its wait or its script advances.
#include <cstdint>

#include "framework/task/task_work_space.h"
#include "script/script_vosk_base.h"
#include "stg/event/event_portrait.h"
#include "stg/event/event_text_layout.h"

class CSTGEventScriptVosk : public CTaskWorkSpace, public CSTGScriptVoskBase {
 public:
  static constexpr int32_t kTaskId = 1012;
  static constexpr int32_t kWorkLayer = 0;
  static constexpr int32_t kRenderLayer = 6;
  static constexpr int32_t kPlayerTaskId = 1006;
  static constexpr int32_t kOpeningWait = 20;

  using TextLine = stg::event::TextLine;
  class TextBox;
  class Select;
  class NamePlate;
  using CharGraphicBase = stg::event::EventPortrait;
  class CharGraphicLeft;
  class CharGraphicRight;
};
