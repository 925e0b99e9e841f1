/*
 * Plays the application frame by frame inside a test and exposes what happened as snapshots and
 * hashes. The constructor prepares the program directory, message box hook and input before it
 * initialises the application, and the destructor undoes this in the opposite sense. Step is the
 * one place that advances the program: it feeds the scripted keys for the current frame number,
 * runs a turn and stores a hash when logic ran. StartPlay builds on Step by planting a task that
 * starts the game from within a frame. GetState and the hashes read the live managers without
 * changing them, skipping those that do not exist at that moment.
 */
#include "tests/support/headless_driver.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "framework/app/mersenne_twister.h"
#include "framework/graphics/direct_graphics.h"
#include "front/game_task_manager.h"
#include "stg/effect/effect_manager.h"
#include "stg/enemy/enemy_manager.h"
#include "stg/item/item_manager.h"
#include "stg/player/player_base.h"
#include "stg/shot/shot_base.h"
#include "stg/shot/task_shot.h"
#include "stg/stage/stg_system.h"
#include "platform/message_box.h"
#include "platform/program_directory.h"
#include "platform/work_watchdog.h"
#include "tests/support/sanitized_build.h"

namespace testsupport {

namespace {

constexpr int32_t kStarterTask = 7;

// The one-shot starter: runs the game start in its Work, as the detail panel does, then deletes
// itself as its very last action.
class StarterTask : public CTaskWorkSpace {
 public:
  // The two pointers refer to locals of StartPlay, which steps the program until the done flag is
  // set.
  StarterTask(std::function<bool()> start, bool* result, bool* done)
      : start_(std::move(start)), result_(result), done_(done) {}
  void Work() override {
    *result_ = start_();
    *done_ = true;
    // The result and flag are written before this, since deleting the task may end the life of the
    // members they are reached through.
    if (CTTaskManager* tasks = GetGameTaskManager()) tasks->DeleteTask(kStarterTask);
  }

 private:
  std::function<bool()> start_;
  bool* result_;
  bool* done_;
};

// The 64-bit FNV-1a hash. Each byte is mixed into the running value, so the order of the Add calls
// matters as much as the values.
class Fnv1a {
 public:
  void Add(const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) {
      hash_ ^= p[i];
      hash_ *= 0x100000001B3ULL;
    }
  }
  // Hashes the object's raw bytes, so it suits plain numbers: a struct's padding or a pointer
  // would make equal states differ. Floats compare by bits, which makes 0.0 and -0.0 different.
  template <typename T>
  void Add(const T& value) {
    Add(&value, sizeof value);
  }
  uint64_t Value() const { return hash_; }

 private:
  uint64_t hash_ = 0xCBF29CE484222325ULL;
};

// Falls back to the current directory when the environment variable is not set.
std::string BuiltInPack() {
  const char* binary = std::getenv("SORVANE_BINARY_DIR");
  std::filesystem::path path = std::filesystem::path(binary ? binary : ".") / "game" / "sorvan.dat";
  return ReadFileBytes(path);
}

}  // namespace

HeadlessDriver::HeadlessDriver() : HeadlessDriver(Options{}) {}

// The old directory is saved in the initialiser list, before the body replaces it. The fake clock
// is a member declared ahead of app_, so it is already installed when the application is created
// and is removed after the application is gone.
HeadlessDriver::HeadlessDriver(Options options) : savedDirectory_(platform::NativeApplicationDirectory()) {
  if (options.withBuiltInPack) dir_.Write("sorvan.dat", BuiltInPack());
  for (const auto& [path, bytes] : options.files) dir_.Write(path, bytes);
  platform::SetNativeApplicationDirectory(dir_.path().string());
  // The hook captures this driver, so it must not outlive it; the destructor clears it. Answering
  // at once keeps a box from blocking the test.
  platform::SetMessageBoxHook([this](std::string_view caption, std::string_view text, unsigned) {
    boxes_.emplace_back(std::string(caption), std::string(text));
    return platform::IDOK;
  });
  app_ = std::make_unique<CTALVERNApp>();
  auto input = std::make_unique<ScriptedInput>();
  input->pads.resize(options.pads);
  input->readable.assign(options.pads, true);
  // Taken before ownership moves to the application. The pointer is therefore good only as long as
  // the application keeps this backend.
  input_ = input.get();
  app_->SetInputBackend(std::move(input));
  if (options.beforeStart) options.beforeStart(*app_);
  app_->Init(nullptr);
  started_ = app_->Initialize() == 1;
  // Done after Initialize and guarded, as there may be no watchdog to adjust.
  if (platform::WorkWatchdog* watchdog = platform::GetWorkWatchdog()) watchdog->SetSlowdownForTesting(kBuildSlowdown);
  if (!started_) {
    // As the run loop does: a failed Initialize goes straight to Finalize.
    app_->Finalize();
    ended_ = true;
  }
}

