// Obj_Create and Obj_Delete of the enemy and stage tables: what each kind makes, with which side and
// owner, effect objects listed with the calling script and ended with it, and what Obj_Delete removes.
#include <gtest/gtest.h>

#include "stg/builtin/object_ids.h"
#include "stg/effect/obj_effect.h"
#include "stg/shot/obj_laser.h"
#include "stg/shot/obj_shot.h"
#include "stg/shot/sinuatable_laser.h"
#include "tests/builtins/builtin_world.h"

namespace builtintest {
namespace {

using script::script_kind;

// Creates and deletes objects from scripts run for two callers, an enemy script and this bare
// stage script, then follows the returned ids back to the C++ objects. Create returns its ids in a
// fixed order that the tests index by position: shot, laser, curving laser, effect, then two kinds
// that are refused with -1. Delete runs a second script on one of those ids, so an object has to
// outlive the script run that made it.
struct StageScriptProbe : CSTGScriptVoskBase {};

class ObjectCreationTest : public BuiltinWorld {
 protected:
  // The ids Obj_Create answers for each kind, in order.
  std::vector<int32_t> Create(CSTGScriptVoskBase* owner, script_kind kind) {
    std::vector<int32_t> ids;
    for (const script::script_value& v :
         Run("@MainLoop { Out(Obj_Create(OBJ_SHOT)); Out(Obj_Create(OBJ_LASER)); Out(Obj_Create(OBJ_SINUATE_LASER));"
             " Out(Obj_Create(OBJ_EFFECT)); Out(Obj_Create(6)); Out(Obj_Create(1)); }",
             owner, kind))
      ids.push_back(static_cast<int32_t>(v.as_real()));
    // A refused kind is an ordinary -1 answer, not a script error, so the list keeps its six
    // entries and its positions even when nothing is made.
    EXPECT_EQ(error_, "");
    return ids;
  }
  void Delete(CSTGScriptVoskBase* owner, script_kind kind, int32_t id) {
    Run("@MainLoop { Obj_Delete(" + std::to_string(id) + "); }", owner, kind);
    EXPECT_EQ(error_, "");
  }
  CSTGShotBase* ShotOf(int32_t id) { return shots_->GetById(id); }
};

TEST_F(ObjectCreationTest, EachTableMakesItsObjectsWithItsOwner) {
  Write("e.txt", "script_enemy_main { @Initialize { } @MainLoop { } }");
  CSTGEnemyScriptVosk* enemy = Spawn("e.txt");
  ASSERT_NE(enemy, nullptr);
  StageScriptProbe stage;
  struct Case {
    const char* table;
    CSTGScriptVoskBase* owner;
    script_kind kind;
    int32_t shotOwner;
  };
  // A shot made by the enemy carries that enemy's id as owner; the stage has no enemy behind it,
  // so its shots carry kNoOwner.
  const Case cases[] = {{"enemy", enemy, script_kind::enemy, enemy->GetId()},
                        {"stage", &stage, script_kind::stage, CSTGShotBase::kNoOwner}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    const std::vector<int32_t> ids = Create(c.owner, c.kind);
    ASSERT_EQ(ids.size(), 6u);
    EXPECT_NE(dynamic_cast<CSTGObjShot*>(ShotOf(ids[0])), nullptr);
    EXPECT_NE(dynamic_cast<CSTGObjLaser*>(ShotOf(ids[1])), nullptr);
    EXPECT_NE(dynamic_cast<CSTGObjSinuatableLaser*>(ShotOf(ids[2])), nullptr);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(ShotOf(ids[i])->side, CSTGShotBase::kSideEnemy);
      // Only the first two kinds take the caller's owner. The curving laser at index 2 has none,
      // even when an enemy script makes it.
      EXPECT_EQ(ShotOf(ids[i])->owner, i < 2 ? c.shotOwner : CSTGShotBase::kNoOwner);
    }
    EXPECT_NE(dynamic_cast<CSTGObjEffect*>(stg::GetObjectById(ids[3])), nullptr);
    EXPECT_EQ(stg::GetObjectKind(ids[3]), CSTGObjectBase::kKindEffect);
    EXPECT_EQ(ids[4], -1);  // spell objects belong to the spell table
    EXPECT_EQ(ids[5], -1);
    // The whole list is compared, so it also proves that the shot and lasers are not entered
    // there: only the effect is tied to the script.
    EXPECT_EQ(c.owner->CreatedEffectIds(), std::vector<int32_t>({ids[3]}));
  }
  // No calling script: nothing is made.
  EXPECT_EQ(Create(nullptr, script_kind::stage), std::vector<int32_t>(6, -1));
  EXPECT_EQ(Create(nullptr, script_kind::enemy), std::vector<int32_t>(6, -1));
}

TEST_F(ObjectCreationTest, DeleteRemovesAtOnceAndEffectsLeaveTheScriptsList) {
  Write("e.txt", "script_enemy_main { @Initialize { } @MainLoop { } }");
  CSTGEnemyScriptVosk* enemy = Spawn("e.txt");
  ASSERT_NE(enemy, nullptr);
  StageScriptProbe stage;
  for (auto [owner, kind] : {std::pair<CSTGScriptVoskBase*, script_kind>{enemy, script_kind::enemy},
                             std::pair<CSTGScriptVoskBase*, script_kind>{&stage, script_kind::stage}}) {
    const std::vector<int32_t> ids = Create(owner, kind);
    ASSERT_EQ(ids.size(), 6u);
    Delete(owner, kind, ids[0]);
    // Unlike an effect, a deleted shot can still be looked up afterwards. It is marked dying with
    // alpha 0 and timer 60, where ObjShot_FadeDelete starts from alpha 255.
    EXPECT_EQ(ShotOf(ids[0])->dying, 1);
    EXPECT_EQ(ShotOf(ids[0])->fadeAlpha, 0);
    EXPECT_EQ(ShotOf(ids[0])->fadeTimer, 60);
    Delete(owner, kind, ids[3]);
    EXPECT_EQ(stg::GetObjectById(ids[3]), nullptr);
    // The id has to leave the script's list along with the object, or the list would go on naming
    // an effect that no longer exists.
    EXPECT_TRUE(owner->CreatedEffectIds().empty());
    // An enemy id is left alone.
    Delete(owner, kind, 0);
  }
  // A plain CSTGShotType01 is not the enemy's to remove; the stage script removes any shot.
  const int32_t plain = shots_->AddShot(new CSTGShotType01(), CSTGShotBase::kSideEnemy, CSTGShotBase::kNoOwner);
  // The enemy's attempt comes first: once the stage script has marked the shot dying, a refusal
  // could no longer be seen.
  Delete(enemy, script_kind::enemy, plain);
  EXPECT_EQ(ShotOf(plain)->dying, 0);
  Delete(&stage, script_kind::stage, plain);
  EXPECT_EQ(ShotOf(plain)->dying, 1);
}

// The effect is made in @Initialize, so the script has to have run that far by the time Spawn
// returns.
TEST_F(ObjectCreationTest, AnEnemysEffectObjectsEndWithIt) {
  Write("e.txt",
        "script_enemy_main { let id = -1; @Initialize { id = Obj_Create(OBJ_EFFECT); Obj_SetPosition(id, 3, 4); }"
        " @MainLoop { } }");
  CSTGEnemyScriptVosk* enemy = Spawn("e.txt");
  ASSERT_NE(enemy, nullptr);
  ASSERT_EQ(enemy->CreatedEffectIds().size(), 1u);
  // The id is copied out because the enemy, and the list inside it, can't be used after
  // DeleteEnemy.
  const int32_t id = enemy->CreatedEffectIds()[0];
  ASSERT_NE(stg::GetObjectById(id), nullptr);
  EXPECT_EQ(stg::GetObjectById(id)->x, 3.0f);
  manager_->DeleteEnemy(enemy);
  EXPECT_EQ(stg::GetObjectById(id), nullptr);
}

}  // namespace
}  // namespace builtintest
