#include <gtest/gtest.h>

#include "tests/enemy/enemy_world.h"
#include "tests/support/headless_driver.h"

namespace enemytest {
namespace {

// The logic-state hash of a headless run covers the enemies: equal states hash alike, and an
// enemy's existence, position or life changes it.
TEST(EnemyStateHashTest, TheLogicHashCoversTheEnemies) {
  testsupport::HeadlessDriver::Options options;
  options.withBuiltInPack = false;
  testsupport::HeadlessDriver driver(options);
  ASSERT_TRUE(driver.Started());
  Log log;
  CSTGTaskEnemy enemies;
  const uint64_t empty = driver.StateHash();
  auto enemy = std::make_unique<ProbeEnemy>("e", &log);
  ProbeEnemy* e = enemy.get();
  enemies.AddEnemy(std::move(enemy));
  const uint64_t one = driver.StateHash();
  EXPECT_NE(one, empty);
  EXPECT_EQ(driver.StateHash(), one);
  e->x += 1.0f;
  const uint64_t moved = driver.StateHash();
  EXPECT_NE(moved, one);
  e->life = 10;
  EXPECT_NE(driver.StateHash(), moved);
  enemies.DeleteAllEnemy();
  EXPECT_NE(driver.StateHash(), empty);  // the next id moved on
}

}  // namespace
}  // namespace enemytest
