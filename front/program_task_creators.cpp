/*
 * Fills a table of functions that create the program's tasks, so code that holds the table can
 * make them without including their classes. Filling it creates no task: each function does its
 * work when called, and most simply return a new object as a raw pointer, which passes to the
 * caller. The functions capture nothing, so the table may outlive this call.
 */
#include "front/program_task_creators.h"

#include "front/replay_save_menus.h"
#include "front/system_task.h"
#include "front/title.h"
#include "stg/background/background_default.h"
#include "stg/background/background_ice_mountain.h"
#include "stg/background/background_script.h"
#include "stg/background/background_spell_card.h"
#include "stg/background/background_spell_card_default.h"
#include "stg/background/background_user.h"
#include "stg/effect/effect_manager.h"
#include "stg/menu/stg_continue.h"
#include "stg/menu/stg_pause.h"
#include "stg/menu/stg_stage_clear.h"
#include "stg/enemy/enemy_manager.h"
#include "stg/hit/task_hit.h"
#include "stg/item/item_manager.h"
#include "stg/player/builtin_player_factory.h"
#include "stg/player/player_script.h"
#include "stg/player/player_base.h"
#include "stg/shot/task_shot.h"
#include "stg/stage/stage_script.h"
#include "stg/stage/stg_system.h"

stg::TaskCreators MakeProgramTaskCreators() {
  stg::TaskCreators creators;
  creators.system = [] { return new CSystem; };
  creators.replaySave = [] { return new CBReplaySave; };
  creators.replaySaveSelect = [] { return new CReplaySaveSelect; };
  creators.title = [] { return new CTitle; };
  creators.stageScene = [] { return new CSTGSystem; };
  creators.enemyManager = [] { return new CSTGTaskEnemy; };
  creators.effectManager = [] { return new CSTGTaskEffect; };
  creators.shotManager = [] { return new CSTGTaskShot; };
  creators.hitManager = [] { return new CSTGTaskHit; };
  creators.itemManager = [] { return new CSTGItemManager; };
  creators.scriptBackground = [] { return new CSTGBackGround_Script; };
  creators.defaultBackground = [] { return new CSTGBackGround_Default; };
  creators.iceMountainBackground = [] { return new CSTGBackGround_IceMountain; };
  // The image and its two numbers go to the constructor unchanged.
  creators.userBackground = [](const std::string& image, float x, float y) {
    return new CSTGBackGround_User(image, x, y);
  };
  creators.spellCardBackground = [] { return new CSTGBackGround_SpellCard; };
  creators.spellCardDefaultBackground = [] { return new CSTGBackGround_SpellCardDefault; };
  creators.pause = [] { return new CSTGPause; };
  creators.continueMenu = [] { return new CSTGContinue; };
  // Creation is left to the class's own function and not done by new here, so that function
  // decides what the caller gets.
  creators.stageClear = [] { return CSTGStageClear::CreateUnlessRunning(); };
  creators.stageScript = [](const std::string& path) {
    // The pointer keeps its concrete type until the script has been asked for a background
    // routine; the answer travels with the task, and the caller need not know the class.
    auto* script = new CSTGStageScriptVosk(path);
    return stg::StageScriptTask{script, script->HasBackgroundRoutine()};
  };
  // The written return type gives the caller the common task type, whatever class is created.
  creators.builtinPlayer = [](int32_t type) -> CTaskWorkSpace* { return CreateBuiltinPlayer(type); };
  creators.playerScript = [](const std::string& path) -> CTaskWorkSpace* { return new CSTGPlayerScriptVosk(path); };
  return creators;
}
