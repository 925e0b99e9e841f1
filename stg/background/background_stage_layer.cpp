/*
 * Draws one named routine of the stage script, fainter while a dimming effect runs, and skips
 * scripts that lack the routine.
 */
#include "stg/background/background_stage_layer.h"

#include "script/script_vosk_base.h"
#include "stg/background/background_play_state.h"
#include "stg/background/script_drawing.h"

void CSTGBackGround_StageLayer::Render() {
  CSTGScriptVoskBase* script = stg::background::FindStageScript();
  if (script == nullptr || !script->HasRoutine(routine_)) return;
  SetFieldDrawing(1);
  // Chosen afresh on each draw, so the layer changes at once, without a fade.
  alphaFactor_ = stg::background::IsDimmingEffectRunning() ? dimmedFactor_ : 1.0f;
  stg::background::DrawScriptRoutine(*script, routine_, alphaFactor_);
  stg::background::ResetStageDrawingState();
}
