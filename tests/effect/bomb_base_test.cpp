// The bomb base: how a bomb starts, and its destruction ending the player's cut-in.
#include "stg/effect/bomb_base.h"

#include <gtest/gtest.h>

#include "tests/effect/effect_world.h"

namespace effecttest {
namespace {

// Checks the bomb base on its own and inside the effect manager. Probe effects write a line to
// log_ when destroyed, so the log shows which neighbours a bomb's end took with it, while LiveIds
// shows which stayed. AddBomb hands ownership to the manager and returns a raw pointer, which
// dangles once the bomb is deleted.
class BombBaseTest : public EffectWorld {
 protected:
  CSTGBombBase* AddBomb(int32_t id = CSTGTaskEffect::kBombId) {
    auto bomb = std::make_unique<CSTGBombBase>();
    CSTGBombBase* raw = bomb.get();
    Effects().AddEffect(std::move(bomb), id);
    return raw;
  }
};

TEST_F(BombBaseTest, StartsAsABombStarts) {
  // Never added and never worked, so these values come from construction alone.
  CSTGBombBase bomb;
  EXPECT_EQ(bomb.cutInHold, 0);
  EXPECT_EQ(bomb.alpha, 255.0f);
  EXPECT_EQ(bomb.hitsPlayer, 1);
  EXPECT_EQ(bomb.hitsObjects, 1);
  EXPECT_EQ(bomb.autoDelete, 1);
  EXPECT_EQ(bomb.kind, CSTGObjectBase::kKindEffect);
  EXPECT_EQ(bomb.GetWorkLayer(), 3);
  EXPECT_EQ(bomb.GetRenderLayer(), 3);
  EXPECT_EQ(bomb.speed, 0.0f);
  EXPECT_EQ(bomb.angle, 0.0f);
  EXPECT_EQ(bomb.frameCounter, 0);
  EXPECT_EQ(bomb.deleteRequest, 0);
}

TEST_F(BombBaseTest, ItsEndDeletesTheFirstPlayerCutInOnly) {
  AddProbe("cutin1", CSTGTaskEffect::kPlayerCutInId);
  AddProbe("other");
  AddBomb();
  AddProbe("cutin2", CSTGTaskEffect::kPlayerCutInId);
  // The result stays 1 although two effects go: the cut-in deleted from inside the bomb's
  // destruction is not counted.
  ASSERT_EQ(Effects().DeleteById(CSTGTaskEffect::kBombId), 1);
  EXPECT_EQ(log_, (Log{"cutin1.dtor"}));
  EXPECT_EQ(Effects().FindById(CSTGTaskEffect::kBombId), nullptr);
  // 0xA0001 is the running id given to "other"; the remaining cut-in is the second one, added
  // after the bomb.
  EXPECT_EQ(LiveIds(), (std::vector<int32_t>{0xA0001, CSTGTaskEffect::kPlayerCutInId}));
}

TEST_F(BombBaseTest, WithoutACutInItsEndTouchesNothingElse) {
  AddProbe("a");
  AddBomb();
  AddProbe("b", CSTGTaskEffect::kBorderId);
  ASSERT_EQ(Effects().DeleteById(CSTGTaskEffect::kBombId), 1);
  EXPECT_TRUE(log_.empty());
  EXPECT_EQ(LiveIds(), (std::vector<int32_t>{0xA0001, CSTGTaskEffect::kBorderId}));
}

TEST_F(BombBaseTest, UnderARunningIdItsEntryIsClearedAfterTheCutInGoes) {
  AddProbe("cutin", CSTGTaskEffect::kPlayerCutInId);
  CSTGBombBase* bomb = AddBomb(0);
  // Read now, because the pointer is dead after DeleteById.
  const int32_t id = bomb->GetEffectId();
  ASSERT_EQ(Effects().GetById(id), bomb);
  ASSERT_EQ(Effects().DeleteById(id), 1);
  EXPECT_EQ(log_, (Log{"cutin.dtor"}));
  EXPECT_EQ(Effects().GetById(id), nullptr);
}

// The scene's end deletes everything at once: the bomb's end deleting the cut-in that the same
// pass also reaches destroys it once.
TEST_F(BombBaseTest, DeletingEverythingDestroysTheCutInOnce) {
  // Both orders matter: either the bomb finds its cut-in already gone, or it deletes one that
  // DeleteAll has yet to reach.
  for (bool cutInFirst : {true, false}) {
    log_.clear();
    if (cutInFirst) AddProbe("cutin", CSTGTaskEffect::kPlayerCutInId);
    AddBomb();
    if (!cutInFirst) AddProbe("cutin", CSTGTaskEffect::kPlayerCutInId);
    Effects().DeleteAll();
    EXPECT_EQ(log_, (Log{"cutin.dtor"})) << cutInFirst;
    EXPECT_EQ(Effects().GetEffectCount(), 0u);
  }
}

// A bomb outliving the manager (made but never added) ends without one.
TEST_F(BombBaseTest, EndsWithoutAManager) {
  auto bomb = std::make_unique<CSTGBombBase>();
  // Effects() is not called in this test, so the destructor has to cope with a null manager.
  EXPECT_EQ(GetSTGTaskEffect(), nullptr);
  bomb.reset();
}

}  // namespace
}  // namespace effecttest
