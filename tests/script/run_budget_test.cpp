// The budget of an entry from the game: shared with the machines run inside it, charged by the work
// of costly steps, and the limits of tasks, value walks and memory that end a runaway script.
#include <gtest/gtest.h>

#include <algorithm>
#include <new>

#include "script/language_builtins.h"
#include "script/run_budget.h"
#include "tests/script/script_harness.h"
#include "tests/support/scoped_step_budgets.h"

namespace {

using namespace script;
using script_test::run;
using script_test::sink_of;

// The engine a nested run takes: `@Run { loop(10000) { } }`, a good part of a test budget.
std::shared_ptr<script_engine> nested_engine() {
  static type_registry types;
  static const auto engine = std::make_shared<script_engine>(&types, "@Run { loop(10000) { } }", 0, nullptr);
  return engine;
}

// Runs the nested engine on a machine of its own inside the builtin call, as a shot script's
// "Initialize" runs inside the builtin that makes the shot; prints whether it ran.
script_value* run_nested(script_value* result, script_machine* machine, int, script_value*) {
  script_machine nested(nested_engine());
  nested.call("Run");
  sink_of(machine) += nested.get_error() ? "failed\n" : "ran\n";
  return result;
}

script_value* text_of(script_value* result, script_machine* machine, int, script_value* argv) {
  *result = script_value(machine->get_registry()->string_type(), argv[0].as_string());
  return result;
}

script_value* throw_bad_alloc(script_value*, script_machine*, int, script_value*) { throw std::bad_alloc(); }

TEST(RunBudget, AMachineRunInsideABuiltinDrawsFromItsCallersBudget) {
  testsupport::ScopedStepBudgets budgets(100'000, 0);
  // A nested run alone takes well under the budget; sharing the caller's, a few of them spend it.
  const auto o = run("@Main { loop(20) { nest(); } }", {"Main"}, {{"nest", run_nested, 0}});
  const auto ran = std::count(o.output.begin(), o.output.end(), 'r');
  EXPECT_GE(ran, 1);
  EXPECT_LE(ran, 5);
  EXPECT_EQ(o.output.substr(o.output.size() - 7), "failed\n") << o.output;
  // The caller's own run ends with the same error once the nested run has spent what was left.
  EXPECT_TRUE(o.runtime_error);
  EXPECT_EQ(o.message, kRanTooLongMessage);

  // Each entry from the game has the whole budget again.
  const auto next = run("@Main { nest(); }", {"Main", "Main", "Main"}, {{"nest", run_nested, 0}});
  EXPECT_EQ(next.output, "ran\nran\nran\n");
  EXPECT_FALSE(next.runtime_error) << next.message;
}

TEST(RunBudget, ASingleCostlyStepIsChargedByItsWork) {
  testsupport::ScopedStepBudgets budgets(1'000'000, 0);
  // One step each over the 4,096 elements of `a` (and the 4,096 characters of `s`).
  const char* const steps[] = {
      "let b = a ~ a;",       "let b = s ~ \"y\";", "let b = slice(a, 0, 4096);", "let b = erase(a, 0);",
      "let b = a == a;",      "let b = a + a;",     "let b = ToString(a);",      "let c = a; a[0] = 2;",
  };
  for (const char* step : steps) {
    const std::string text = std::string("let a = [1]; loop(12) { a = a ~ a; } let s = ToString(a);\n"
                                         "let n = 0;\n@Main { loop { ") +
                             step + " n++; print(n); } }";
    const auto o = run(text, {"Main"}, {{"ToString", text_of, 1}});
    EXPECT_TRUE(o.runtime_error) << step;
    EXPECT_EQ(o.message, kRanTooLongMessage) << step;
    // Uncharged, the budget would allow tens of thousands of such steps.
    const auto lines = std::count(o.output.begin(), o.output.end(), '\n');
    EXPECT_GT(lines, 0) << step;
    EXPECT_LT(lines, 200) << step;
  }
}

TEST(RunBudget, AFloodOfTasksEndsAtTheLimitOfLiveTasks) {
  auto o = run("task t { loop { yield; } }\n@Main {\n loop { t; }\n}", {"Main"});
  EXPECT_TRUE(o.runtime_error);
  EXPECT_EQ(o.message, kTooManyTasksMessage);
  EXPECT_EQ(o.line, 3);
  // Below the limit tasks start and end as before, the oldest first.
  EXPECT_EQ(run("task t(k) { yield; print(k); }\n@Main { ascent(i in 0 .. 3) { t(i); } yield; yield; }", {"Main"})
                .output,
            "0.000000\n1.000000\n2.000000\n");
}

TEST(RunBudget, AWalkOverSharedElementsFailsPastItsLimit) {
  // 30 levels of shared pairs: a few dozen bodies, 2^30 leaves.
  const char* const steps[] = {"let b = x == x;", "let b = compare(x, x);", "let b = x < x;"};
  for (const char* step : steps) {
    const std::string text = std::string("let x = [1]; loop(30) { x = [x, x]; }\n") + step;
    auto o = run(text, {});
    EXPECT_TRUE(o.runtime_error) << step;
    EXPECT_EQ(o.message, kWalkLimitMessage) << step;
    EXPECT_EQ(o.line, 2) << step;
  }
  // Below the limit the walk compares as before.
  EXPECT_EQ(run("let x = [1]; loop(10) { x = [x, x]; } print(x == x);").output, "true\n");
}

TEST(RunBudget, AFailedAllocationEndsTheScriptWithARuntimeError) {
  const auto o = run("@Main { print(1); grab(); print(2); }", {"Main", "Main"}, {{"grab", throw_bad_alloc, 0}});
  EXPECT_TRUE(o.runtime_error);
  EXPECT_EQ(o.message, kOutOfMemoryMessage);
  EXPECT_EQ(o.output, "1.000000\n");  // a failed machine is not run again
}

}  // namespace
