/*
 * Gives a stage scene surroundings it can run in without the real application. SetUp builds the
 * clock, input, drawing helpers and services, then fills the global creator table with lambdas
 * that log their call and return probe tasks. AddScene puts a scene into the services' task list,
 * Frame drives that list, and Lines reads the shared log back by prefix. TearDown undoes the
 * global installs, because the creator lambdas capture the fixture and must not outlive it.
 */
#include "tests/stage/stage_world.h"

#include <map>
#include <utility>

#include "framework/app/game_app_base.h"

namespace stagetest {

namespace {

// The factory's layers of the ids a stage asks for.
const std::map<int32_t, std::pair<int32_t, int32_t>> kLayers = {
    {1007, {2, 2}}, {1008, {3, 4}}, {1010, {5, 5}}, {1011, {3, 3}}, {1013, {4, 3}}, {1015, {3, 5}}, {1016, {3, 6}}};

// The start-up keys: id, DIK code.
const std::pair<int32_t, int32_t> kVirtualKeys[] = {{0, 0xCB}, {1, 0xCD}, {2, 0xC8}, {3, 0xD0}, {4, 0x1E},
                                                    {5, 0x2C}, {6, 0x1F}, {7, 0x2D}, {10, 0x2D}, {8, 0x2C},
                                                    {9, 0x2A}, {11, 0x1D}, {12, 0x01}, {13, 0x2E}};

}  // namespace

// Picks a creator from the global table at call time, so a creator a test swaps after SetUp is
// used. Ids outside the switch give 0.
int32_t TestServices::AddTaskById(int32_t id) {
  const stg::TaskCreators& c = stg::GetTaskCreators();
  const stg::TaskCreator* creator = nullptr;
  switch (id) {
    case 1007: creator = &c.enemyManager; break;
    case 1008: creator = &c.shotManager; break;
    case 1010: creator = &c.hitManager; break;
    case 1011: creator = &c.effectManager; break;
    case 1013: creator = &c.itemManager; break;
    default: return 0;
  }
  // An empty or null-returning creator also answers 0 and leaves the list unchanged.
  if (!*creator) return 0;
  CTaskWorkSpace* task = (*creator)();
  if (task == nullptr) return 0;
  // at() throws for an unknown id, so each case of the switch needs a row in kLayers; 1008, for
  // example, is filed under layers 3 and 4.
  auto layers = kLayers.at(id);
  return tasks.AddTask(task, id, layers.first, layers.second);
}

void StageWorld::SetUp() {
  GraphicsTest::SetUp();
  dir_ = std::make_unique<testsupport::ProgramDirectory>();
  previousClock_ = platform::InstallClock(&clock_);
  auto keys = std::make_unique<HeldKeys>();
  // The raw pointer is taken before the backend moves into the input. It is usable only until
  // TearDown resets input_.
  keys_ = keys.get();
  input_ = std::make_unique<CDirectInput>(nullptr, std::move(keys));
  // Ids 5 and 8 share 0x2C, and 7 and 10 share 0x2D, so one held code drives two virtual keys.
  for (auto [id, code] : kVirtualKeys) input_->AddVirtualKey(id, code, 0, -1);
  text_ = std::make_unique<CTextRenderer>(graphics_);
  camera_ = std::make_unique<CCamera>(graphics_);
  fps_ = std::make_unique<CFpsController>();
  fps_->SetFps(60);
  services_ = std::make_unique<TestServices>(&log_);
  stg::InstallSystemServices(services_.get());

  stg::TaskCreators& c = stg::GetTaskCreators();
  // The name is captured by value, since the returned creator runs long after this call.
  auto probe = [this](const std::string& name) {
    return [this, name]() -> CTaskWorkSpace* {
      log_.push_back("create " + name);
      return new ProbeTask(name, &log_);
    };
  };
  c.enemyManager = [this]() -> CTaskWorkSpace* {
    log_.push_back("create enemies");
    return new ProbeEnemyManager(&log_);
  };
  c.shotManager = [this]() -> CTaskWorkSpace* {
    log_.push_back("create shots");
    return new ProbeShotManager(&log_);
  };
  c.effectManager = [this]() -> CTaskWorkSpace* {
    log_.push_back("create fx");
    return new ProbeEffectManager(&log_);
  };
  c.hitManager = probe("hit");
  c.itemManager = probe("items");
  c.pause = probe("pause");
  c.scriptBackground = probe("scriptBackground");
  c.defaultBackground = probe("defaultBackground");
  c.iceMountainBackground = probe("iceMountain");
  c.userBackground = [this](const std::string& image, float x, float y) -> CTaskWorkSpace* {
    log_.push_back("create user " + image + " " + std::to_string(x) + " " + std::to_string(y));
    return new ProbeTask("userBackground", &log_);
  };
  c.stageScript = [this](const std::string& path) {
    log_.push_back("create stage " + path);
    // What a stage script's "Initialize" could draw.
    stageScriptDraws_.clear();
    // These draws advance the application's generator, so their values show where in its sequence
    // the script was created.
    for (int i = 0; i < 3; ++i) stageScriptDraws_.push_back(GetGameApp()->GetRandReal(0, 1000));
    return stg::StageScriptTask{new ProbeTask("stage", &log_), stageScriptHasBackground_};
  };
  c.builtinPlayer = [this](int32_t type) -> CTaskWorkSpace* {
    log_.push_back("create player " + std::to_string(type));
    return new ProbePlayer(&log_);
  };
  c.playerScript = [this](const std::string& path) -> CTaskWorkSpace* {
    log_.push_back("create playerScript " + path);
    return new ProbePlayer(&log_, path);
  };
}

void StageWorld::TearDown() {
  // Tasks die first, while the services and log_ they write to still exist.
  services_->tasks.DeleteAllTasks();
  stg::InstallSystemServices(nullptr);
  stg::ResetTaskCreators();
  services_.reset();
  fps_.reset();
  camera_.reset();
  text_.reset();
  input_.reset();
  platform::InstallClock(previousClock_);
  dir_.reset();
}

CSTGSystem* StageWorld::AddScene(int32_t playerType) {
  auto* scene = new CSTGSystem();
  services_->tasks.AddTask(scene, CSTGSystem::kTaskId, 0, 7);
  scene->SetStageSlots({1, 0, 0, 0, 0, 0, 0});
  CPlayerSelectInfo select;
  select.builtInType = playerType;
  select.playerFile = playerType == -1 ? ".\\player.txt" : "SERAN";
  scene->SetPlayerSelectInfo(select);
  return scene;
}

void StageWorld::Frame() {
  input_->Update();
  services_->tasks.WorkAll();
  services_->tasks.PostFrame();
}

// An empty prefix returns the whole log.
std::vector<std::string> StageWorld::Lines(const std::string& prefix) const {
  std::vector<std::string> out;
  for (const std::string& line : log_)
    if (line.compare(0, prefix.size(), prefix) == 0) out.push_back(line);
  return out;
}

}  // namespace stagetest
