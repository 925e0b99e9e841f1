#pragma once
// The stage script's own stage background (task 1002): its "BackGround" routine, faded in over one
// second.
#include "stg/background/background_base.h"

class CSTGBackGround_Script : public CSTGBackGroundBase {
 public:
  CSTGBackGround_Script();
  ~CSTGBackGround_Script() override = default;

  void Work() override;
  void Render() override;
};
