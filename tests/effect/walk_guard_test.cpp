// The managers' walk guard: it outlives the manager whose token it watches and reads a pending
// return to a menu.
#include "stg/walk_guard.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/effect/effect_world.h"

namespace effecttest {
namespace {

TEST(WalkGuardTest, SeesTheManagerGoAndAPendingReturn) {
  TestServices services;
  struct Manager {
    stg::LivenessToken token;
  };
  auto manager = std::make_unique<Manager>();
  const stg::WalkGuard guard(manager->token);
  // Without services nothing is pending.
  EXPECT_TRUE(guard.MayContinue());
  stg::InstallSystemServices(&services);
  EXPECT_TRUE(guard.MayContinue());
  services.pending = true;
  EXPECT_TRUE(guard.ManagerAlive());
  EXPECT_FALSE(guard.MayContinue());
  services.pending = false;
  manager.reset();
  EXPECT_FALSE(guard.ManagerAlive());
  EXPECT_FALSE(guard.MayContinue());
  stg::InstallSystemServices(nullptr);
}

}  // namespace
}  // namespace effecttest
