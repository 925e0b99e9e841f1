/*
 * Fades in and draws the boss script's background routine, while the takeover member stops the
 * stage background once the fade is done.
 */
#include "stg/background/background_spell_card.h"

#include "script/script_vosk_base.h"
#include "stg/background/background_play_state.h"
#include "stg/background/script_drawing.h"

namespace {

constexpr const char* kRoutine = "BackGround";

}  // namespace

CSTGBackGround_SpellCard::CSTGBackGround_SpellCard() { alpha_ = 0.0f; }

void CSTGBackGround_SpellCard::Work() {
  FadeInAlpha();
  // Must see the count before it grows: count 60 comes on the 61st call, when the opacity has
  // already reached 1.
  takeover_.Step(frameCount_);
  ++frameCount_;
}

void CSTGBackGround_SpellCard::Render() {
  CSTGScriptVoskBase* script = stg::background::FindBossScript();
  if (script == nullptr || !script->HasRoutine(kRoutine)) return;
  DrawFrame();
  SetFieldDrawing(1);
  if (stg::background::IsDimmingEffectRunning()) alpha_ = 0.5f;
  stg::background::DrawScriptRoutine(*script, kRoutine, alpha_);
}
