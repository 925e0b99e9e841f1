/*
 * Finds the stage's or the boss's script and runs one of its drawing routines under a background's
 * opacity. The finders return null when there is nothing to run, and callers test for that before
 * passing the script on by reference.
 */
#include "stg/background/script_drawing.h"

#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/text_renderer.h"
#include "framework/math/int_truncate.h"
#include "framework/task/task_ids.h"
#include "framework/task/task_manager.h"
#include "script/script_services.h"
#include "script/script_vosk_base.h"
#include "stg/enemy/enemy_manager.h"
#include "stg/stage/system_services.h"

namespace stg::background {

CSTGScriptVoskBase* FindStageScript() {
  CTaskManager* tasks = GetGameTaskManager();
  CTaskWorkSpace* task = tasks != nullptr ? tasks->GetTask(kStageScriptTaskId) : nullptr;
  // The cast gives null both for a missing task and for a task of another script class.
  return dynamic_cast<CSTGScriptVoskBase*>(task);
}

CSTGScriptVoskBase* FindBossScript() {
  const CSTGTaskEnemy* enemies = GetSTGTaskEnemy();
  CSTGEnemyBase* boss = enemies != nullptr ? enemies->GetBoss() : nullptr;
  return boss != nullptr ? boss->GetScriptBase() : nullptr;
}

// Alpha and colour are saved first and put back even when the routine fails, before the return to
// the script list is asked for. With alpha 255 and factor 0.5 the routine starts at 127.
bool DrawScriptRoutine(CSTGScriptVoskBase& script, const std::string& routine, float factor) {
  const int32_t alpha = script.GetDrawAlpha();
  int32_t red = 0, green = 0, blue = 0;
  script.GetDrawColour(&red, &green, &blue);
  script.SetDrawAlpha(TruncateToInt32(static_cast<float>(alpha) * factor));
  script.SetDrawColour(255, 255, 255);
  const bool ran = script.CallDrawingRoutine(routine);
  script.SetDrawAlpha(alpha);
  script.SetDrawColour(red, green, blue);
  if (!ran) script::return_to_script_list();
  return ran;
}

// The text colours are reset even when there is no graphics device; only the render states need
// one.
void ResetStageDrawingState() {
  if (CTextRenderer* text = GetTextRenderer()) text->SetColor(1, 64, 64, 255, 255, 255, 255);
  CDirectGraphics* graphics = GetDirectGraphics();
  platform::GraphicsDevice* device = graphics != nullptr ? graphics->GetDevice() : nullptr;
  if (device == nullptr) return;
  device->SetRenderState(platform::D3DRS_ZENABLE, 0);
  device->SetRenderState(platform::D3DRS_ZWRITEENABLE, 0);
  device->SetRenderState(platform::D3DRS_FOGENABLE, 0);
}

}  // namespace stg::background
