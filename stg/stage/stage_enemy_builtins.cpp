#include "stg/stage/stage_enemy_builtins.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/codepage.h"
#include "script/script_machine.h"
#include "stg/builtin/builtin_values.h"
#include "stg/enemy/enemy_block_spawn.h"
#include "stg/enemy/enemy_manager.h"
#include "stg/enemy/firstgen_boss.h"
#include "stg/enemy/enemy_script.h"
#include "stg/stage/boss_file.h"
#include "stg/stage/stage_script.h"
#include "stg/stage/stg_system.h"

namespace stg {

namespace {

using builtin::ArgText;
using script::script_machine;
using script::script_value;

constexpr float kBossStartY = 90.0f;

// An enemy script used only to compile its file into the cache: whatever its load met, it leaves
// without "Finalize", without touching shots or enemies and without evicting the cache.
class CompileOnlyEnemyScript : public CSTGEnemyScriptVosk {
 public:
  explicit CompileOnlyEnemyScript(CSTGEnemySpawnRecord record) : CSTGEnemyScriptVosk(std::move(record)) {}
  ~CompileOnlyEnemyScript() override { errorFlag_ = 0; }
};

script_value* CreateEnemyFromScript(script_value* r, script_machine* m, int, script_value* a) {
  CSTGStageScriptVosk* stage = StageScriptOfMachine(m);
  CSTGTaskEnemy* manager = GetSTGTaskEnemy();
  if (stage == nullptr || manager == nullptr) return r;
  std::optional<CSTGEnemySpawnRecord> record = EnemyBlockSpawnRecord(m, *stage, a);
  if (!record) return r;
  return AddEnemyAnsweringId(r, m, *manager, [&] {
    auto enemy = std::make_unique<CSTGEnemyScriptVosk>(std::move(*record));
    enemy->SetCachePath(stage->GetCachePath());
    return enemy;
  });
}

script_value* CreateEnemyFromFile(script_value* r, script_machine*, int, script_value* a) {
  CSTGTaskEnemy* manager = GetSTGTaskEnemy();
  if (manager == nullptr) return r;
  // Past the limit no enemy is made.
  if (!manager->HasRoom()) {
    manager->AddEnemy(nullptr);
    return r;
  }
  CSTGEnemySpawnRecord record;
  record.scriptPath = CSTGScriptVoskBase::ProgramDirectory() + ArgText(a[0]);
  PlaceSpawnRecord(&record, a);
  manager->AddEnemy(std::make_unique<CSTGEnemyScriptVosk>(std::move(record)));
  return r;
}

script_value* CompileEnemyFromFile(script_value* r, script_machine*, int, script_value* a) {
  if (GetSTGTaskEnemy() == nullptr) return r;
  CSTGEnemySpawnRecord record;
  record.scriptPath = CSTGScriptVoskBase::ProgramDirectory() + ArgText(a[0]);
  CompileOnlyEnemyScript(std::move(record)).LoadScript();
  return r;
}

// The boss file's steps into the plural path list, then the boss of its first step.
script_value* CreateEnemyBossFromFile(script_value* r, script_machine* m, int, script_value* a) {
  CSTGSystem* scene = GetSTGSystem();
  CSTGTaskEnemy* manager = GetSTGTaskEnemy();
  if (scene == nullptr || manager == nullptr || manager->GetBoss() != nullptr) return r;
  // Past the limit no boss is made (nor its file read).
  if (!manager->HasRoom()) {
    manager->AddBoss(nullptr);
    return r;
  }
  const BossFileLoad load = LoadBossFile(ArgText(a[0]), CSTGScriptVoskBase::ProgramDirectory(),
                                         scene->GetScriptPackPath(), scene->GetScriptPathList());
  const std::string failed = platform::SystemToUtf8(load.failedPath);
  switch (load.failure) {
    case PluralReadFailure::Missing:
      m->raise_error("Script文件\n" + failed + "\n没有找到");
      return r;
    case PluralReadFailure::NoSetLife:
      m->raise_error("SetLife未找到\n" + failed);
      return r;
    case PluralReadFailure::TooManySteps:
      m->raise_error("ScriptPath过多\n" + failed);
      return r;
    case PluralReadFailure::TooMuchToRead:
      m->raise_error(kPluralTooMuchText + failed);
      return r;
    case PluralReadFailure::None:
      break;
  }
  CSTGEnemySpawnRecord record;
  record.scriptPath = scene->GetScriptPathList().GetCurrentPath();
  PlaceSpawnRecord(&record, a);
  manager->AddBoss(std::make_unique<CSTGEnemyScriptVosk>(std::move(record)));
  return r;
}

// The boss of the plural path list's current step, by the main script's version, at the top middle
// of the play field. Whether a boss lives already is not asked.
script_value* CreateEnemyBossFromSingleScriptFile(script_value* r, script_machine*, int, script_value*) {
  CSTGSystem* scene = GetSTGSystem();
  CSTGTaskEnemy* manager = GetSTGTaskEnemy();
  if (scene == nullptr || manager == nullptr) return r;
  // Past the limit no boss is made.
  if (!manager->HasRoom()) {
    manager->AddBoss(nullptr);
    return r;
  }
  CSTGEnemySpawnRecord record;
  record.scriptPath = scene->GetScriptPathList().GetCurrentPath();
  const stg::PlayField field = stg::GetPlayField();
  record.x = static_cast<float>(field.left + field.width / 2);
  record.y = kBossStartY;
  switch (scene->scriptVersion) {
    case 1:
      stg::CreateFirstGenerationBoss();
      break;
    case 2:
      manager->AddBoss(std::make_unique<CSTGEnemyScriptVosk>(std::move(record)));
      break;
    default:
      break;
  }
  return r;
}

}  // namespace

const BuiltinRows& StageEnemyRows() {
  static const BuiltinRows rows = {
      {"CreateEnemyFromScript", CreateEnemyFromScript, 6},
      {"CreateEnemyFromFile", CreateEnemyFromFile, 6},
      {"CompileEnemyFromFile", CompileEnemyFromFile, 1},
      {"CreateEnemyBossFromFile", CreateEnemyBossFromFile, 6},
      {"CreateEnemyBossFromSingleScriptFile", CreateEnemyBossFromSingleScriptFile, 0},
  };
  return rows;
}

}  // namespace stg
