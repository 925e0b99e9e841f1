// The stage scene's life (construction, destruction, the singleton), its settings and its frame's
// work.
#include "stg/stage/stg_system.h"

#include <algorithm>

#include "framework/app/game_app_base.h"
#include "framework/audio/direct_sound.h"
#include "framework/graphics/auto_fps_controller.h"
#include "framework/graphics/camera.h"
#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/fps_controller.h"
#include "framework/graphics/pacing_mode.h"
#include "framework/graphics/text_renderer.h"
#include "framework/graphics/texture_manager.h"
#include "framework/task/task_ids.h"
#include "framework/task/task_manager.h"
#include "framework/input/direct_input.h"
#include "platform/codepage.h"
#include "script/run_budget.h"
#include "script/script_boxes.h"
#include "stg/builtin_images.h"
#include "stg/player/find_player.h"
#include "stg/stage/scene_managers.h"
#include "stg/stage/retry_teardown.h"
#include "stg/stage/system_services.h"

namespace {

// Set by the constructor and cleared by the destructor, without ownership; code that asks for it
// has to expect null between plays.
CSTGSystem* g_stageSystem = nullptr;


// Each string serves both as the text drawn and as the name its texture is registered under.
const char* const kLabels[] = {"HiScore", "Score", "Graze", "Point", "Player", "Bomb"};

}  // namespace

CSTGSystem* GetSTGSystem() { return g_stageSystem; }

namespace stg {

// The stage script's destructor asks this to leave out "Finalize" while a retry tears the stage
// down. False when no scene exists.
bool InRetryTeardown() { return g_stageSystem != nullptr && g_stageSystem->retryTeardownFlag != 0; }

}  // namespace stg

std::shared_ptr<MemoryLedger> PlayLedger() {
  return g_stageSystem != nullptr ? g_stageSystem->ShareLedger() : nullptr;
}

// Without a scene each call makes a new registry, so a caller must keep the one it got for
// everything that has to share types.
std::shared_ptr<script::type_registry> PlayTypeRegistry() {
  if (g_stageSystem != nullptr) return g_stageSystem->GetTypeRegistry();
  return std::make_shared<script::type_registry>();
}

CSTGSystem::CSTGSystem() {
  // Comes first, so whatever the rest of the constructor calls can already find the scene.
  g_stageSystem = this;
  script::begin_play_boxes();
  // Past the ledger's line the script running then ends, at the same step in a play and its replay.
  ledger_->SetRefusalListener([] { script::run_budget::fail(script::kOutOfMemoryMessage); });
  commonData_.CountIn(ledger_);
  // An end nothing counted (the watchdog's, the system's memory) is one a replay might not meet.
  script::run_budget::set_unrecorded_listener([] {
    if (g_stageSystem != nullptr) g_stageSystem->recordingFlag = 0;
  });
  if (CDirectGraphics* graphics = GetDirectGraphics()) {
    if (CCamera* camera = graphics->GetCamera()) {
      camera->SetFocus(0, 0, 0);
      camera->SetPosition(800, 90, 45);
    }
  }
  LoadOwnTexture(stg::kFrameImage);
  LoadOwnTexture(stg::kMagicCircleImage);
  CTextRenderer* text = GetTextRenderer();
  // This colour applies to the labels only; the second SetColor call sets the one that later text
  // starts from, the same that SetPlayLevelText leaves behind.
  if (text != nullptr) text->SetColor(1, 64, 64, 64, 255, 255, 255);
  for (const char* label : kLabels) AdoptText(label, label, 24, 0);
  if (text != nullptr) text->SetColor(1, 64, 64, 255, 255, 255, 255);
}

