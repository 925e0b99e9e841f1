/*
 * Turns a stage file into a running script and drives it until the stage ends. The constructor
 * does the loading in a fixed order: read the text, extract the main block, register the
 * sub-blocks, compile, start the music, run the top level and "Initialize". A step that fails ends
 * the constructor there, and Work then sends the player back to the script list. Otherwise Work
 * calls "MainLoop" each frame until endRequest_ is set. The destructor runs "Finalize" when the
 * script may still act, then releases what the constructor made.
 */
#include "stg/stage/stage_script.h"

#include <memory>
#include <optional>
#include <utility>

#include "framework/app/game_app_base.h"
#include "framework/audio/direct_sound.h"
#include "framework/file/string_util.h"
#include "framework/graphics/direct_graphics.h"
#include "framework/input/direct_input.h"
#include "framework/task/task_ids.h"
#include "framework/task/task_manager.h"
#include "platform/codepage.h"
#include "platform/path_confinement.h"
#include "script/script_boxes.h"
#include "script/script_services.h"
#include "stg/background/background_stage_layer.h"
#include "stg/builtin/builtin_owner.h"
#include "stg/builtin/builtin_tables.h"
#include "stg/enemy/enemy_base.h"
#include "stg/enemy/enemy_manager.h"
#include "stg/menu/stg_stage_clear.h"
#include "stg/shot/shot_base.h"
#include "stg/stage/script_file_source.h"
#include "stg/stage/script_sub_blocks.h"
#include "stg/stage/retry_teardown.h"
#include "stg/stage/stg_system.h"
#include "stg/stage/system_services.h"

namespace {

constexpr int32_t kScriptResource = 2;
constexpr int32_t kScanH = 0x23;
constexpr double kNearClip = 10.0;
constexpr double kFarClip = 1500.0;
// The tasks the end of the stage stops, this one last.
constexpr int32_t kStoppedAtEnd[] = {kStageBackgroundTaskId, kPlayerTaskId, kEnemyManagerTaskId, kShotManagerTaskId,
                                     kItemManagerTaskId, kStageScriptTaskId};

void ReturnToScriptList() {
  if (stg::SystemServices* services = stg::GetSystemServices()) services->ReturnToMenu(1);
}

}  // namespace

namespace stg {
CSTGStageScriptVosk* StageScriptOfMachine(script::script_machine* machine) {
  return builtin::OwnerAs<CSTGStageScriptVosk>(machine);
}
}  // namespace stg

// Early returns leave a valid object whose later members are still empty, so the destructor and
// Work test machine_, blockText_ and errorFlag_ before they rely on them.
CSTGStageScriptVosk::CSTGStageScriptVosk(const std::string& path) {
  if (CDirectGraphics* graphics = GetDirectGraphics()) graphics->SetPerspectiveClip(kNearClip, kFarClip);
  resourceName_ = path;
  const std::string fileName = path.empty() ? ProgramDirectory() + "stage\\" + Format("stage%d.txt", 0) : path;
  if (!ReadStageFile(fileName)) return;
  std::optional<ScriptMainBlock> main = ExtractScriptMainBlock(*this, *fileText_, "script_stage_main");
  if (!main) {
    errorFlag_ = 1;
    return;
  }
  // Only the extracted block is compiled by Compile, while fileText_ keeps the whole expanded file
  // for RegisterBlocks.
  blockText_ = std::make_shared<const std::string>(std::move(main->text));
  lineOffset_ = main->lineOffset;
  CSTGSystem* scene = GetSTGSystem();
  // Must come before RegisterBlocks and Compile, which both hand registry_ on, so the sub-blocks
  // and the main block share one set of types.
  registry_ = PlayTypeRegistry();
  if (!RegisterBlocks() || !Compile()) return;
  StartMusic();

  if (!RunTopLevel("Initialize")) return;

  if (HasRoutine("BackGround")) hasBackground_ = 1;
  // A layer task is added only for a routine the script defines, and only after "Initialize" has
  // succeeded. The destructor deletes both ids without asking which of them was added.
  if (CTaskManager* tasks = stg::GetGameTaskManager()) {
    if (HasRoutine("DrawBottomObject")) tasks->AddTask(new CSTGBackGround_StageBottom(), kStageBottomLayerTaskId, 3, 1);
    if (HasRoutine("DrawTopObject")) tasks->AddTask(new CSTGBackGround_StageTop(), kStageTopLayerTaskId, 3, 6);
  }
  // Comes last, so a script that failed in an earlier step is not listed as a loaded resource.
  if (scene != nullptr) scene->AddLoadedResource(kScriptResource, resourceName_);
}

