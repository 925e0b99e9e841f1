// A table's own rows act only on an owner of the table's class.
#include <gtest/gtest.h>

#include <memory>

#include "script/script_machine.h"
#include "script/script_vosk_base.h"
#include "stg/builtin/builtin_owner.h"
#include "stg/builtin/builtin_tables.h"
#include "tests/enemy/script_enemy_world.h"

namespace enemytest {
namespace {

// A script object that is no enemy (a stage or shot script, say).
struct ForeignScript : CSTGScriptVoskBase {};

class BuiltinOwnerTest : public ScriptEnemyWorld {
 protected:
  // Runs the text's "MainLoop" on the real enemy table; the machine's error, empty when none.
  std::string Run(const std::string& text, CSTGScriptVoskBase* owner) {
    const stg::BuiltinRows& rows = stg::BuiltinTable(script::script_kind::enemy);
    auto engine = std::make_shared<script::script_engine>(&types_, text.c_str(), static_cast<int>(rows.size()),
                                                          rows.data());
    EXPECT_FALSE(engine->get_error()) << engine->get_error_message();
    script::script_machine machine(engine);
    machine.set_owner(owner);
    machine.run();
    machine.call("MainLoop");
    return machine.get_error() ? machine.get_error_message() : "";
  }
  script::type_registry types_;
};

TEST_F(BuiltinOwnerTest, AnOwnerOfAnotherClassIsARuntimeError) {
  ForeignScript foreign;
  EXPECT_EQ(Run("@MainLoop { SetX(7); }", &foreign), stg::builtin::kWrongOwnerMessage);
  EXPECT_EQ(Run("@MainLoop { SetScore(7); }", &foreign), stg::builtin::kWrongOwnerMessage);
  // Without an owner the rows do nothing and raise nothing.
  EXPECT_EQ(Run("@MainLoop { SetX(7); SetScore(7); }", nullptr), "");
}

TEST_F(BuiltinOwnerTest, TheEnemyScriptIsItsMachinesOwner) {
  Write("e.txt", "script_enemy_main { @Initialize { SetX(7); SetY(CHILD); } @MainLoop {} }");
  CSTGEnemyScriptVosk* enemy = Spawn("e.txt");
  ASSERT_NE(enemy, nullptr);
  EXPECT_EQ(enemy->x, 7.0f);
  EXPECT_EQ(enemy->y, 258.0f);
}

}  // namespace
}  // namespace enemytest
