#pragma once
// A stage for the collision registry: the enemy world (seeded generator, fake services logging the
// system sounds), a stage scene for score and graze, an effect manager, the shot manager as task
// 1008, a probe player as task 1006 and the registry. Probe bullets and enemies record what the pass
// calls on them.
#include <memory>
#include <optional>
#include <string>

#include "framework/app/mersenne_twister.h"
#include "stg/effect/effect_manager.h"
#include "stg/hit/task_hit.h"
#include "stg/player/player_base.h"
#include "stg/shot/shot_base.h"
#include "stg/shot/task_shot.h"
#include "stg/stage/stg_system.h"
#include "tests/enemy/enemy_world.h"

namespace hittest {

struct ProbePlayer : CSTGPlayerBase {
  void OnHit() override { ++hits; }
  int32_t hits = 0;
};

struct ProbeBullet : CSTGShotBase {
  explicit ProbeBullet(int32_t lifeAtStart) { life = lifeAtStart; }
  void Work() override {}
  void Damage(int32_t n, uint8_t flag) override {
    damages.push_back(n * 10 + flag);
    CSTGShotBase::Damage(n, flag);
  }
  std::vector<int32_t> damages;  // amount x 10 + item flag
};

class HitWorld : public enemytest::EnemyWorld {
 protected:
  void SetUp() override {
    EnemyWorld::SetUp();
    scene_ = std::make_unique<CSTGSystem>();
    effects_ = std::make_unique<CSTGTaskEffect>();
    shots_ = new CSTGTaskShot();
    services_->tasks.AddTask(shots_, CSTGTaskShot::kTaskId, 3, 4);
    player_ = new ProbePlayer();
    player_->grazeRadius = 4.0;
    services_->tasks.AddTask(player_, 1006, 1, 1);
    hit_ = std::make_unique<CSTGTaskHit>();
    reference_ = dir_->app().GetRandGenerator();
  }
  void TearDown() override {
    hit_.reset();
    services_->tasks.DeleteAllTasks();
    effects_.reset();
    manager_.reset();
    scene_.reset();
    EnemyWorld::TearDown();
  }

  // A listed bullet of the side with the life.
  ProbeBullet* Bullet(int32_t side, int32_t life = 5, float x = 0.0f, float y = 0.0f) {
    auto* bullet = new ProbeBullet(life);
    bullet->x = x;
    bullet->y = y;
    shots_->AddShot(bullet, side, CSTGShotBase::kNoOwner);
    return bullet;
  }
  // An enemy at (x, y) with life 100.
  enemytest::ProbeEnemy* Enemy(const std::string& name, float x, float y) {
    enemytest::ProbeEnemy* enemy = Add(name);
    enemy->x = x;
    enemy->y = y;
    enemy->life = 100.0;
    return enemy;
  }
  void Body(enemytest::ProbeEnemy* enemy, float r, int32_t id) {
    hit_->AddBodyCircle(enemy->x, enemy->y, r, 1, id, manager_->RefOf(enemy));
  }
  // Draws are counted from here.
  void StartCountingDraws() { reference_ = dir_->app().GetRandGenerator(); }
  // True when the application generator has made exactly `draws` draws since SetUp (or the last
  // call): its next value equals that of a copy advanced by as many.
  bool DrewExactly(int draws) {
    for (int i = 0; i < draws; ++i) reference_->GetReal(0.0, 1.0);
    const CMersenneTwister& app = dir_->app().GetRandGenerator();
    const bool same = app.GetState() == reference_->GetState() && app.GetIndex() == reference_->GetIndex();
    reference_ = app;
    return same;
  }
  int64_t Score() const { return scene_->GetScore().score; }
  int32_t Graze() const { return scene_->GetScore().graze; }
  size_t Effects() const { return effects_->GetEffectCount(); }

  std::unique_ptr<CSTGSystem> scene_;
  std::unique_ptr<CSTGTaskEffect> effects_;
  CSTGTaskShot* shots_ = nullptr;
  ProbePlayer* player_ = nullptr;
  std::unique_ptr<CSTGTaskHit> hit_;
  std::optional<CMersenneTwister> reference_;
};

}  // namespace hittest
