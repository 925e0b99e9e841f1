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
using script_test::harness_rows;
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

struct outcome {
  bool error = false;
  std::string message;
  std::string output;
};

outcome run_with(const char* text, const std::vector<builtin_row>& extra, const std::vector<std::string>& events) {
  static type_registry types;
  auto rows = harness_rows(extra);
  auto engine = std::make_shared<script_engine>(&types, text, static_cast<int>(rows.size()), rows.data());
  EXPECT_FALSE(engine->get_error()) << engine->get_error_message();
  outcome o;
  script_machine m(engine);
  m.set_owner(&o.output);
  m.run();
  for (const std::string& e : events) m.call(e);
  o.error = m.get_error();
  o.message = m.get_error_message();
  return o;
}

TEST(RunBudget, AMachineRunInsideABuiltinDrawsFromItsCallersBudget) {
  testsupport::ScopedStepBudgets budgets(100'000, 0);
  // A nested run alone takes well under the budget; sharing the caller's, a few of them spend it.
  const outcome o = run_with("@Main { loop(20) { nest(); } }", {{"nest", run_nested, 0}}, {"Main"});
  const auto ran = std::count(o.output.begin(), o.output.end(), 'r');
  EXPECT_GE(ran, 1);
  EXPECT_LE(ran, 5);
  EXPECT_EQ(o.output.substr(o.output.size() - 7), "failed\n") << o.output;
  // The caller's own run ends with the same error once the nested run has spent what was left.
  EXPECT_TRUE(o.error);
  EXPECT_EQ(o.message, kRanTooLongMessage);

  // Each entry from the game has the whole budget again.
  const outcome next = run_with("@Main { nest(); }", {{"nest", run_nested, 0}}, {"Main", "Main", "Main"});
  EXPECT_EQ(next.output, "ran\nran\nran\n");
  EXPECT_FALSE(next.error) << next.message;
}

TEST(RunBudget, ASingleCostlyStepIsChargedByItsWork) {
  testsupport::ScopedStepBudgets budgets(1'000'000, 0);
  struct form {
    const char* step;  // one step over the 4,096 elements of `a` (and its 4,096 characters `s`)
  };
  const form forms[] = {
      {"let b = a ~ a;"},           {"let b = s ~ \"y\";"},  {"let b = slice(a, 0, 4096);"},
      {"let b = erase(a, 0);"},     {"let b = a == a;"},     {"let b = a + a;"},
      {"let b = ToString(a);"},     {"let c = a; a[0] = 2;"},
  };
  for (const form& f : forms) {
    const std::string text = std::string("let a = [1]; loop(12) { a = a ~ a; } let s = ToString(a);\n"
                                         "let n = 0;\n@Main { loop { ") +
                             f.step + " n++; print(n); } }";
    const outcome o = run_with(text.c_str(), {{"ToString", text_of, 1}}, {"Main"});
    EXPECT_TRUE(o.error) << f.step;
    EXPECT_EQ(o.message, kRanTooLongMessage) << f.step;
    // Uncharged, the budget would allow tens of thousands of such steps.
    const auto lines = std::count(o.output.begin(), o.output.end(), '\n');
    EXPECT_GT(lines, 0) << f.step;
    EXPECT_LT(lines, 200) << f.step;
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
  const outcome o = run_with("@Main { print(1); grab(); print(2); }", {{"grab", throw_bad_alloc, 0}}, {"Main", "Main"});
  EXPECT_TRUE(o.error);
  EXPECT_EQ(o.message, kOutOfMemoryMessage);
  EXPECT_EQ(o.output, "1.000000\n");  // a failed machine is not run again
}

}  // namespace
