#pragma once
// A boss script's spell-card background (task 1003): its "BackGround" routine, faded in over one
// second, after which the stage background stops until this one ends.
#include "stg/background/background_base.h"
#include "stg/background/stage_background_takeover.h"

class CSTGBackGround_SpellCard : public CSTGBackGroundBase {
 public:
  CSTGBackGround_SpellCard();
  ~CSTGBackGround_SpellCard() override = default;

  void Work() override;
  void Render() override;

 private:
  stg::background::StageBackgroundTakeover takeover_;
};