HeadlessDriver::~HeadlessDriver() {
  // The application goes first so that boxes shown and files touched while it finalises still meet
  // the hook and the test's directory.
  app_.reset();  // finalises: the tasks, then every singleton in reverse order
  platform::SetMessageBoxHook({});
  platform::SetNativeApplicationDirectory(savedDirectory_);
}

// The mask keeps the key inside the 256 entries of down_: 0x148 becomes 0x48.
void HeadlessDriver::Press(int32_t key, int32_t frame) { events_[frame].emplace_back(key & 0xFF, true); }
void HeadlessDriver::Release(int32_t key, int32_t frame) { events_[frame].emplace_back(key & 0xFF, false); }
// The release falls on the first frame after the run: Hold(key, 10, 3) shows the key down in
// frames 10, 11 and 12 and up in 13. With a length of 0 both events land in one frame, and the
// later one, the release, wins.
void HeadlessDriver::Hold(int32_t key, int32_t fromFrame, int32_t frames) {
  Press(key, fromFrame);
  Release(key, fromFrame + frames);
}

// Events are looked up by exact frame number, so one scheduled for a frame already passed has no
// effect. Erasing them is harmless when the same frame is fed again, because down_ keeps their
// outcome.
void HeadlessDriver::FeedKeys(int32_t frame) {
  if (auto it = events_.find(frame); it != events_.end()) {
    for (const auto& [key, down] : it->second) down_[key] = down;
    events_.erase(it);
  }
  // DirectInput marks a key as down by the high bit of its byte.
  for (int k = 0; k < 256; ++k) input_->keys[k] = down_[k] ? 0x80 : 0;
  // Laid over the scripted keys without touching down_, so dropping the held set brings back
  // exactly what Press and Release left.
  for (int32_t key : held_) input_->keys[key & 0xFF] = 0x80;
}

// Returns fewer than asked only when the program ends. Turns that run no frame are repeated and
// not counted.
int32_t HeadlessDriver::Step(int32_t frames) {
  int32_t ran = 0;
  while (ran < frames && !ended_) {
    app_->SetActive(1);
    // framesRun_ moves on only with a counted frame, so a turn that runs none sees the same keys
    // again and no scripted press is lost.
    FeedKeys(framesRun_);
    const int32_t logicBefore = app_->GetLogicFrameCount();
    const CGameAppBase::TurnResult turn = app_->RunTurn();
    if (turn == CGameAppBase::TurnResult::kEnd || app_->IsRunning() == 0) ended_ = true;
    // A turn that ends the program is counted too if its logic ran, which the change in the logic
    // counter reveals.
    if (turn == CGameAppBase::TurnResult::kFrame || (ended_ && app_->GetLogicFrameCount() != logicBefore)) {
      ++ran;
      ++framesRun_;
    }
    // Tied to logic, not to counted frames: a frame whose logic was skipped adds no hash, so
    // LogicHashes can be shorter than FramesRun.
    if (app_->GetLogicFrameCount() != logicBefore) hashes_.push_back(StateHash());
  }
  return ran;
}

bool HeadlessDriver::StartPlay(std::function<bool()> start) {
  CTTaskManager* tasks = app_->GetTaskManager();
  if (tasks == nullptr) return false;
  tasks->ClearTasks(0);
  // Both start false, so a program that ends before the starter works makes StartPlay answer
  // false.
  bool result = false, done = false;
  tasks->AddTask(new StarterTask(std::move(start), &result, &done), kStarterTask, 7, 3);
  // The starter works in the next frame whose logic runs (a slow-down may skip some).
  for (int32_t guard = 0; !done && !ended_ && guard < 64; ++guard) Step(1);
  return result;
}

bool HeadlessDriver::StartPlay(const GameStartRequest& request) {
  // The request is captured by value because the start runs later, inside a frame.
  return StartPlay([request] { return StartGame(request); });
}

