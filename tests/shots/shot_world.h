#pragma once
// A world for the shot tests: a program directory of its own (the application generator), a headless
// device with "img\Shot.png" as a plain 512 x 256 texture, a task list behind the services the game
// layers reach, the shot manager as task 1008, and a collision registry and an item manager that
// record what the shots hand them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/task/task_manager.h"
#include "stg/hit/hit_registry_task.h"
#include "stg/item/item_manager_task.h"
#include "stg/player/player_base.h"
#include "stg/shot/obj_shot.h"
#include "stg/shot/task_shot.h"
#include "stg/stage/system_services.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/support/program_directory.h"
#include "tests/support/recording_services.h"

namespace shottest {

struct Circle {
  float x, y, r;
  int32_t side;
  double damage;
  bool withDamage;
  const CSTGShotBase* bullet;
};

struct DamageCircle {
  float x, y, r;
  int32_t side;
  double damage;
  int32_t hitsEnemyBullets, owner;
  stg::DamageOwnerKind ownerKind;
};

struct Line {
  float x1, y1, x2, y2, width;  // the width as handed over (a bullet segment's registry halves it)
  int32_t side;
  double damage;
  int32_t penetrating;
  const CSTGShotBase* bullet;
  bool isDamage;  // a damage segment: `width` is its half width, `penetrating` hits enemy bullets
  int32_t owner;
  stg::DamageOwnerKind ownerKind;
};

// Records every registration; IsNearPlayerBody answers `near`.
struct RecordingRegistry : stg::HitRegistryTask {
  void AddShotCircle(float x, float y, float r, int32_t side, int32_t, CSTGShotBase* bullet) override {
    circles.push_back({x, y, r, side, 1.0, false, bullet});
  }
  void AddShotCircleWithDamage(float x, float y, float r, double damage, int32_t, CSTGShotBase* bullet) override {
    circles.push_back({x, y, r, 0, damage, true, bullet});
  }
  void AddDamageCircle(float x, float y, float r, int32_t side, double damage, int32_t hits, int32_t owner,
                       stg::DamageOwnerKind kind) override {
    damageCircles.push_back({x, y, r, side, damage, hits, owner, kind});
  }
  void AddShotLine(float x1, float y1, float x2, float y2, float width, int32_t side, double damage,
                   int32_t penetrating, CSTGShotBase* bullet) override {
    lines.push_back({x1, y1, x2, y2, width, side, damage, penetrating, bullet, false, 0, stg::DamageOwnerKind::kEffect});
  }
  void AddDamageLine(float x1, float y1, float x2, float y2, float halfWidth, int32_t side, double damage,
                     int32_t hits, int32_t owner, stg::DamageOwnerKind kind) override {
    lines.push_back({x1, y1, x2, y2, halfWidth, side, damage, hits, nullptr, true, owner, kind});
  }
  bool IsNearPlayerBody(int32_t, int32_t, int32_t) const override { return near; }

  bool near = true;
  std::vector<Circle> circles;
  std::vector<DamageCircle> damageCircles;
  std::vector<Line> lines;
};

struct Bonus {
  int32_t x, y, value;
  bool operator==(const Bonus&) const = default;
};

struct RecordingItems : stg::ItemManagerTask {
  void AddBonusItem(int32_t x, int32_t y, int32_t value) override { bonuses.push_back({x, y, value}); }
  std::vector<Bonus> bonuses;
};

using Services = testsupport::RecordingServices;

class ShotWorld : public sorvane_test::GraphicsTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The player as task 1006 at (x, y).
  CSTGPlayerBase* AddPlayer(float x, float y);
  // Adds the shot with the side and owner; answers it.
  template <typename Shot>
  Shot* Add(Shot* shot, int32_t side = CSTGShotBase::kSideEnemy, int32_t owner = CSTGShotBase::kNoOwner) {
    shots_->AddShot(shot, side, owner);
    return shot;
  }
  // True while a shot of that id is listed.
  bool Listed(int32_t id) const { return shots_->GetById(id) != nullptr; }

  std::unique_ptr<testsupport::ProgramDirectory> dir_;
  std::unique_ptr<Services> services_;
  std::unique_ptr<RecordingRegistry> registry_;
  std::unique_ptr<RecordingItems> items_;
  CTexture* shotImage_ = nullptr;
  CSTGTaskShot* shots_ = nullptr;
};

}  // namespace shottest
