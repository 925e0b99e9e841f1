// Object ids: which manager an id is looked up in and what it denotes; the shot-graphic mapping; the
// text replacement.
#include <gtest/gtest.h>

#include "script/script_text.h"
#include "stg/builtin/object_ids.h"
#include "stg/effect/obj_effect.h"
#include "stg/shot/obj_laser.h"
#include "stg/shot/obj_shot.h"
#include "stg/shot/sinuatable_laser.h"
#include "tests/enemy/script_enemy_world.h"

namespace enemytest {
namespace {

// Fills the enemy, shot and effect managers with objects at known ids, then asks for the kind and
// the object of ids inside, between and beyond their ranges. The two lookups are checked together,
// so they have to agree: kind 0 goes with a null object. Some objects are deleted first to show
// that a once valid id stops naming anything. The remaining tests cover lookups with the managers
// gone and two plain functions that need no world.
class ObjectIdsTest : public ScriptEnemyWorld {};

TEST_F(ObjectIdsTest, KindAndObjectOfEveryIdRange) {
  // An enemy given id 255: the ids before it are used and freed.
  ProbeEnemy* last = nullptr;
  while (manager_->GetNextId() != 255) manager_->DeleteEnemy(Add("filler"));
  // The loop stops with 255 as the next id, so this enemy takes the last id before the gap at 256.
  last = Add("last");
  ASSERT_NE(last, nullptr);
  ASSERT_EQ(last->GetId(), 255);
  ProbeEnemy* boss = Add("boss", true);
  ASSERT_NE(boss, nullptr);

  auto* shot = new CSTGShot301(10, 10, 1, 0, -65535, 0, 5);
  auto* laser = new CSTGObjLaser();
  auto* curving = new CSTGObjSinuatableLaser();
  const int32_t shotId = shots_->AddShot(shot, 1, 1);
  const int32_t laserId = shots_->AddShot(laser, 1, 1);
  const int32_t curvingId = shots_->AddShot(curving, 1, 1);
  // The first shot gets 257, which leaves 256 naming nothing, as the table below expects.
  ASSERT_EQ(shotId, 257);
  auto effectOwned = std::make_unique<CSTGObjEffect>();
  // The raw pointer is taken before the move, since the unique_ptr is null afterwards and the
  // table needs the address to compare with.
  CSTGObjEffect* effect = effectOwned.get();
  const int32_t effectId = effects_->AddEffect(std::move(effectOwned), 0);
  auto spellOwned = std::make_unique<CSTGObjSpell>();
  CSTGObjSpell* spell = spellOwned.get();
  const int32_t spellId = effects_->AddEffect(std::move(spellOwned), 0);
  ASSERT_EQ(effectId, 0xA0001);
  const int32_t removedShotId = shots_->AddShot(new CSTGShot301(0, 0, 1, 0, -65535, 0, 5), 1, 1);
  // Requires the deletion to succeed, so that the removed id's row tests a freed id and not a live
  // one.
  ASSERT_EQ(shots_->DeleteShotById(removedShotId), 1);
  const int32_t removedEffectId = effects_->AddEffect(std::make_unique<CSTGObjEffect>(), 0);
  ASSERT_EQ(effects_->DeleteById(removedEffectId), 1);

  struct Case {
    int32_t id;
    int32_t kind;
    const CSTGObjectBase* object;
  };
  const Case cases[] = {
      {-5, 0, nullptr},
      {-1, 0, nullptr},
      {0, 1, boss},
      {255, 1, last},
      {254, 0, nullptr},  // freed
      {256, 0, nullptr},
      {shotId, 2, shot},
      {laserId, 3, laser},
      {curvingId, 4, curving},
      {removedShotId, 0, nullptr},
      {0x9FFFF, 0, nullptr},
      {0xA0000, 0, nullptr},
      {effectId, 5, effect},
      {spellId, 6, spell},
      {removedEffectId, 0, nullptr},
      {0x13FFFF, 0, nullptr},
      {0x140000, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(stg::GetObjectKind(c.id), c.kind);
    EXPECT_EQ(stg::GetObjectById(c.id), c.object);
  }

  // The boss holds id 0, which is a valid id while it lives; after its deletion the same id has to
  // answer like any unused one.
  manager_->DeleteEnemy(boss);
  EXPECT_EQ(stg::GetObjectKind(0), 0);
  EXPECT_EQ(stg::GetObjectById(0), nullptr);
}

TEST_F(ObjectIdsTest, NoManagerNoObject) {
  manager_.reset();
  services_->tasks.DeleteAllTasks();
  effects_.reset();
  // The ids cover the enemy, shot and effect ranges, so each lookup path meets its missing
  // manager.
  for (int32_t id : {0, 1, 257, 0xA0001}) {
    EXPECT_EQ(stg::GetObjectKind(id), 0) << id;
    EXPECT_EQ(stg::GetObjectById(id), nullptr) << id;
  }
}

TEST(NormalizeShotGraphicId, BuiltInConstantsMoveByOne) {
  // Both ends of the shifted range are tested with their neighbours: -65536 and -65441 move up by
  // one, while -65537 and -65440 stay.
  const std::pair<int32_t, int32_t> cases[] = {
      {-65536, -65535}, {-65441, -65440}, {-65440, -65440}, {-65537, -65537},
      {2147483647, 2147483647}, {12, 12}, {1, 1}, {255, 255}, {0, 0},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(stg::NormalizeShotGraphicId(in), out) << in;
}

TEST(ReplaceAll, LeftToRightWithoutOverlap) {
  struct Case {
    const char* text;
    const char* search;
    const char* replacement;
    const char* result;
  };
  // In "aaa" the first two letters match "aa" and the search resumes after them, so the single "a"
  // left over stays and the result is "ba".
  const Case cases[] = {
      {"FREE,FREE", "FREE", "X", "X,X"},
      {"aaa", "aa", "b", "ba"},
      {"abc", "b", "bb", "abbc"},  // replaced text is not searched again
      {"abc", "x", "y", "abc"},
      {"", "a", "b", ""},
      {"abc", "", "z", "abc"},  // an empty search text changes nothing (and ends)
      {"aXbX", "X", "", "ab"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReplaceAll(c.text, c.search, c.replacement), c.result) << c.text;
}

}  // namespace
}  // namespace enemytest
