// What a destroyed boss takes with it, per script generation.
#include <gtest/gtest.h>

#include <memory>

#include "framework/graphics/screen_effect.h"
#include "stg/effect/effect_manager.h"
#include "stg/effect/enemy_caption.h"
#include "stg/enemy/boss_clean_up.h"
#include "stg/enemy/enemy_script.h"
#include "stg/stage/stg_system.h"
#include "tests/enemy/enemy_world.h"

namespace enemytest {
namespace {

class BossCleanUp : public EnemyWorld {};

TEST_F(BossCleanUp, BothGenerationsClearTheStageShowAndOnlyTheSecondTakesTheOthersAndTheMarker) {
  const struct {
    stg::ScriptGeneration generation;
    bool othersGo;
    int32_t marker;
  } cases[] = {{stg::ScriptGeneration::kFirst, false, 1}, {stg::ScriptGeneration::kSecond, true, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.othersGo ? "second" : "first");
    // Scene and effect manager are made anew in each pass and are not handed to CleanUpAfterBoss,
    // which reaches them by itself.
    CSTGSystem scene;
    CSTGTaskEffect effects;
    // Starts at 1 so that a 0 afterwards can come only from the clean-up.
    scene.enemyMarkerFlag = 1;
    effects.AddEffect(std::make_unique<CSTGEnemyCaption01>("cut-in"), CSTGTaskEffect::kEnemyCutInId);
    effects.AddEffect(std::make_unique<CSTGEnemyCaption01>("caption"), CSTGTaskEffect::kEnemyCaptionId);
    services_->tasks.AddTask(new CTaskWorkSpace(), kScreenEffectTaskId, 0, 1);
    services_->tasks.AddTask(new CTaskWorkSpace(), kEventScriptTaskId, 0, 6);
    ASSERT_NE(Add("boss", true), nullptr);
    ASSERT_NE(Add("other"), nullptr);
    // Drops the start lines of the two enemies, leaving just what the clean-up logs.
    log_.clear();
    stg::CleanUpAfterBoss(c.generation);
    EXPECT_EQ(effects.FindById(CSTGTaskEffect::kEnemyCutInId), nullptr);
    EXPECT_EQ(effects.FindById(CSTGTaskEffect::kEnemyCaptionId), nullptr);
    EXPECT_EQ(services_->tasks.GetTask(kScreenEffectTaskId), nullptr);
    EXPECT_EQ(services_->tasks.GetTask(kEventScriptTaskId), nullptr);
    EXPECT_EQ(Lines("slow 1 0").size(), 1u);
    // The boss itself stays stored in both generations; removing it is not part of this call.
    EXPECT_NE(manager_->GetBoss(), nullptr);
    EXPECT_EQ(Lines("other.dtor").size(), c.othersGo ? 1u : 0u);
    EXPECT_EQ(scene.enemyMarkerFlag, c.marker);
    // The manager belongs to the fixture and outlives the pass. Without this, the first
    // generation's boss and other enemy would still be there when the second is tested.
    manager_->DeleteAllEnemy();
  }
}

}  // namespace
}  // namespace enemytest