// Fills fileText_, path_ and cachePath_. The disk is tried first and an archive only when the disk
// gave nothing, so a loose file takes precedence over a packed one of the same name. On failure
// errorFlag_ is set and fileText_ stays null.
bool CSTGStageScriptVosk::ReadStageFile(const std::string& fileName) {
  path_ = fileName;
  cachePath_ = fileName;
  // A path leaving the program directory is a missing file, on disk and in the pack alike.
  const bool confined = platform::IsWithinApplicationDirectory(fileName);
  std::optional<std::string> text;
  if (confined) text = ReadConfinedDiskFile(fileName);
  if (!text && confined) {
    CSTGSystem* scene = GetSTGSystem();
    // The main script's own pack is searched only when stageScriptFlag is 1; any other value, or
    // no scene, selects the built-in archive.
    const std::string archive = ProgramDirectory() + (scene != nullptr && scene->stageScriptFlag == 1
                                                          ? scene->GetScriptPackPath()
                                                          : std::string("sorvan.dat"));
    text = ReadConfinedPackEntry(archive, fileName);
    if (text) {
      // The archive is the script's path; its cache key names the entry too, so two stage files of
      // one archive keep their own blocks.
      path_ = archive;
      cachePath_ = ScriptCacheKey(archive, GetFileNameWithExt(fileName));
    }
  }
  if (!text) {
    script::show_load_failure_box("ScriptError", "文件未找到\n(" + platform::SystemToUtf8(resourceName_) + ")");
    errorFlag_ = 1;
    return false;
  }
  std::optional<std::string> expanded =
      ExpandIncludeFunction("#include_script", text->c_str(), static_cast<int32_t>(text->size()));
  // An expansion that comes out empty counts as a failure too, so later steps can rely on some
  // text being there.
  if (!expanded || expanded->empty()) {
    errorFlag_ = 1;
    return false;
  }
  fileText_ = std::make_shared<const std::string>(std::move(*expanded));
  return true;
}

// Compiles the file's sub-blocks once per cache key: a stage file already in the scene's cache
// skips the work. Without a scene there is no cache to fill, and that counts as success. Blocks
// are stored only after all of them registered, so a failure leaves no partial entry behind.
bool CSTGStageScriptVosk::RegisterBlocks() {
  CSTGSystem* scene = GetSTGSystem();
  if (scene == nullptr || scene->GetScriptCache().Contains(cachePath_)) return true;
  CompiledScriptCache::Blocks blocks;
  if (!RegisterScriptSubBlocks(*this, fileText_, registry_, &blocks)) {
    errorFlag_ = 1;
    return false;
  }
  scene->GetScriptCache().Store(cachePath_, std::move(blocks));
  return true;
}

bool CSTGStageScriptVosk::Compile() {
  engine_ = CompileBlock(registry_, *blockText_, stg::BuiltinTable(script::script_kind::stage));
  return MakeMachine();
}

// bgmPath_ is set only past every check. While it is empty the destructor has no music to delete.
void CSTGStageScriptVosk::StartMusic() {
  CSTGSystem* scene = GetSTGSystem();
  CDirectSound* sound = GetDirectSound();
  if (scene == nullptr || sound == nullptr || scene->GetBgmPath().empty()) return;
  // A music path leaving the program directory is never loaded or played.
  if (!platform::IsWithinApplicationDirectory(scene->GetBgmPath())) return;
  bgmPath_ = scene->GetBgmPath();
  // The script named it: counted in its play, and deleted as the stage script goes.
  sound->Load(bgmPath_, scene->ShareLedger());
  sound->Play(bgmPath_, -1, 0, 0);
}