CSTGSystem::~CSTGSystem() {
  // Shots and enemies go first, while GetSTGSystem still returns this scene and its members are
  // intact.
  if (stg::ShotManagerTask* shots = stg::GetShotManagerTask()) shots->DeleteAllShots();
  if (stg::EnemyManagerTask* enemies = stg::GetEnemyManagerTask()) enemies->DeleteAllEnemy();
  // Tested so that a scene which is no longer the current one does not clear the pointer or end
  // the boxes of its successor.
  if (g_stageSystem == this) {
    g_stageSystem = nullptr;
    script::end_play_boxes();
    script::run_budget::set_unrecorded_listener(nullptr);
  }
  if (CDirectInput* input = GetDirectInput()) {
    input->EndReplay();
    input->ClearRecord();
  }
  ClearAllByteCodeCache();
  stageRecords_ = {};
  if (CTextureManager* textures = GetTextureManager()) {
    for (const std::string& name : ownTextures_) textures->DeleteTexture(name);
  }
  ownTextures_.clear();
  debugWindow_.reset();
  CGameAppBase* app = GetGameApp();
  if (app != nullptr) {
    app->RemovePackFile(scriptPackPath_);
    for (const std::string& archive : scriptArchives_) app->RemovePackFile(archive);
  }
  loadedResources_.Release();
  // The lines its scripts drew go with the play, and their count with them.
  if (CTextRenderer* text = GetTextRenderer()) text->ReleasePlayLines(ledger_.get());
  if (!bgmPath_.empty()) {
    if (CDirectSound* sound = GetDirectSound()) sound->Delete(bgmPath_);
  }
  if (app != nullptr && !playerSelect_.packFile.empty()) app->RemovePackFile(playerSelect_.packFile);
  // Frame skip and target rate are put back to 0 and 60, and only when they differ, so the menus
  // run at normal pace after the play.
  if (CFpsController* fixed = GetFpsController(); fixed != nullptr && fixed->GetSkip() != 0) fixed->SetSkip(0);
  if (CAutoFpsController* variable = GetAutoFpsController(); variable != nullptr && variable->GetTargetFps() != 60)
    variable->SetTargetFps(60);
  // A stage's slow-down must not outlive the play.
  if (stg::SystemServices* services = stg::GetSystemServices(); services != nullptr && services->HasSystemTask()) {
    services->SetSlow(0, 0);
    services->SetSlow(1, 0);
  }
}

void CSTGSystem::LoadOwnTexture(const std::string& name) {
  CTextureManager* textures = GetTextureManager();
  // Only a result of 1 enters the name in ownTextures_. The destructor deletes just the names in
  // that list, so a texture that was there before the scene stays.
  if (textures != nullptr && textures->LoadTexture(name, 0xFF000000, 21) == 1) ownTextures_.push_back(name);
}

void CSTGSystem::AdoptText(const std::string& name, const std::string& text, int32_t size, int32_t bold) {
  CTextRenderer* renderer = GetTextRenderer();
  CTextureManager* textures = GetTextureManager();
  if (renderer == nullptr || textures == nullptr) return;
  std::unique_ptr<CTexture> texture = renderer->RenderToTexture(text, size, 0, bold, 0, 0);
  if (texture != nullptr && textures->AddTexture(name, texture) == 1) ownTextures_.push_back(name);
}

// Mode 0 selects the play field and mode 1 the whole screen; any other mode leaves the viewport as
// it is.
void CSTGSystem::SetClip(int32_t mode) {
  CDirectGraphics* graphics = GetDirectGraphics();
  if (graphics == nullptr) return;
  if (mode == 0) {
    graphics->SetViewport(playField_.left, playField_.top, playField_.width, playField_.height);
  } else if (mode == 1) {
    graphics->SetViewport(0, 0, kScreenWidth, kScreenHeight);
  }
}

void CSTGSystem::SetScriptPackPath(const std::string& path) {
  scriptPackPath_ = path;
  if (CGameAppBase* app = GetGameApp()) app->AddPackFile(path);
}

