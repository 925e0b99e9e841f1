#include "stg/stage/stg_system.h"

#include <algorithm>
#include <optional>

#include "framework/app/game_app_base.h"
#include "framework/audio/direct_sound.h"
#include "framework/file/string_util.h"
#include "framework/graphics/auto_fps_controller.h"
#include "framework/graphics/camera.h"
#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/fps_controller.h"
#include "framework/graphics/pacer_reset.h"
#include "framework/graphics/pacing_mode.h"
#include "framework/graphics/text_renderer.h"
#include "framework/graphics/texture_manager.h"
#include "framework/task/task_ids.h"
#include "framework/task/task_manager.h"
#include "framework/input/direct_input.h"
#include "platform/codepage.h"
#include "platform/message_box.h"
#include "stg/builtin_images.h"
#include "stg/debug/debug_window.h"
#include "stg/player/find_player.h"
#include "stg/player/player_base.h"
#include "stg/stage/scene_managers.h"
#include "stg/stage/retry_teardown.h"
#include "stg/stage/start_fade_in.h"
#include "stg/stage/system_services.h"
#include "stg/stage/task_creators.h"

namespace {

CSTGSystem* g_stageSystem = nullptr;
StageDebugWindowCreator g_debugWindowCreator = nullptr;

constexpr int32_t kPauseKey = 12;
constexpr int32_t kBackspace = 0x0E;

const char* const kLabels[] = {"HiScore", "Score", "Graze", "Point", "Player", "Bomb"};

bool HasTask(int32_t id) {
  CTaskManager* tasks = stg::GetGameTaskManager();
  return tasks != nullptr && tasks->GetTask(id) != nullptr;
}

}  // namespace

CSTGSystem* GetSTGSystem() { return g_stageSystem; }

namespace stg {

bool InRetryTeardown() { return g_stageSystem != nullptr && g_stageSystem->retryTeardownFlag != 0; }

}  // namespace stg

std::shared_ptr<script::type_registry> PlayTypeRegistry() {
  if (g_stageSystem != nullptr) return g_stageSystem->GetTypeRegistry();
  return std::make_shared<script::type_registry>();
}

void SetStageDebugWindowCreator(StageDebugWindowCreator creator) { g_debugWindowCreator = creator; }

void CSTGSystem::BackGroundSetting::Set(int32_t newKind, const std::string& path, float a, float b) {
  kind = newKind;
  imagePath = path;
  speedX = a;
  speedY = b;
  defaultBackgroundFlag = 0;
}

void CSTGSystem::BackGroundSetting::Create(bool scriptHasBackground) {
  const stg::TaskCreators& creators = stg::GetTaskCreators();
  CTaskWorkSpace* task = nullptr;
  if (scriptHasBackground) {
    if (creators.scriptBackground) task = creators.scriptBackground();
  } else if (kind == 0) {
    if (creators.defaultBackground) task = creators.defaultBackground();
    defaultBackgroundFlag = 1;
  } else if (kind == 1) {
    if (creators.iceMountainBackground) task = creators.iceMountainBackground();
  } else if (kind == 256) {
    if (creators.userBackground) task = creators.userBackground(imagePath, speedX, speedY);
  }
  if (task == nullptr) return;
  if (CTaskManager* tasks = stg::GetGameTaskManager()) {
    tasks->AddTask(task, kStageBackgroundTaskId, 3, 0);
  } else {
    delete task;
  }
}

CSTGSystem::CSTGSystem() {
  g_stageSystem = this;
  if (CDirectGraphics* graphics = GetDirectGraphics()) {
    if (CCamera* camera = graphics->GetCamera()) {
      camera->SetFocus(0, 0, 0);
      camera->SetPosition(800, 90, 45);
    }
  }
  LoadOwnTexture(stg::kFrameImage);
  LoadOwnTexture(stg::kMagicCircleImage);
  CTextRenderer* text = GetTextRenderer();
  if (text != nullptr) text->SetColor(1, 64, 64, 64, 255, 255, 255);
  for (const char* label : kLabels) AdoptText(label, label, 24, 0);
  if (text != nullptr) text->SetColor(1, 64, 64, 255, 255, 255, 255);
}

CSTGSystem::~CSTGSystem() {
  if (stg::ShotManagerTask* shots = stg::GetShotManagerTask()) shots->DeleteAllShots();
  if (stg::EnemyManagerTask* enemies = stg::GetEnemyManagerTask()) enemies->DeleteAllEnemy();
  if (g_stageSystem == this) g_stageSystem = nullptr;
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
  if (!bgmPath_.empty()) {
    if (CDirectSound* sound = GetDirectSound()) sound->Delete(bgmPath_);
  }
  if (app != nullptr && !playerSelect_.packFile.empty()) app->RemovePackFile(playerSelect_.packFile);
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
  if (textures != nullptr && textures->LoadTexture(name, 0xFF000000, 21) == 1) ownTextures_.push_back(name);
}

void CSTGSystem::AdoptText(const std::string& name, const std::string& text, int32_t size, int32_t bold) {
  CTextRenderer* renderer = GetTextRenderer();
  CTextureManager* textures = GetTextureManager();
  if (renderer == nullptr || textures == nullptr) return;
  std::unique_ptr<CTexture> texture = renderer->RenderToTexture(text, size, 0, bold, 0, 0);
  if (texture != nullptr && textures->AddTexture(name, texture) == 1) ownTextures_.push_back(name);
}

