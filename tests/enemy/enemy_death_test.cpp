/*
 * Kills an enemy from inside the manager's work walk and follows what its death leaves behind:
 * sound, explosion, score, dead children and a walk that carries on. The fixture adds the scene
 * that holds the score and the effect manager that takes the explosion.
 */
#include <gtest/gtest.h>

#include "stg/effect/effect_manager.h"
#include "stg/effect/explosions.h"
#include "stg/stage/stg_system.h"
#include "tests/enemy/enemy_world.h"

namespace enemytest {
namespace {

class EnemyDeathTest : public EnemyWorld {
 protected:
  void SetUp() override {
    EnemyWorld::SetUp();
    scene_ = std::make_unique<CSTGSystem>();
    effects_ = std::make_unique<CSTGTaskEffect>();
  }
  // The manager goes before the scene, so enemies still stored are destroyed while the scene
  // exists.
  void TearDown() override {
    effects_.reset();
    manager_.reset();
    scene_.reset();
    EnemyWorld::TearDown();
  }
  std::unique_ptr<CSTGSystem> scene_;
  std::unique_ptr<CSTGTaskEffect> effects_;
};

// Inside the manager's walk: the enemy dies on its own frame and the walk goes on with the next.
TEST_F(EnemyDeathTest, AnOrdinaryDeathExplodesScoresAndEndsItsChildren) {
  ProbeEnemy* master = Add("master");
  ProbeEnemy* child = Add("child");
  ProbeEnemy* gone = Add("gone");
  ProbeEnemy* after = Add("after");
  child->life = gone->life = after->life = 50;
  master->AddChild(manager_->RefOf(child));
  master->AddChild(manager_->RefOf(gone));
  manager_->DeleteEnemy(gone);
  ProbeEnemy* unrelated = Add("unrelated");  // gone's slot, gone's place in no family
  unrelated->life = 50;
  master->x = 120;
  master->y = 80;
  master->score = 1000;
  // The call deletes master, so the checks below read the other enemies and never touch that
  // pointer again.
  master->onWork = [&] { master->DieAsOrdinaryEnemy(); };
  log_.clear();
  manager_->Work();
  EXPECT_EQ(log_, (Log{"master.work", "se 8", "master.dtor", "child.work", "unrelated.work", "after.work"}));
  EXPECT_EQ(child->life, 0.0);
  EXPECT_EQ(unrelated->life, 50.0);
  EXPECT_EQ(after->life, 50.0);
  EXPECT_EQ(scene_->GetScore().score, 1000);
  EXPECT_FLOAT_EQ(scene_->GetScore().rate, 1.02f);
  ASSERT_EQ(effects_->GetEffectCount(), 1u);
  effects_->ForEachEffect([](const CSTGEffectBase& e) {
    const auto* explosion = dynamic_cast<const CSTGExplosion001*>(&e);
    ASSERT_NE(explosion, nullptr);
    EXPECT_EQ(explosion->x, 120.0f);
    EXPECT_EQ(explosion->y, 80.0f);
  });
  // Five were added; gone and master have left. The child has a life of 0 but is still stored.
  EXPECT_EQ(manager_->GetEnemyNum(), 3);
}

}  // namespace
}  // namespace enemytest
