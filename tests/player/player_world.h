#pragma once
// A stage for the player tests: the enemy world (seeded generator, fake services logging sounds,
// slow-downs and returns), services that also log and perform AddTaskById, a stage scene, the effect
// and shot managers, the collision registry, an input object on scripted keys, and a probe player as
// task 1006 that logs its bombs.
#include <algorithm>
#include <memory>
#include <string>

#include "framework/input/direct_input.h"
#include "stg/effect/border_effect.h"
#include "stg/effect/effect_manager.h"
#include "stg/hit/task_hit.h"
#include "stg/player/player_base.h"
#include "stg/shot/task_shot.h"
#include "stg/stage/stg_system.h"
#include "tests/enemy/enemy_world.h"
#include "tests/support/scripted_input.h"

namespace playertest {

// Scan codes the virtual keys are bound to here.
constexpr int32_t kDikLeft = 0xCB, kDikRight = 0xCD, kDikUp = 0xC8, kDikDown = 0xD0;
constexpr int32_t kDikZ = 0x2C, kDikShift = 0x2A, kDikX = 0x2D;
constexpr int32_t kDikI = 0x17, kDikU = 0x16, kDikF = 0x21;

// A player that moves like a built-in type and logs its bombs.
struct ProbePlayer : CSTGPlayerBase {
  explicit ProbePlayer(enemytest::Log* log) : log(log) {
    fastSpeed = 4.0f;
    slowSpeed = 1.6f;
    initialBombs = 3;
    bombs = 3.0f;
  }
  void UpdateNormal() override {
    CSTGPlayerBase::UpdateNormal();
    Move();
    if (GetDirectInput()->GetVirtualKeyState(kKeyBomb) == KEY_PUSH && bombs >= 1.0f) UseBomb();
  }
  void SpellA() override { log->push_back("spellA"); }
  void SpellB() override { log->push_back("spellB"); }
  enemytest::Log* log;
};

// The border: breaks once.
struct ProbeBorder : stg::BorderEffect {
  bool IsBroken() const override { return broken; }
  void Break() override { broken = true; }
  bool broken = false;
};

// A boss whose last spell the test switches.
struct ProbeBoss : enemytest::ProbeEnemy {
  ProbeBoss(enemytest::Log* log) : ProbeEnemy("boss", log) {}
  bool IsLastSpell() const override { return lastSpell; }
  bool lastSpell = false;
};

struct PlayerServices : enemytest::FakeServices {
  explicit PlayerServices(enemytest::Log* log) : FakeServices(log), log(log) {}
  // The continue menu's entry: a plain task under the asked id, work 3, render 5.
  int32_t AddTaskById(int32_t id) override {
    log->push_back("addTask " + std::to_string(id));
    return tasks.AddTask(new CTaskWorkSpace(), id, 3, 5);
  }
  enemytest::Log* log;
};

class PlayerWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::make_unique<testsupport::ProgramDirectory>();
    dir_->app().SeedStageRand(1234);
    services_ = std::make_unique<PlayerServices>(&log_);
    stg::InstallSystemServices(services_.get());
    auto backend = std::make_unique<testsupport::ScriptedInput>();
    keys_ = backend.get();
    input_ = std::make_unique<CDirectInput>(nullptr, std::move(backend));
    const int32_t bindings[][2] = {{0, kDikLeft}, {1, kDikRight}, {2, kDikUp},    {3, kDikDown},
                                   {8, kDikZ},    {9, kDikShift}, {10, kDikX}};
    for (const auto& b : bindings) input_->AddVirtualKey(b[0], b[1], -1, -1);
    scene_ = std::make_unique<CSTGSystem>();
    scene_->startingLives = 3;
    enemies_ = std::make_unique<CSTGTaskEnemy>();
    effects_ = std::make_unique<CSTGTaskEffect>();
    shots_ = new CSTGTaskShot();
    services_->tasks.AddTask(shots_, CSTGTaskShot::kTaskId, 3, 4);
    hit_ = std::make_unique<CSTGTaskHit>();
    player_ = new ProbePlayer(&log_);
    services_->tasks.AddTask(player_, CSTGPlayerBase::kTaskId, 1, 3);
    player_->ResetPosition();
  }
  void TearDown() override {
    hit_.reset();
    effects_.reset();
    services_->tasks.DeleteAllTasks();
    enemies_.reset();
    scene_.reset();
    input_.reset();
    stg::InstallSystemServices(nullptr);
    services_.reset();
    dir_.reset();
  }

  // Holds (or releases) the keys for the frames that follow.
  void Hold(int32_t code, bool down = true) { keys_->keys[code] = down ? 0x80 : 0; }
  // One frame: input, the player's work, the collision pass, the records cleared.
  void Frame() {
    input_->Update();
    player_->Work();
    hit_->Work();
    hit_->ClearRecords();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // An enemy bullet of radius 5 on the player's centre, registered for the next pass.
  void BulletOnPlayer() { hit_->AddShotCircle(player_->x, player_->y, 5.0f, 1, 0, nullptr); }
  ProbeBoss* Boss() {
    auto boss = std::make_unique<ProbeBoss>(&log_);
    ProbeBoss* raw = boss.get();
    return enemies_->AddBoss(std::move(boss)) == 1 ? raw : nullptr;
  }
  // Log lines that contain the text, in order.
  std::vector<std::string> Lines(const std::string& part) const {
    std::vector<std::string> lines;
    for (const std::string& l : log_)
      if (l.find(part) != std::string::npos) lines.push_back(l);
    return lines;
  }
  int Count(const std::string& line) const { return static_cast<int>(std::count(log_.begin(), log_.end(), line)); }

  enemytest::Log log_;
  std::unique_ptr<testsupport::ProgramDirectory> dir_;
  std::unique_ptr<PlayerServices> services_;
  testsupport::ScriptedInput* keys_ = nullptr;
  std::unique_ptr<CDirectInput> input_;
  std::unique_ptr<CSTGSystem> scene_;
  std::unique_ptr<CSTGTaskEnemy> enemies_;
  std::unique_ptr<CSTGTaskEffect> effects_;
  CSTGTaskShot* shots_ = nullptr;
  std::unique_ptr<CSTGTaskHit> hit_;
  ProbePlayer* player_ = nullptr;
};

}  // namespace playertest