void CSTGSystem::SetClip(int32_t mode) {
  CDirectGraphics* graphics = GetDirectGraphics();
  if (graphics == nullptr) return;
  if (mode == 0) {
    graphics->SetViewport(fieldLeft, fieldTop, fieldWidth, fieldHeight);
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
  AdoptText("PlayLevel", text, 20, 1);
  if (renderer != nullptr) renderer->SetColor(1, 64, 64, 255, 255, 255, 255);
}

void CSTGSystem::SetExpertEx(int32_t allowed, int32_t continues, int32_t lives) {
  debugKeysAllowed = allowed;
  allowedContinues = continues;
  startingLives = lives;
}

void CSTGSystem::SetReplayIdText(const std::string& scriptPath, const std::string& title) {
  replayId_ = MakeReplayId(scriptPath, title);
}

void CSTGSystem::RaiseError(const std::string& text, const std::string& caption) {
  fatalErrorFlag = 1;
  platform::ShowMessageBox(platform::SystemToUtf8(caption), platform::SystemToUtf8(text), platform::MB_OK);
}

void CSTGSystem::ClearByteCodeCache() {
  std::optional<std::string> keep;
  if (CTaskManager* tasks = stg::GetGameTaskManager()) {
    if (auto* player = dynamic_cast<CSTGPlayerBase*>(tasks->GetTask(kPlayerTaskId))) {
      std::string file = player->GetScriptCachePath();
      if (!file.empty()) keep = file;
    }
  }
  for (const std::string& path : cache_.ClearExcept(keep)) {
    if (debugWindow_ != nullptr) debugWindow_->RemoveScript(path);
  }
}

void CSTGSystem::AddLoadedResource(int32_t kind, const std::string& path) {
  loadedResources_.Add(kind, path);
  if (debugWindow_ != nullptr) debugWindow_->AddResource(kind, path);
}

void CSTGSystem::OpenDebugWindow() {
  if (debugWindow_ != nullptr) {
    debugWindow_->Show();
    return;
  }
  debugWindow_ = g_debugWindowCreator != nullptr ? g_debugWindowCreator() : MakeGameDebugWindow();
}

void CSTGSystem::DebugSetInfo(int64_t row, const std::string& key, const std::string& text) {
  if (debugWindow_ != nullptr) debugWindow_->SetInfo(row, key, text);
}

void CSTGSystem::DebugSetInfoNumber(int64_t row, const std::string& key, double value) {
  if (debugWindow_ != nullptr) debugWindow_->SetInfoNumber(row, key, value);
}

void CSTGSystem::DebugLog(const std::string& line) {
  if (debugWindow_ != nullptr) debugWindow_->WriteLog(line);
}

void CSTGSystem::DebugRemoveResource(int32_t kind, const std::string& path) {
  if (debugWindow_ != nullptr) debugWindow_->RemoveResource(kind, path);
}

StageRecord* CSTGSystem::CurrentRecord() {
  if (stageIndex < 0 || stageIndex >= kStageSlots) return nullptr;
  return &stageRecords_[stageIndex];
}

void CSTGSystem::Work() {
  if (fatalErrorFlag == 1) {
    if (stg::SystemServices* services = stg::GetSystemServices()) services->ReturnToMenu(1);
    return;
  }
  if (score_.rateSystem == 0) score_.rate = 1.0f;
  if (!HasTask(kPauseTaskId)) {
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
    if (every < 1) every = 1;
    if (stageFrameCounter % every == 0) fpsSamples.push_back(sample);
    ++stageFrameCounter;
  }
  if (score_.normPoint > 9999) score_.normPoint = 9999;
  ++sceneFrameCounter;
}

CSTGPlayerBase* CSTGSystem::GetPlayer() const { return player_ != nullptr && stg::FindPlayer() == player_ ? player_ : nullptr; }

void CSTGSystem::PostFrame() {
  CTaskManager* tasks = stg::GetGameTaskManager();
  CDirectInput* input = GetDirectInput();
  bool paused = HasTask(kPauseTaskId);
  if (!paused) ++pauseTick;
  if (pauseTick > 30 && !paused && input != nullptr && input->GetVirtualKeyState(kPauseKey) == KEY_PULL) {
    const stg::TaskCreator& pause = stg::GetTaskCreators().pause;
    if (pause && tasks != nullptr) {
      if (CTaskWorkSpace* task = pause()) tasks->AddTask(task, kPauseTaskId, 7, 7);
    }
    pauseTick = 0;
  }
  if (playbackFlag == 1) return;
  bool backspace = input != nullptr && input->GetKeyboardKeyState(kBackspace) == KEY_PULL && pauseTick > 10;
  if (retryRequest == 1 || backspace) Retry();
}

void CSTGSystem::Retry() {
  retryRequest = 1;
  retryTeardownFlag = 1;
  stageRecords_ = {};
  if (debugWindow_ != nullptr) debugWindow_->ClearResourceLists();
  stg::EmptyPlayManagers();
  ClearAllByteCodeCache();
  if (CTaskManager* tasks = stg::GetGameTaskManager()) tasks->DeleteTask(kPlayerTaskId);
  player_ = nullptr;
  BeginReplayRecord();
  score_.normPoint = -1;
  stageIndex = 0;
  score_.score = 0;
  score_.rate = 1.0f;
  score_.maximumRate = 10.0f;
  score_.graze = 0;
  score_.point = 0;
  StartStage();
  stg::AddFadeInOfRetry();
  missCount = 0;
  bombCount = 0;
  retryRequest = 0;
  pathList_.SetCurrentStep(0);
  pathList_.SetCurrentGroup(0);
  pauseTick = 0;
  usedDebugKeyFlag = 0;
  ResetPacers();
}
