#pragma once
// The first-generation dialogue's two portraits: the shared portrait on each side, with this
// generation's state numbers (2 hidden, 0 front, 1 back).
#include "stg/event/event_script.h"

class CSTGEventScript::CharGraphicLeft : public CSTGEventScript::CharGraphicBase {
 public:
  CharGraphicLeft() : CharGraphicBase(stg::event::PortraitSide::Left, stg::event::kFirstGenerationPortraitStates) {}
};

class CSTGEventScript::CharGraphicRight : public CSTGEventScript::CharGraphicBase {
 public:
  CharGraphicRight()
      : CharGraphicBase(stg::event::PortraitSide::Right, stg::event::kFirstGenerationPortraitStates) {}
};
