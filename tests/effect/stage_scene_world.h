#pragma once
// A stage for the border, magic circle, time stop and script effect tests: the stage effects' world
// (seeded generator, headless device with the effect and system sheets, a real task list behind the
// services recording the system sounds) with a stage scene, the enemy and shot managers, the
// collision registry, the item manager, a player as task 1006 and a stage background that logs its
// dimming as task 1002.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "framework/task/task_ids.h"
#include "stg/background/background_base.h"
#include "stg/effect/bomb_base.h"
#include "stg/enemy/enemy_manager.h"
#include "stg/hit/task_hit.h"
#include "stg/item/item_manager.h"
#include "stg/player/player_base.h"
#include "stg/shot/shot_base.h"
#include "stg/shot/task_shot.h"
#include "stg/stage/stg_system.h"
#include "tests/effect/stage_effects_world.h"

namespace effecttest {

struct ProbeBoss : CSTGEnemyBase {
  bool IsLastSpell() const override { return lastSpell; }
  bool lastSpell = false;
};

struct ProbePlayer : CSTGPlayerBase {
  void Work() override { ++works; }
  int32_t works = 0;
};

// The stage background: logs every SetDark.
struct ProbeBackground : CSTGBackGroundBase {
  void Work() override { ++works; }
  void SetDark(int32_t on) override { darks.push_back(on); }
  std::vector<int32_t> darks;
  int32_t works = 0;
};

struct ProbeBomb : CSTGBombBase {};

// An enemy bullet that stays where it is put.
struct StillBullet : CSTGShotBase {
  void Work() override {}
};

class StageSceneWorld : public StageEffectsWorld {
 protected:
  void SetUp() override {
    StageEffectsWorld::SetUp();
    scene_ = std::make_unique<CSTGSystem>();
    enemies_ = std::make_unique<CSTGTaskEnemy>();
    hit_ = std::make_unique<CSTGTaskHit>();
    shots_ = new CSTGTaskShot();
    tasks_.AddTask(shots_, CSTGTaskShot::kTaskId, 3, 4);
    items_ = new CSTGItemManager();
    tasks_.AddTask(items_, CSTGItemManager::kTaskId, 4, 3);
    background_ = new ProbeBackground();
    tasks_.AddTask(background_, kStageBackgroundTaskId, 3, 0);
    player_ = AddPlayer();
    Effects();
  }
  void TearDown() override {
    effects_.reset();
    tasks_.DeleteAllTasks();
    hit_.reset();
    enemies_.reset();
    scene_.reset();
    StageEffectsWorld::TearDown();
  }

  ProbePlayer* AddPlayer() {
    auto* player = new ProbePlayer();
    player->x = 200.0f;
    player->y = 400.0f;
    tasks_.AddTask(player, CSTGPlayerBase::kTaskId, 1, 3);
    return player;
  }
  void RemovePlayer() {
    tasks_.DeleteTask(CSTGPlayerBase::kTaskId);
    player_ = nullptr;
  }
  ProbeBoss* AddBoss(float x, float y) {
    auto boss = std::make_unique<ProbeBoss>();
    ProbeBoss* raw = boss.get();
    raw->x = x;
    raw->y = y;
    return enemies_->AddBoss(std::move(boss)) == 1 ? raw : nullptr;
  }
  // Registers the effect under the id (0: a running one) and answers it.
  template <typename Effect>
  Effect* Add(std::unique_ptr<Effect> effect, int32_t id = 0) {
    Effect* raw = effect.get();
    return Effects().AddEffect(std::move(effect), id) != CSTGEffectBase::kNoId ? raw : nullptr;
  }
  bool Alive(const CSTGEffectBase* effect) {
    bool found = false;
    Effects().ForEachEffect([&](const CSTGEffectBase& e) { found = found || &e == effect; });
    return found;
  }
  int32_t Sounds(int32_t id) const {
    return static_cast<int32_t>(std::count(services_.sounds.begin(), services_.sounds.end(), id));
  }

  std::unique_ptr<CSTGSystem> scene_;
  std::unique_ptr<CSTGTaskEnemy> enemies_;
  std::unique_ptr<CSTGTaskHit> hit_;
  CSTGTaskShot* shots_ = nullptr;
  CSTGItemManager* items_ = nullptr;
  ProbeBackground* background_ = nullptr;
  ProbePlayer* player_ = nullptr;
};

}  // namespace effecttest
