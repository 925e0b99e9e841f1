// The script enemy's construction, loading and compiling through the compiled-script cache, its
// file's named blocks, its start and its destruction.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "framework/app/game_app_base.h"
#include "platform/codepage.h"
#include "platform/path_confinement.h"
#include "script/script_boxes.h"
#include "script/script_services.h"
#include "script/script_text.h"
#include "stg/enemy/boss_clean_up.h"
#include "stg/enemy/enemy_manager.h"
#include "stg/enemy/enemy_script.h"
#include "stg/enemy/enemy_table/enemy_script_table.h"
#include "stg/shot/task_shot.h"
#include "stg/stage/script_file_source.h"
#include "stg/stage/script_sub_blocks.h"
#include "stg/stage/retry_teardown.h"
#include "stg/stage/stg_system.h"

namespace {

// 0 means no limit is set from here, and RunRoutine then leaves the machine's own setting alone.
uint64_t g_stepLimit = 0;

constexpr const char* kMainBlockName = "script_enemy_main";
constexpr int32_t kScriptResource = 2;

void ErrorBox(const char* caption, const std::string& text) { script::show_load_failure_box(caption, text); }

std::shared_ptr<script::script_engine> Compile(const std::shared_ptr<script::type_registry>& registry,
                                               const std::string& text) {
  return CSTGScriptVoskBase::CompileBlock(registry, text, stg::EnemyScriptTable());
}


}  // namespace

void CSTGEnemyScriptVosk::SetStepLimitForTesting(uint64_t steps) { g_stepLimit = steps; }

CSTGEnemyScriptVosk::CSTGEnemyScriptVosk(CSTGEnemySpawnRecord record) : argument_(std::move(record.argument)) {
  x = record.x;
  y = record.y;
  speed = record.speed;
  angle = record.angle;
  // Both values start at kNoTimer, and Work counts down only while initialTimer is below it, so
  // the timer stands still until one is set.
  timer = kNoTimer;
  initialTimer = kNoTimer;
  remainingFrames = -1.0f;
  invincibility = 0;
  fileText_ = std::move(record.fileText);
  blockText_ = std::move(record.blockText);
  engine_ = std::move(record.engine);
  if (engine_) registry_ = engine_->get_shared_registry();
  lineOffset_ = record.lineOffset;
  // Copied before the move on the next line. The two start equal, but ReadFileText may change
  // path_ to the pack archive, while cachePath_ stays the cache key.
  path_ = record.scriptPath;
  cachePath_ = std::move(record.scriptPath);
  madeFromBlock = blockText_ ? 1 : 0;
}

// Takes over the creator's master, not the creator itself, so families stay flat: if A creates B
// and B creates C, the master of C is A. Call it before Start, which treats a master id of -1 as
// an enemy without a family.
void CSTGEnemyScriptVosk::JoinFamilyOf(const CSTGEnemyScriptVosk& creator) {
  masterId = creator.masterId;
  SetMaster(creator.GetMasterRef());
  joinedFamily_ = true;
}

bool CSTGEnemyScriptVosk::IsMaster() const {
  CSTGTaskEnemy* manager = GetSTGTaskEnemy();
  return manager != nullptr && manager->Resolve(GetMasterRef()) == this;
}

// Without a machine there is nothing to fail, so the result is true; false means the machine holds
// an error after the call. Callers then report it and stop using the script for that frame.
bool CSTGEnemyScriptVosk::RunRoutine(const char* name) {
  if (!machine_) return true;
  if (g_stepLimit != 0) machine_->set_step_limit(g_stepLimit);
  machine_->call(name);
  return !machine_->get_error();
}

// Tries the disk first and the pack archive second, then expands the include directives before the
// text is kept. Every failure sets errorFlag_, which makes Work delete the enemy.
bool CSTGEnemyScriptVosk::ReadFileText() {
  std::optional<std::string> text = ReadConfinedDiskFile(path_);
  if (!text) {
    // Not on disk: the entry of that name in the script's pack archive.
    CSTGSystem* scene = GetSTGSystem();
    if (scene != nullptr && !scene->GetScriptPackPath().empty()) {
      const std::string archive = ProgramDirectory() + scene->GetScriptPackPath();
      text = ReadConfinedPackEntry(archive, path_);
      // From here on the path names the archive, not the entry inside it.
      if (text) path_ = archive;
    }
  }
  if (!text) {
    ErrorBox("ScriptError", "文件未找到\n(" + platform::SystemToUtf8(path_) + ")");
    errorFlag_ = 1;
    return false;
  }
  std::optional<std::string> expanded =
      ExpandIncludeFunction("#include_script", text->c_str(), static_cast<int32_t>(text->size()));
  if (!expanded) {
    errorFlag_ = 1;
    return false;
  }
  fileText_ = std::make_shared<const std::string>(std::move(*expanded));
  return true;
}

bool CSTGEnemyScriptVosk::ExtractMainBlock() {
  std::optional<ScriptMainBlock> block = ExtractScriptMainBlock(*this, *fileText_, kMainBlockName);
  if (!block) {
    errorFlag_ = 1;
    return false;
  }
  blockText_ = std::make_shared<const std::string>(std::move(block->text));
  lineOffset_ = block->lineOffset;
  // A registry the enemy already has is kept; otherwise the play's own is used. It is stored
  // because RegisterSubBlocks uses the same one for the named blocks.
  if (!registry_) registry_ = PlayTypeRegistry();
  engine_ = Compile(registry_, *blockText_);
  return true;
}

