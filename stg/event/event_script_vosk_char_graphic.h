#pragma once
// The second-generation dialogue's two portraits: the shared portrait on each side, with this
// generation's state numbers (0 hidden, 2 FRONT, 3 BACK).
#include "stg/event/event_script_vosk.h"

class CSTGEventScriptVosk::CharGraphicLeft : public CSTGEventScriptVosk::CharGraphicBase {
 public:
  CharGraphicLeft() : CharGraphicBase(stg::event::PortraitSide::Left, stg::event::kSecondGenerationPortraitStates) {}
};

class CSTGEventScriptVosk::CharGraphicRight : public CSTGEventScriptVosk::CharGraphicBase {
 public:
  CharGraphicRight()
      : CharGraphicBase(stg::event::PortraitSide::Right, stg::event::kSecondGenerationPortraitStates) {}
};
