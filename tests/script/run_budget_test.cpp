// The budget of an entry from the game: shared with the machines run inside it, charged by the work
// of costly steps, and the limits of tasks, value walks and memory that end a runaway script.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "script/language_builtins.h"
#include "platform/memory_ceiling.h"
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

// A wall clock the tests drive: `tick(ms)` moves it on.
uint64_t g_now_ms = 0;
uint64_t test_clock() { return g_now_ms; }
script_value* tick(script_value* result, script_machine*, int, script_value* argv) {
  g_now_ms += static_cast<uint64_t>(argv[0].as_real());
  return result;
}

// Runs `text`'s events on a machine of its own, each call an entry (the harness runs a script twice,
// which a clock moved on by the first run would tell apart).
script_test::outcome run_timed(const std::string& text, const std::vector<std::string>& events) {
  static type_registry types;
  std::vector<builtin_row> rows = script_test::harness_rows({{"tick", tick, 1}});
  auto engine = std::make_shared<script_engine>(&types, text.c_str(), static_cast<int>(rows.size()), rows.data());
  script_test::outcome o;
  script_machine machine(engine);
  machine.set_owner(&o.output);
  machine.run();
  for (const std::string& e : events)
    if (!machine.get_error()) machine.call(e);
  o.runtime_error = machine.get_error();
  if (o.runtime_error) o.message = machine.get_error_message();
  return o;
}

class ScopedTestClock {
 public:
  ScopedTestClock() {
    g_now_ms = 1'000'000;
    run_budget::set_clock_for_testing(test_clock);
  }
  ~ScopedTestClock() { run_budget::set_clock_for_testing(nullptr); }
};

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

TEST(RunBudget, AnEntryThatRunsPastTheWallClockEndsAtABuiltinReturn) {
  ScopedTestClock clock;
  // Every call is cheap to the count but takes a tenth of a second: the clock, not the count, ends it.
  const auto o = run_timed("let n = 0;\n@Main { loop { tick(100); n++; print(n); } }", {"Main"});
  EXPECT_TRUE(o.runtime_error);
  EXPECT_EQ(o.message, kRanTooLongMessage);
  const auto calls = std::count(o.output.begin(), o.output.end(), '\n');
  // 10 s of them, from the entry's first look at the clock to a look past it.
  EXPECT_GE(calls, 100);
  EXPECT_LE(calls, 100 + 3 * run_budget::kPollEvery);
  // An entry that stays under the clock runs to its end, and the next entry has a clock of its own.
  const auto fine = run_timed("@Main { loop(60) { tick(100); } print(1); }", {"Main", "Main"});
  EXPECT_FALSE(fine.runtime_error) << fine.message;
  EXPECT_EQ(fine.output, "1.000000\n1.000000\n");
}

TEST(RunBudget, TheEntriesOfOneFrameShareItsClock) {
  ScopedTestClock clock;
  // Each call alone stays under the clock; in one frame the second meets the frame's.
  const run_budget::frame frame;
  const auto o = run_timed("@Main { loop(90) { tick(100); } print(1); }", {"Main", "Main"});
  EXPECT_TRUE(o.runtime_error);
  EXPECT_EQ(o.message, kRanTooLongMessage);
  EXPECT_EQ(o.output, "1.000000\n");
}

TEST(RunBudget, ScriptsPastTheMemoryCeilingEndWithTheOutOfMemoryErrorWhileMemoryStaysExhausted) {
  using platform::memory_ceiling;
  memory_ceiling::bind_game_thread();
  (void)run("@Main { }", {"Main"});  // what the harness makes once
  const std::size_t start = memory_ceiling::held();
  {
    // Scripts that keep what they make: an array doubled until the ceiling refuses it.
    constexpr const char* kGrow = "let a = [1];\n@Main { loop { a = a ~ a; } }";
    std::vector<std::unique_ptr<char[]>> hold;
    memory_ceiling::set_ceiling_for_testing(start + (std::size_t{64} << 20));
    const auto first = run(kGrow, {"Main"});
    EXPECT_TRUE(first.runtime_error);
    EXPECT_EQ(first.message, kOutOfMemoryMessage);
    // Memory stays exhausted (held outside script work, in the reserve): another script that
    // allocates ends the same way, through the same path.
    hold.push_back(std::make_unique<char[]>(std::size_t{60} << 20));
    const auto second = run(kGrow, {"Main"});
    EXPECT_TRUE(second.runtime_error);
    EXPECT_EQ(second.message, kOutOfMemoryMessage);
    memory_ceiling::set_ceiling_for_testing(0);
  }
  memory_ceiling::unbind_game_thread();
  // Everything the scripts made went with their machines (the test framework's own bookkeeping
  // moves by a few bytes).
  EXPECT_NEAR(double(memory_ceiling::held()), double(start), 1024.0);
}

}  // namespace
