/*
 * Runs one-line scripts against the table of movement natives and checks that each call reaches
 * the enemy owning the machine. A case compiles a MainLoop, calls it with a fresh enemy as owner,
 * and compares the mode it leaves and the position after one Move.
 */
#include <gtest/gtest.h>

#include <memory>

#include "script/script_machine.h"
#include "script/script_value.h"
#include "script/script_vosk_base.h"
#include "stg/enemy/enemy_table/enemy_movement_builtins.h"
#include "tests/enemy/enemy_world.h"

namespace enemytest {
namespace {

// A probe enemy that is also a script object, as every machine owner is.
struct ScriptedProbe : ProbeEnemy, CSTGScriptVoskBase {
  using ProbeEnemy::ProbeEnemy;
};

class EnemyMovementBuiltinsTest : public EnemyWorld {
 protected:
  ScriptedProbe* AddScripted(const std::string& name) {
    // The manager takes over the unique_ptr, so the raw pointer is read before the move. It
    // dangles once DeleteEnemy runs.
    auto enemy = std::make_unique<ScriptedProbe>(name, &log_);
    ScriptedProbe* raw = enemy.get();
    return manager_->AddEnemy(std::move(enemy)) == 1 ? raw : nullptr;
  }
  // Runs the script's "MainLoop" once on a machine owned by the enemy (or by nothing).
  void RunMainLoop(const std::string& text, CSTGScriptVoskBase* owner) {
    const std::vector<script::builtin_row>& rows = stg::EnemyMovementRows();
    auto engine = std::make_shared<script::script_engine>(&types_, text.c_str(), static_cast<int>(rows.size()),
                                                          rows.data());
    // A fatal assertion leaves only this helper; the calling test goes on to its own checks.
    ASSERT_FALSE(engine->get_error()) << engine->get_error_message();
    script::script_machine machine(engine);
    machine.set_owner(owner);
    machine.run();
    machine.call("MainLoop");
    ASSERT_FALSE(machine.get_error()) << machine.get_error_message();
  }
  // Engines get this registry's address, so it is a member that outlives each one made in
  // RunMainLoop.
  script::type_registry types_;
};

TEST_F(EnemyMovementBuiltinsTest, TheNativesMoveTheOwningEnemy) {
  struct Case {
    const char* call;
    int32_t mode;
    float x, y;  // after one Move
  };
  // The approach case shows the cap: 100 / 10 would be 10, but the maximum is 5. The random case
  // has zero steps, so the drawn signs cannot matter.
  const std::vector<Case> cases = {
      {"SetX(7)", CSTGEnemyBase::kMoveFree, 7, 0},
      {"SetY(8)", CSTGEnemyBase::kMoveFree, 0, 8},
      {"SetMovePosition01(100, 0, 3)", CSTGEnemyBase::kMoveStraight, 3, 0},
      {"SetMovePosition02(30, 40, 0)", CSTGEnemyBase::kMoveStraight, 30, 40},
      {"SetMovePosition03(100, 0, 10, 5)", CSTGEnemyBase::kMoveApproach, 5, 0},
      {"SetMovePositionHermite(100, 0, 0, 0, 0, 0, 4)", CSTGEnemyBase::kMoveHermite, 0, 0},
      {"SetMovePositionRandom01(0, 0, 3, 0, 0, 200, 200)", CSTGEnemyBase::kMoveApproach, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    ScriptedProbe* e = AddScripted("e");
    ASSERT_NE(e, nullptr);
    RunMainLoop(std::string("@MainLoop { ") + c.call + "; }", e);
    // Read before Move, because a Move may itself end a movement and change the mode.
    EXPECT_EQ(e->moveMode, c.mode);
    e->Move();
    EXPECT_NEAR(e->x, c.x, 1e-4);
    EXPECT_NEAR(e->y, c.y, 1e-4);
    manager_->DeleteEnemy(e);
  }
  // Without an owner nothing happens and nothing fails.
  RunMainLoop("@MainLoop { SetX(7); SetMovePosition01(1, 2, 3); }", nullptr);
}

}  // namespace
}  // namespace enemytest
