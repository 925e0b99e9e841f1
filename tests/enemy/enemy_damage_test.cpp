#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/enemy/enemy_world.h"

namespace enemytest {
namespace {

class EnemyDamageTest : public EnemyWorld {
 protected:
  ProbeEnemy* WithLife(double life) {
    ProbeEnemy* e = Add("e");
    e->life = e->maxLife = life;
    return e;
  }
};

struct DamageCase {
  const char* name;
  double shotRate, spellRate;
  int32_t invincibility;
  double damage;
  double lifeAfterShot, lifeAfterSpell;  // from 100, each on its own
};

TEST_F(EnemyDamageTest, DamageByRates) {
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<DamageCase> cases = {
      {"rates apply", 0.5, 2.0, 0, 10, 95, 80},
      {"invincible: no life lost", 1, 1, 3, 10, 100, 100},
      {"life floors at 0", 1, 1, 0, 250, 0, 0},
      {"a NaN amount is ignored", 1, 1, 0, NAN, 100, 100},
      {"infinite damage at rate 0 is NaN: ignored", 0, 0, 0, inf, 100, 100},
      {"rate 0", 0, 0, 0, 50, 100, 100},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool spell : {false, true}) {
      ProbeEnemy* e = WithLife(100);
      e->shotDamageRate = c.shotRate;
      e->spellDamageRate = c.spellRate;
      e->invincibility = c.invincibility;
      if (spell) e->DamageBySpell(c.damage);
      else e->DamageByShot(c.damage);
      EXPECT_EQ(e->life, spell ? c.lifeAfterSpell : c.lifeAfterShot) << (spell ? "spell" : "shot");
      EXPECT_EQ(e->hitCount, spell ? 0 : 1) << "a shot counts its hit in every case";
      manager_->DeleteEnemy(e);
    }
  }
}

// A block-made enemy passes the raw damage times the master rates to its master, which applies its
// own rates; one hit is counted on each.
TEST_F(EnemyDamageTest, ABlockEnemyPassesAShareToItsMaster) {
  ProbeEnemy* master = WithLife(1000);
  master->shotDamageRate = 0.5;
  ProbeEnemy* child = WithLife(100);
  child->madeFromBlock = 1;
  child->SetMaster(manager_->RefOf(master));
  child->shotDamageRate = 0.1;
  child->masterShotRate = 0.5;
  child->masterSpellRate = 0.3;
  child->DamageByShot(40);
  EXPECT_EQ(child->life, 96);
  EXPECT_EQ(master->life, 990);  // 40 x 0.5 x 0.5
  EXPECT_EQ(child->hitCount, 1);
  EXPECT_EQ(master->hitCount, 1);
  child->DamageBySpell(100);
  EXPECT_EQ(child->life, 0);
  EXPECT_EQ(master->life, 960);
  EXPECT_EQ(master->hitCount, 1);

  // An invincible child still passes its share; an enemy not made from a block passes none.
  child->life = 100;
  child->invincibility = 5;
  child->DamageByShot(40);
  EXPECT_EQ(child->life, 100);
  EXPECT_EQ(master->life, 950);
  child->madeFromBlock = 0;
  child->DamageByShot(40);
  EXPECT_EQ(master->life, 950);
  EXPECT_EQ(child->hitCount, 3);

  // A master that has left the manager takes nothing.
  child->madeFromBlock = 1;
  manager_->DeleteEnemy(master);
  child->DamageByShot(40);
  EXPECT_EQ(child->hitCount, 4);
}

// A stage block enemy is its own master; the first enemy it creates shares its id and may lie in a
// lower slot; a master may itself be made from a block. The share goes to the real master, once,
// never back to the enemy itself and never a level further.
TEST_F(EnemyDamageTest, SharesTravelOneLevelToTheRealMaster) {
  ProbeEnemy* grand = WithLife(1000);
  ProbeEnemy* filler = WithLife(1);
  ProbeEnemy* root = nullptr;
  ProbeEnemy* child = nullptr;
  auto made = Make("root");
  root = made.get();
  root->onStart = [&] {
    root->life = 1000;
    root->madeFromBlock = 1;
    root->SetMaster(manager_->RefOf(root));  // its own master
    root->masterShotRate = 1.0;
    manager_->DeleteEnemy(filler);
    child = Add("child");  // slot 1, below the root, with the root's own id
    child->life = 100;
    child->madeFromBlock = 1;
    child->SetMaster(manager_->RefOf(root));
    child->masterShotRate = 0.5;
  };
  manager_->AddEnemy(std::move(made));
  ASSERT_EQ(child->GetId(), root->GetId());
  ASSERT_EQ(manager_->GetEnemyById(root->GetId()), child);  // the id names the child
  grand->life = 1000;

  root->DamageByShot(10);  // its own master: no share, no recursion
  EXPECT_EQ(root->life, 990);
  EXPECT_EQ(root->hitCount, 1);
  child->DamageByShot(10);
  EXPECT_EQ(child->life, 90);
  EXPECT_EQ(root->life, 985);
  EXPECT_EQ(root->hitCount, 2);

  // The root made from a block under another master: the child's share stops at the root.
  root->SetMaster(manager_->RefOf(grand));
  child->DamageByShot(10);
  EXPECT_EQ(root->life, 980);
  EXPECT_EQ(grand->life, 1000);
}

TEST_F(EnemyDamageTest, TheBaseOffersItsScoreAsBonusAndNoLastSpell) {
  ProbeEnemy* e = WithLife(1);
  e->score = 12345;
  EXPECT_EQ(e->GetSpellCardBonusScore(), 12345);
  EXPECT_FALSE(e->IsLastSpell());
  EXPECT_EQ(e->kind, CSTGObjectBase::kKindEnemy);
  EXPECT_EQ(e->alpha, 255.0f);
  EXPECT_EQ(e->hitsPlayer, 1);
  EXPECT_EQ(e->hitsObjects, 1);
  EXPECT_EQ(e->autoDelete, 1);
  EXPECT_EQ(e->shotDamageRate, 1.0);
  EXPECT_EQ(e->masterShotRate, 0.0);
}

}  // namespace
}  // namespace enemytest

