#pragma once
// The stage script's two drawing layers: "DrawBottomObject" under the play (task 1005, render
// layer 1) and "DrawTopObject" over it (task 1004, render layer 6). They do not work; while a bomb
// or the border runs they draw fainter.
#include "stg/background/background_base.h"

class CSTGBackGround_StageLayer : public CSTGBackGroundBase {
 public:
  void Render() override;

 protected:
  CSTGBackGround_StageLayer(const char* routine, float dimmedFactor) : routine_(routine), dimmedFactor_(dimmedFactor) {}

 private:
  const char* routine_;
  float dimmedFactor_;
  float alphaFactor_ = 1.0f;
};

class CSTGBackGround_StageBottom : public CSTGBackGround_StageLayer {
 public:
  CSTGBackGround_StageBottom() : CSTGBackGround_StageLayer("DrawBottomObject", 0.5f) {}
};

class CSTGBackGround_StageTop : public CSTGBackGround_StageLayer {
 public:
  CSTGBackGround_StageTop() : CSTGBackGround_StageLayer("DrawTopObject", 0.2f) {}
};
