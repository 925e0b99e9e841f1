#pragma once
// A stage for the built-in bombs: the collision registry's world (seeded generator, fake services
// logging the system sounds, effect, enemy and shot managers, a probe player as task 1006), an item
// manager with one probe item that shows whether the bomb pulled the items this frame, and a probe
// stage background (task 1002) that logs its dimming.
#include <memory>
#include <string>
#include <vector>

#include "framework/task/task_ids.h"
#include "stg/background/background_base.h"
#include "stg/effect/bomb_base.h"
#include "stg/item/item_base.h"
#include "stg/item/item_manager.h"
#include "tests/hit/hit_world.h"

namespace bombtest {

struct ProbeBackground : CSTGBackGroundBase {
  void SetDark(int32_t on) override { darks.push_back(on); }
  std::vector<int32_t> darks;
};

struct ProbeItem : CSTGItemBase {
  ProbeItem() : CSTGItemBase(kKindScore, 200, 200, SourceRect{1, 20, 16, 35}) {}
  void Collect(int32_t) override {}
};

class BombWorld : public hittest::HitWorld {
 protected:
  void SetUp() override {
    HitWorld::SetUp();
    background_ = new ProbeBackground();
    services_->tasks.AddTask(background_, kStageBackgroundTaskId, 3, 0);
    items_ = std::make_unique<CSTGItemManager>();
    item_ = new ProbeItem();
    items_->AddItem(item_);
    player_->x = 224.0f;
    player_->y = 400.0f;
  }
  void TearDown() override {
    effects_->DeleteAll();
    items_.reset();
    HitWorld::TearDown();
  }

  // Adds the bomb under the bomb's fixed id.
  CSTGBombBase* AddBomb(std::unique_ptr<CSTGBombBase> bomb) {
    CSTGBombBase* raw = bomb.get();
    effects_->AddEffect(std::move(bomb), CSTGTaskEffect::kBombId);
    return raw;
  }
  bool BombRuns() const { return effects_->FindById(CSTGTaskEffect::kBombId) != nullptr; }
  // The sound ids logged since the last call.
  std::vector<int32_t> NewSounds() {
    std::vector<int32_t> ids;
    for (; soundsSeen_ < log_.size(); ++soundsSeen_)
      if (log_[soundsSeen_].rfind("se ", 0) == 0) ids.push_back(std::stoi(log_[soundsSeen_].substr(3)));
    return ids;
  }
  // Removes the player task (a stage without a player).
  void RemovePlayer() {
    services_->tasks.DeleteTask(1006);
    player_ = nullptr;
  }

  ProbeBackground* background_ = nullptr;
  std::unique_ptr<CSTGItemManager> items_;
  ProbeItem* item_ = nullptr;
  size_t soundsSeen_ = 0;
};

}  // namespace bombtest