namespace enemytest {
namespace {

TEST_F(EnemyDamageTest, LifeAndRateSettingsStayInRangeAndNeverNaN) {
  const double inf = std::numeric_limits<double>::infinity();
  ProbeEnemy* e = WithLife(0);
  const std::vector<std::pair<double, double>> lives = {
      {7000000, 6553600}, {-5, 0}, {1234.9, 1234}, {NAN, 0}, {inf, 6553600}, {-inf, 0}};
  for (auto [n, want] : lives) {
    e->SetLife(n);
    EXPECT_EQ(e->life, want) << n;
    EXPECT_EQ(e->maxLife, want) << n;
  }
  e->SetLife(1000);
  const std::vector<std::pair<double, double>> adds = {{-300, 700}, {500, 1000}, {-5000, 0}, {NAN, 0}, {250.5, 250.5},
                                                       {inf, 1000}, {-inf, 0}};
  for (auto [d, want] : adds) {
    e->AddLife(d);
    EXPECT_EQ(e->life, want) << d;
  }
  e->life = 10;
  e->AddLife(NAN);
  EXPECT_EQ(e->life, 10);

  e->SetDamageRateEx(50, 20, -10, 30);
  EXPECT_EQ(e->shotDamageRate, 0.5);
  EXPECT_EQ(e->spellDamageRate, 0.2);
  EXPECT_EQ(e->masterShotRate, 0.0);
  EXPECT_EQ(e->masterSpellRate, 0.3);
  e->SetDamageRate(NAN, 250);
  EXPECT_EQ(e->shotDamageRate, 0.0);
  EXPECT_EQ(e->spellDamageRate, 2.5);
  EXPECT_EQ(e->masterSpellRate, 0.3);  // SetDamageRate leaves the master rates
}

}  // namespace
}  // namespace enemytest