// Copies values out of the live objects, so a snapshot stays usable after the play or the driver
// has gone. A missing scene or player leaves its optional empty, and a missing manager leaves its
// id list empty.
HeadlessDriver::State HeadlessDriver::GetState() const {
  State state;
  state.frame = app_->GetFrameCounter();
  if (CTTaskManager* tasks = app_->GetTaskManager()) {
    for (const CTaskWorkSpace* task : tasks->GetTaskList()) {
      if (task == nullptr) continue;
      state.tasks.push_back({task->GetTaskId(), task->GetWorkLayer(), task->GetRenderLayer(), task->GetWorkCounter(),
                             task->GetRenderCounter(), task->GetTaskParam()});
    }
  }
  if (const CSTGSystem* scene = GetSTGSystem()) {
    const StageScore& score = scene->GetScore();
    SceneState s;
    s.score = score.score;
    s.graze = score.graze;
    s.point = score.point;
    s.normPoint = score.normPoint;
    s.rate = score.rate;
    s.maximumRate = score.maximumRate;
    s.missCount = scene->missCount;
    s.missInSpell = scene->missInSpell;
    s.bombCount = scene->bombCount;
    s.bombInSpell = scene->bombInSpell;
    s.recordingFlag = scene->recordingFlag;
    s.playbackFlag = scene->playbackFlag;
    s.fieldViewportFlag = scene->fieldViewportFlag;
    s.fatalErrorFlag = scene->fatalErrorFlag;
    s.clearedFlag = scene->clearedFlag;
    s.stageIndex = scene->stageIndex;
    s.stageFrameCounter = scene->stageFrameCounter;
    for (const StageRecord& record : scene->GetStageRecords()) s.presentStageRecords += record.present == 1 ? 1 : 0;
    state.scene = s;
    // The player is read through the scene, so a state without a scene has no player either.
    if (const CSTGPlayerBase* player = scene->GetPlayer())
      state.player = PlayerState{player->x, player->y, player->state, player->lives, player->bombs};
  }
  if (const CSTGTaskEnemy* enemies = GetSTGTaskEnemy()) {
    // Empty slots are skipped, so positions in enemyIds are not slot numbers.
    for (int32_t slot = 0; slot < CSTGTaskEnemy::kSlotCount; ++slot)
      if (const CSTGEnemyBase* enemy = enemies->EnemyAt(slot)) state.enemyIds.push_back(enemy->GetId());
  }
  if (const CSTGTaskShot* shots = GetShotManager())
    shots->ForEachShot([&state](const CSTGShotBase& shot) { state.shotIds.push_back(shot.id); });
  if (const CSTGTaskEffect* effects = GetSTGTaskEffect())
    effects->ForEachEffect([&state](const CSTGEffectBase& effect) { state.effectIds.push_back(effect.GetEffectId()); });
  state.boxes = boxes_;
  std::error_code error;
  // The error code forms stop the walk on a failure instead of throwing.
  for (auto it = std::filesystem::recursive_directory_iterator(dir_.path(), error);
       it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    if (it->is_regular_file(error)) state.files.push_back(std::filesystem::relative(it->path(), dir_.path()).generic_string());
  }
  // Directory iteration has no defined order; sorting lets tests compare the lists directly.
  std::sort(state.files.begin(), state.files.end());
  return state;
}

std::vector<uint32_t> HeadlessDriver::ReadPicture() const {
  std::vector<uint32_t> pixels;
  if (CDirectGraphics* graphics = GetDirectGraphics()) graphics->GetDevice()->ReadPixels(nullptr, 0, 0, 640, 480, &pixels);
  return pixels;
}

uint64_t HeadlessDriver::StateHash() const { return Hash(true); }

uint64_t HeadlessDriver::PlayHash() const { return Hash(false); }