// Looks for a compiled script in three places, cheapest first: the engine handed over in the spawn
// record, the cached main block, and finally the file itself, which is read, compiled and then
// cached. Returns 1 when the enemy can go on and 0 when loading failed with errorFlag_ set.
int32_t CSTGEnemyScriptVosk::LoadScript() {
  if (engine_) return 1;
  CSTGSystem* scene = GetSTGSystem();
  if (scene != nullptr) {
    // Only an enemy block runs under an enemy: a main record of another kind counts as missing.
    CompiledScriptCache::Record main = scene->GetScriptCache().Find(cachePath_, "");
    if (main && main->kind == ScriptBlockKind::Enemy && main->engine) {
      engine_ = main->engine;
      registry_ = engine_->get_shared_registry();
      lineOffset_ = main->lineOffset;
      blockText_ = main->sourceText;
      // A file text that came with the spawn record is kept; only a missing one is filled from the
      // cache.
      if (!fileText_) fileText_ = main->fileText;
      return 1;
    }
  }
  if (!ReadFileText() || !ExtractMainBlock()) return 0;
  // An entry already present, such as a main block of another kind, is not replaced; this enemy
  // then runs on the engine it has just compiled.
  if (scene == nullptr || scene->GetScriptCache().Contains(cachePath_)) return 1;
  CompiledScriptCache::Blocks blocks;
  auto main = std::make_shared<CSTGScriptBlockRecord>();
  main->kind = ScriptBlockKind::Enemy;
  main->fileText = fileText_;
  main->sourceText = blockText_;
  main->lineOffset = lineOffset_;
  main->engine = engine_;
  main->registry = registry_;
  blocks.emplace("", std::move(main));
  if (!RegisterSubBlocks(&blocks)) {
    errorFlag_ = 1;
    return 0;
  }
  // Stored only after all named blocks are registered, so a failure above leaves no partial entry
  // for other enemies to find.
  scene->GetScriptCache().Store(cachePath_, std::move(blocks));
  return 1;
}

int32_t CSTGEnemyScriptVosk::RegisterSubBlocks(CompiledScriptCache::Blocks* blocks) {
  if (RegisterScriptSubBlocks(*this, fileText_, registry_ ? registry_ : PlayTypeRegistry(), blocks)) return 1;
  errorFlag_ = 1;
  return 0;
}

// The family is settled before the script runs, because "Initialize" may already create enemies,
// and these copy masterId and the master reference from this one.
int32_t CSTGEnemyScriptVosk::Start() {
  CSTGTaskEnemy* manager = GetSTGTaskEnemy();
  if (IsBoss()) {
    if (CSTGTaskShot* shots = GetShotManager()) shots->directionType = CSTGTaskShot::kDirectionAbsolute;
  }
  // No family was joined, so the enemy becomes its own master and is not entered as a child of
  // itself.
  if (masterId == -1) {
    masterId = GetId();
    if (manager != nullptr) SetMaster(manager->RefOf(this));
  } else if (joinedFamily_ && manager != nullptr) {
    if (CSTGEnemyBase* master = GetMaster()) master->AddChild(manager->RefOf(this));
  }
  if (!LoadScript()) return 0;
  // The order matters: "Initialize" runs only once the machine exists, and a failure of either
  // step skips the boss set-up and the resource entry below.
  if (!MakeMachine(g_stepLimit) || !RunTopLevel("Initialize")) return 0;
  CSTGSystem* scene = GetSTGSystem();
  if (IsBoss()) {
    if (scene != nullptr) scene->ResetSpellCounters();
    auras = BossAura::MakeSet();
  }
  if (scene != nullptr) scene->AddLoadedResource(kScriptResource, cachePath_);
  return 1;
}

// Ends the script in a fixed order: "Finalize" while the machine still exists, then unfired shot
// programs, then the boss clean-up, then the machine. After an error "Finalize" is skipped and all
// shots are deleted first.
CSTGEnemyScriptVosk::~CSTGEnemyScriptVosk() {
  if (errorFlag_ != 0) {
    if (CSTGTaskShot* shots = GetShotManager()) shots->DeleteAllShots();
  }
  // Without a machine no script ran (never started, or its load or compile failed): no "Finalize"
  // and no boss clean-up.
  if (machine_) {
    if (errorFlag_ == 0 && !stg::InRetryTeardown()) RunRoutine("Finalize");
    pendingShots_.Clear();  // programs never fired are destroyed, not fired
    if (IsBoss()) stg::CleanUpAfterBoss(stg::ScriptGeneration::kSecond);
    machine_.reset();
  }
  // An enemy made from a named block skips this, so its error leaves the cache entry and the other
  // children in place.
  if (madeFromBlock == 0 && errorFlag_ != 0) {
    // An enemy that erred takes its family's children with it, and its file is read and compiled
    // again by the next spawn (also after a compile error, which leaves no machine).
    if (CSTGTaskEnemy* manager = GetSTGTaskEnemy()) {
      // A copy of the list, so that deleting children cannot disturb the loop.
      const std::vector<EnemyRef> children = GetChildren();
      for (const EnemyRef& ref : children) manager->DeleteEnemy(manager->Resolve(ref));
    }
    if (CSTGSystem* stage = GetSTGSystem()) stage->GetScriptCache().Erase(cachePath_);
  }
}