void CSTGSystem::SetPlayLevelText(const std::string& text) {
  CTextRenderer* renderer = GetTextRenderer();
  if (renderer != nullptr) renderer->SetColor(1, 64, 64, 64, 255, 255, 255);
  // A second call replaces the texture this scene made before.
  if (CTextureManager* textures = GetTextureManager()) {
    auto own = std::find(ownTextures_.begin(), ownTextures_.end(), "PlayLevel");
    if (own != ownTextures_.end()) {
      textures->DeleteTexture("PlayLevel");
      ownTextures_.erase(own);
    }
  }
  // The old texture has to be gone by now, because AdoptText records the name only when the
  // texture manager accepts it as new.
  AdoptText("PlayLevel", text, 20, 1);
  if (renderer != nullptr) renderer->SetColor(1, 64, 64, 255, 255, 255, 255);
}

void CSTGSystem::SetExpertEx(int32_t allowed, int32_t continues, int32_t lives) {
  // DebugKeysWork compares this with 1, so any other value turns the debug keys off.
  debugKeysAllowed = allowed;
  allowedContinues = continues;
  startingLives = lives;
}

void CSTGSystem::SetReplayIdText(const std::string& scriptPath, const std::string& title) {
  replayId_ = MakeReplayId(scriptPath, title);
}

// Does not leave the scene itself: the flag makes the next Work return to the menu, so the caller
// keeps running until then.
void CSTGSystem::RaiseError(const std::string& text, const std::string& caption) {
  fatalErrorFlag = 1;
  script::show_run_time_error_box(platform::SystemToUtf8(caption), platform::SystemToUtf8(text));
}

StageRecord* CSTGSystem::CurrentRecord() {
  if (stageIndex < 0 || stageIndex >= kStageSlots) return nullptr;
  return &stageRecords_[stageIndex];
}

// Runs the scene's per-frame bookkeeping. A fatal error stops it before any counter moves. The
// stage counter and the frame rate samples stand still while the pause is open, but
// sceneFrameCounter goes on counting.
void CSTGSystem::Work() {
  if (fatalErrorFlag == 1) {
    if (stg::SystemServices* services = stg::GetSystemServices()) services->ReturnToMenu(1);
    return;
  }
  // Repeated each frame, so a rate raised while the rate system is off does not last beyond the
  // next Work.
  if (score_.rateSystem == 0) score_.rate = 1.0f;
  if (!PauseIsOpen()) {
    // These defaults stand when the pacing controller is missing: a sample of 0 is then recorded
    // every 60 frames.
    int32_t every = 60;
    double sample = 0.0;
    if (IsVariablePacing()) {
      if (CAutoFpsController* variable = GetAutoFpsController()) {
        every = variable->GetTargetFps();
        sample = variable->GetWorkRate();
      }
    } else if (CFpsController* fixed = GetFpsController()) {
      every = fixed->GetTargetFps();
      sample = fixed->GetFps();
    }
    // Keeps the remainder below from dividing by zero.
    if (every < 1) every = 1;
    // Samples on frame 0 and then once per target rate: at 60 that is frames 0, 60 and 120, about
    // one sample a second.
    if (stageFrameCounter % every == 0) fpsSamples.push_back(sample);
    ++stageFrameCounter;
  }
  // Capped here once a frame rather than where points are added, so a value such as 10250 can
  // exist until this line makes it 9999.
  if (score_.normPoint > 9999) score_.normPoint = 9999;
  ++sceneFrameCounter;
}

// The existence of the pause task is the only sign of an open pause; no separate flag has to be
// kept in step with it.
bool CSTGSystem::PauseIsOpen() const {
  CTaskManager* tasks = stg::GetGameTaskManager();
  return tasks != nullptr && tasks->GetTask(kPauseTaskId) != nullptr;
}

// The stored pointer may be stale, so it is only compared with the player found now and never
// dereferenced here. Callers have to expect null.
CSTGPlayerBase* CSTGSystem::GetPlayer() const { return player_ != nullptr && stg::FindPlayer() == player_ ? player_ : nullptr; }