// Two runs give equal hashes only if the same fields are added in the same order, so a field added
// or moved here changes every stored hash. The flag chooses between the whole scene and the form
// that a replay can reproduce.
uint64_t HeadlessDriver::Hash(bool wholeScene) const {
  Fnv1a hash;
  const CMersenneTwister& logic = app_->GetRandGenerator();
  hash.Add(logic.GetState().data(), logic.GetState().size() * sizeof(uint32_t));
  // The index counts as well as the array: the same array read from another position yields
  // different numbers next.
  hash.Add(logic.GetIndex());
  if (CTTaskManager* tasks = app_->GetTaskManager()) {
    std::vector<const CTaskWorkSpace*> listed;
    for (const CTaskWorkSpace* task : tasks->GetTaskList())
      if (task != nullptr) listed.push_back(task);
    if (!wholeScene) {
      // The sort is stable, so tasks sharing an id keep their list order.
      std::stable_sort(listed.begin(), listed.end(),
                       [](const CTaskWorkSpace* a, const CTaskWorkSpace* b) { return a->GetTaskId() < b->GetTaskId(); });
    }
    for (const CTaskWorkSpace* task : listed) {
      hash.Add(task->GetTaskId());
      hash.Add(task->GetWorkCounter());
      hash.Add(task->GetRenderCounter());
      hash.Add(task->GetTaskParam());
    }
  }
  if (const CSTGSystem* scene = GetSTGSystem()) {
    const CMersenneTwister& scripts = scene->GetScriptRandom();
    hash.Add(scripts.GetState().data(), scripts.GetState().size() * sizeof(uint32_t));
    hash.Add(scripts.GetIndex());
    const StageScore& score = scene->GetScore();
    hash.Add(score.score);
    hash.Add(score.graze);
    hash.Add(score.point);
    hash.Add(score.normPoint);
    hash.Add(score.rate);
    hash.Add(score.maximumRate);
    for (int32_t value : {scene->missCount, scene->missInSpell, scene->bombCount, scene->bombInSpell,
                          scene->stageFrameCounter, scene->stageIndex}) {
      hash.Add(value);
    }
    // Left out of PlayHash, where a restart within the scene would make the count differ from the
    // replay's.
    if (wholeScene) hash.Add(scene->sceneFrameCounter);
    if (const CSTGPlayerBase* player = scene->GetPlayer()) {
      hash.Add(player->x);
      hash.Add(player->y);
      hash.Add(player->state);
      hash.Add(player->lives);
      hash.Add(player->bombs);
      hash.Add(player->invincibility);
    }
  }
  if (const CSTGTaskEnemy* enemies = GetSTGTaskEnemy()) {
    for (int32_t slot = 0; slot < CSTGTaskEnemy::kSlotCount; ++slot) {
      const CSTGEnemyBase* enemy = enemies->EnemyAt(slot);
      if (enemy == nullptr) continue;
      // Hashing the slot tells apart the same enemies placed in different slots, which the
      // skipping of empty ones would otherwise hide.
      hash.Add(slot);
      hash.Add(enemy->GetId());
      hash.Add(enemy->x);
      hash.Add(enemy->y);
      hash.Add(enemy->speed);
      hash.Add(enemy->angle);
      hash.Add(enemy->life);
      hash.Add(enemy->moveMode);
      hash.Add(enemy->frameCounter);
      hash.Add(enemy->timer);
      hash.Add(enemy->invincibility);
    }
    // Shows a difference in how many ids were handed out even when no enemy is left alive.
    hash.Add(enemies->GetNextId());
  }
  if (const CSTGTaskShot* shots = GetShotManager()) {
    // Visits shots in list order without sorting, so the same shots in another order give another
    // hash.
    shots->ForEachShot([&hash](const CSTGShotBase& shot) {
      hash.Add(shot.id);
      hash.Add(shot.x);
      hash.Add(shot.y);
      hash.Add(shot.speed);
      hash.Add(shot.angle);
      hash.Add(shot.life);
      hash.Add(shot.frameCounter);
      hash.Add(shot.delay);
      hash.Add(shot.dying);
    });
  }
  if (const CSTGItemManager* items = GetItemManager()) {
    items->ForEachItem([&hash](const CSTGItemBase& item) {
      hash.Add(item.id);
      hash.Add(item.kind);
      hash.Add(item.x);
      hash.Add(item.y);
      hash.Add(item.speed);
      hash.Add(item.angle);
      hash.Add(item.age);
      hash.Add(item.fadeTime);
      hash.Add(item.value);
      hash.Add(item.collecting);
      hash.Add(item.collected);
    });
  }
  if (const CSTGTaskEffect* effects = GetSTGTaskEffect()) {
    effects->ForEachEffect([&hash](const CSTGEffectBase& effect) {
      hash.Add(effect.GetEffectId());
      hash.Add(effect.x);
      hash.Add(effect.y);
      hash.Add(effect.frameCounter);
      hash.Add(effect.GetWorkLayer());
      hash.Add(effect.GetRenderLayer());
    });
  }
  return hash.Value();
}

}  // namespace testsupport
