#pragma once
// How the backgrounds run a script's drawing routine ("BackGround", "DrawBottomObject",
// "DrawTopObject") under their own opacity, and put back the drawing state a stage script may leave
// changed.
#include <string>

class CSTGScriptVoskBase;

namespace stg::background {

// The stage script (task 1009) when it is a second-generation script, else null.
CSTGScriptVoskBase* FindStageScript();
// The boss's script when the boss has one, else null.
CSTGScriptVoskBase* FindBossScript();
// Calls the routine with the script's drawing alpha multiplied by `factor` (truncated) and its
// colour white, then restores both. A run-time error is shown in the script's box and returns to
// the script list (deferred). False after an error.
bool DrawScriptRoutine(CSTGScriptVoskBase& script, const std::string& routine, float factor);
// The text renderer's colours back to the white-to-blue gradient; depth test, depth writing and fog
// off.
void ResetStageDrawingState();

}  // namespace stg::background
