/*
 * Fades in and draws the stage script's background routine, then resets the drawing state for
 * whatever is drawn next.
 */
#include "stg/background/background_script.h"

#include "script/script_vosk_base.h"
#include "stg/background/background_play_state.h"
#include "stg/background/script_drawing.h"

namespace {

constexpr const char* kRoutine = "BackGround";

}  // namespace

// The base starts at full opacity, so the fade needs this reset.
CSTGBackGround_Script::CSTGBackGround_Script() { alpha_ = 0.0f; }

void CSTGBackGround_Script::Work() {
  FadeInAlpha();
  ++frameCount_;
}

void CSTGBackGround_Script::Render() {
  CSTGScriptVoskBase* script = stg::background::FindStageScript();
  if (script == nullptr) return;
  DrawFrame();
  SetFieldDrawing(1);
  // Set again on each draw while the effect runs; afterwards Work climbs from 0.5 to 1 in about 30
  // frames.
  if (stg::background::IsDimmingEffectRunning()) alpha_ = 0.5f;
  stg::background::DrawScriptRoutine(*script, kRoutine, alpha_);
  stg::background::ResetStageDrawingState();
}