// An end requested before this frame, for example in "Initialize", skips "MainLoop" altogether.
// One requested inside "MainLoop" is acted on in the same frame, because endRequest_ is tested
// again after the call. A runtime error takes precedence over the end request.
void CSTGStageScriptVosk::Work() {
  if (errorFlag_ != 0) {
    ReturnToScriptList();
    return;
  }
  if (endRequest_ == 0 && machine_) {
    machine_->call("MainLoop");
    if (machine_->get_error()) {
      ReportRuntimeError();
      ReturnToScriptList();
      return;
    }
  }
  if (endRequest_ == 1) {
    EndStage();
    return;
  }
  ApplyDebugKey();
}

void CSTGStageScriptVosk::EndStage() {
  CTaskManager* tasks = stg::GetGameTaskManager();
  if (tasks == nullptr) return;
  // The list holds this task's own id as well, so Work does not come back next frame to start a
  // second stage clear.
  for (int32_t id : kStoppedAtEnd) tasks->SetWorkEnable(id, 0);
  CSTGStageClear::Start();
}

void CSTGStageScriptVosk::ApplyDebugKey() {
  CSTGSystem* scene = GetSTGSystem();
  CDirectInput* input = GetDirectInput();
  if (scene == nullptr || input == nullptr || !scene->DebugKeysWork()) return;
  if (input->GetKeyboardKeyState(kScanH) != KEY_PULL) return;
  // Noted before the enemy manager is looked up, so the key ends the replay recording even when
  // there is no enemy to hit.
  scene->NoteDebugKeyUsed();
  CSTGTaskEnemy* enemies = GetSTGTaskEnemy();
  if (enemies == nullptr) return;
  for (int32_t slot = 0; slot < CSTGTaskEnemy::kSlotCount; ++slot) {
    // The slot walk is read-only; the debug key lowers the lives in place.
    auto* enemy = const_cast<CSTGEnemyBase*>(enemies->EnemyAt(slot));
    if (enemy == nullptr) continue;
    // Each use takes a tenth of the full life, not of what is left: with maxLife 500, a life of
    // 120 drops to 70, and a life of 30 would reach -20 and is set to 0.
    enemy->life -= enemy->maxLife * 0.1;
    if (enemy->life < 0.0) enemy->life = 0.0;
  }
}

CSTGStageScriptVosk::~CSTGStageScriptVosk() {
  CGameAppBase* app = GetGameApp();
  // "Finalize" is skipped after a load error, during a retry's teardown and while the application
  // is closing.
  if (errorFlag_ == 0 && !stg::InRetryTeardown() && machine_ && app != nullptr && app->IsRunning())
    machine_->call("Finalize");
  if (blockText_) {
    // The enemies go while the machine, the engine and the texts still exist; the machine is then
    // released before the engine it was made from.
    if (CSTGTaskEnemy* enemies = GetSTGTaskEnemy()) enemies->DeleteAllEnemy();
    machine_.reset();
    engine_.reset();
    blockText_.reset();
    fileText_.reset();
  } else {
    // Without blockText_ the constructor stopped before Compile, so there is no engine to release.
    machine_.reset();
  }
  if (GetSTGSystem() != nullptr) {
    if (CDirectSound* sound = GetDirectSound(); sound != nullptr && !bgmPath_.empty()) sound->Delete(bgmPath_);
    if (CTaskManager* tasks = stg::GetGameTaskManager()) {
      tasks->DeleteTask(kStageBottomLayerTaskId);
      tasks->DeleteTask(kStageTopLayerTaskId);
    }
  }
  pendingShots_.Clear();
}
