// The budget of an entry from the game: shared with the machines run inside it, charged by the work
// of costly steps, and the limits of tasks, value walks and memory that end a runaway script.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "script/language_builtins.h"
#include "framework/app/memory_ledger.h"
#include "platform/work_watchdog.h"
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

// A watchdog the tests feed by hand: `work(ms)` lets `ms` of the clocks pass, of CPU time as well
// unless the machine "pauses" (wall time alone), and takes a sample as the sampler thread would.
struct TestWatch {
  platform::ProcessMemoryLine line{uint64_t{1} << 40, 0};
  platform::WorkWatchdog watchdog{platform::WorkWatchdog::Manual{}, &line};
  platform::WorkWatchdog::Clocks clocks{1, 1, 1};
  platform::ProcessMemory memory;
  void pass(uint64_t ms, bool cpu) {
    clocks.wall += ms * 1'000'000;
    if (cpu) clocks.gameCpu += ms * 1'000'000, clocks.processCpu += ms * 1'000'000;
    watchdog.Sample(clocks, memory);
  }
  TestWatch() { run_budget::watch(&watchdog); }
  ~TestWatch() { run_budget::watch(nullptr); }
};
TestWatch* g_watch = nullptr;
script_value* work(script_value* result, script_machine*, int, script_value* argv) {
  g_watch->pass(static_cast<uint64_t>(argv[0].as_real()), true);
  return result;
}
script_value* pause(script_value* result, script_machine*, int, script_value* argv) {
  g_watch->pass(static_cast<uint64_t>(argv[0].as_real()), false);
  return result;
}

// How many uncounted ends were noted (the play's recording would stop at the first).
int g_unrecorded = 0;
void count_unrecorded() { ++g_unrecorded; }

// Runs `text`'s events on a machine of its own over `types`, each call an entry.
script_test::outcome run_watched(const std::string& text, const std::vector<std::string>& events,
                                 type_registry* types = nullptr) {
  static type_registry shared;
  std::vector<builtin_row> rows = script_test::harness_rows({{"work", work, 1}, {"pause", pause, 1}});
  auto engine = std::make_shared<script_engine>(types ? types : &shared, text.c_str(), static_cast<int>(rows.size()),
                                                rows.data());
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

class Watched : public ::testing::Test {
 protected:
  Watched() {
    g_watch = &watch_;
    g_unrecorded = 0;
    run_budget::set_unrecorded_listener(count_unrecorded);
  }
  ~Watched() override {
    run_budget::set_unrecorded_listener(nullptr);
    g_watch = nullptr;
  }
  TestWatch watch_;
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

// Prints the units the entry has spent so far.
script_value* spent(script_value* result, script_machine* machine, int, script_value*) {
  sink_of(machine) += std::to_string(run_budget::full() - run_budget::left()) + "\n";
  return result;
}

TEST(RunBudget, CommonShapesSpendTheUnitsTheyAlwaysHave) {
  // A saved play's replay must stop a runaway at the very step the play did, whatever version of the
  // machine runs it: calls and returns, stores before a body's end, real expressions, appends, loop
  // turns, cases and tasks spend what they spent when these counts were taken.
  struct Case {
    const char* script;
    const char* spent;  // at each `spent` of its Run
  };
  const Case cases[] = {
      {"function fib(n) { if (n < 2) { return n; } return fib(n - 1) + fib(n - 2); }"
       " @Run { spent; let x = fib(12); spent; }", "1\n1399\n"},
      {"@Run { let a = [0]; ascent(i in 0..200) { a = a ~ [i]; } spent; let s = 0;"
       " ascent(i in 0..length(a)) { s += a[i]; } spent; }", "3611\n5429\n"},
      {"@Run { let s = 0; let x = 3; ascent(i in 0..100) { s += (i * x + 1) % 7 - i / x;"
       " if (s > x * 2 - 1) { s = s - 1; } } spent; }", "2825\n"},
      {"@Run { let s = 0; ascent(i in 0..64) { alternative(i % 4) case(0) { s += 1; } case(1, 2) { s += 2; }"
       " others { s = s * 1; } } spent; }", "616\n"},
      {"let n = 0; task t { loop(5) { n++; yield; } } function g(k) { let r = k * 2; return r; }"
       " @Run { loop(3) { t; } loop(6) { yield; } spent; let z = g(g(n)); spent; }", "154\n163\n"},
      {"let n = 0; task u { loop { let d = n; n = d + 1; yield; } }"
       " @Run { let k = 0; loop { k++; if (k == 50) { break; } } spent; u; u; loop(10) { yield; } spent; }", "302\n486\n"},
  };
  for (const Case& c : cases) {
    static type_registry types;
    std::vector<builtin_row> rows = script_test::harness_rows({{"spent", spent, 0}});
    auto engine = std::make_shared<script_engine>(&types, c.script, static_cast<int>(rows.size()), rows.data());
    ASSERT_FALSE(engine->get_error()) << c.script;
    std::string output;
    script_machine machine(engine);
    machine.set_owner(&output);
    machine.run();
    machine.call("Run");
    EXPECT_FALSE(machine.get_error()) << c.script << ": " << machine.get_error_message();
    EXPECT_EQ(output, c.spent) << c.script;
  }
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

TEST_F(Watched, AnEntryPastItsScriptTimeEndsAtItsNextChargeAsAnUncountedEnd) {
  // Every call is cheap to the count but takes a tenth of a second of CPU time: the watchdog, not
  // the count, ends it, at the first charge after the sample that saw it past the line.
  const auto o = run_watched("let n = 0;\n@Main { loop { work(100); n++; print(n); } }", {"Main"});
  EXPECT_TRUE(o.runtime_error);
  EXPECT_EQ(o.message, kRanTooLongMessage);
  const auto calls = std::count(o.output.begin(), o.output.end(), '\n');
  EXPECT_EQ(calls, int64_t(platform::WorkWatchdog::kScriptCpuMs / 100) - 1);
  EXPECT_EQ(g_unrecorded, 1) << "the play's recording stops once";
  // An entry that stays under the line runs to its end, and the next entry counts afresh.
  const auto fine = run_watched("@Main { loop(50) { work(100); } print(1); }", {"Main", "Main"});
  EXPECT_FALSE(fine.runtime_error) << fine.message;
  EXPECT_EQ(fine.output, "1.000000\n1.000000\n");
}

TEST_F(Watched, WallTimeWithoutCpuTimeOrOutsideEntriesEndsNothing) {
  // A paused, swapping or starved machine: a minute of wall time inside the entry, no CPU time.
  const auto paused = run_watched("@Main { loop(600) { pause(100); } print(1); }", {"Main"});
  EXPECT_FALSE(paused.runtime_error) << paused.message;
  // Work between entries (drawing, loading) is not script work.
  const auto between = run_watched("@Main { print(1); }", {});
  watch_.pass(60'000, true);
  EXPECT_FALSE(between.runtime_error);
  const auto after = run_watched("@Main { work(100); print(1); }", {"Main"});
  EXPECT_FALSE(after.runtime_error) << after.message;
  EXPECT_EQ(g_unrecorded, 0);
}

TEST_F(Watched, TheEntriesOfOneFrameShareItsScriptTime) {
  // Each call alone stays under the line; in one frame the second meets the frame's.
  watch_.watchdog.BeginFrame(watch_.clocks);
  const auto o = run_watched("@Main { loop(35) { work(100); } print(1); }", {"Main", "Main"});
  EXPECT_TRUE(o.runtime_error);
  EXPECT_EQ(o.message, kRanTooLongMessage);
  EXPECT_EQ(o.output, "1.000000\n");
  watch_.watchdog.EndFrame(watch_.clocks);
  // The next frame starts afresh.
  watch_.watchdog.BeginFrame(watch_.clocks);
  const auto next = run_watched("@Main { loop(35) { work(100); } print(1); }", {"Main"});
  EXPECT_FALSE(next.runtime_error) << next.message;
  watch_.watchdog.EndFrame(watch_.clocks);
}

TEST_F(Watched, AnEntryEndedByItsOwnLineLeavesTheFramesOtherEntriesAlone) {
  // The runaway's time ended the runaway; the entries after it in the frame count only their own.
  watch_.watchdog.BeginFrame(watch_.clocks);
  const auto runaway = run_watched("@Main { loop { work(100); } }", {"Main"});
  EXPECT_EQ(runaway.message, kRanTooLongMessage);
  const auto next = run_watched("@Main { work(100); print(1); }", {"Main"});
  EXPECT_FALSE(next.runtime_error) << next.message;
  watch_.watchdog.EndFrame(watch_.clocks);
}

TEST_F(Watched, TheProcessPastItsMeasuredLineEndsTheEntryWithTheOutOfMemoryError) {
  watch_.memory.residentBytes = uint64_t{2} << 40;
  const auto o = run_watched("let n = 0;\n@Main { loop { work(1); n++; } }", {"Main"});
  EXPECT_TRUE(o.runtime_error);
  EXPECT_EQ(o.message, kOutOfMemoryMessage);
  EXPECT_EQ(g_unrecorded, 1);
  watch_.memory.residentBytes = 0;
  watch_.pass(1, true);
  EXPECT_FALSE(run_watched("@Main { work(1); }", {"Main"}).runtime_error) << "back under the line";
}

TEST_F(Watched, ScriptsPastTheLedgersLineEndAsACountedEndAndGiveEverythingBack) {
  auto ledger = std::make_shared<MemoryLedger>(uint64_t{8} << 20);
  bool refused = false;
  static bool* s_refused;
  s_refused = &refused;
  ledger->SetRefusalListener([] {
    *s_refused = true;
    run_budget::fail(kOutOfMemoryMessage);
  });
  {
    type_registry types(ledger);
    // Scripts that keep what they make: an array doubled, tasks started, until the ledger refuses.
    struct Grower {
      const char* script;
      const char* ends;
    };
    const Grower growers[] = {
        {"let a = [1];\n@Main { loop { a = a ~ a; } }", kOutOfMemoryMessage},
        {"let a = [1];\n@Main { loop { a = a ~ [1]; } }", kOutOfMemoryMessage},
        {"task t { loop { yield; } }\n@Main { loop { t; } }", kOutOfMemoryMessage},
    };
    for (const Grower& g : growers) {
      refused = false;
      const auto o = run_watched(g.script, {"Main"}, &types);
      EXPECT_TRUE(o.runtime_error) << g.script;
      EXPECT_EQ(o.message, g.ends) << g.script;
      EXPECT_EQ(refused, g.ends == kOutOfMemoryMessage) << g.script;
      EXPECT_EQ(ledger->Held(), 0u) << "everything the script made went with its machine: " << g.script;
    }
    // Below the line values are counted as they are made and given back as they go.
    const auto small = run_watched("let a = [1, 2, 3];\n@Main { let b = a ~ a; print(length(b)); }", {"Main"}, &types);
    EXPECT_EQ(small.output, "6.000000\n");
  }
  EXPECT_EQ(ledger->Held(), 0u);
  EXPECT_EQ(g_unrecorded, 0) << "a refusal of the count is met by the replay too";
}

MemoryLedger* g_refusing = nullptr;
uint64_t g_held_at_refusal = 0;

TEST(LedgerAlike, AppendingOneElementChargesAsTheStepsItStandsFor) {
  // A run without a step limit appends `a = a ~ [x]` at once; a counted run takes its steps one by
  // one. Both must take from the ledger the same bytes in the same order: a play and its replay
  // meet the line at the same step.
  struct Case {
    const char* script;
    const char* message;  // the run's error, or none
  };
  const Case cases[] = {
      // Each turn prints the length, so the output shows the turn the line was met in.
      {"let a = [1];\n@Main { loop { a = a ~ [1]; print(length(a)); } }", kOutOfMemoryMessage},
      {"let a = [\"x\"]; let s = \"yz\";\n@Main { loop { a = a ~ [s]; print(length(a)); } }", kOutOfMemoryMessage},
      {"let a = [0];\n@Main { ascent(i in 0..300) { a = a ~ [i]; } print(length(a)); }", ""},
      // Held elsewhere too, of another type, or empty at first: the plain steps do it.
      {"let a = [1]; let b = a;\n@Main { loop(50) { a = a ~ [2]; } print(length(a) + length(b)); }", ""},
      {"let a = [];\n@Main { loop(50) { a = a ~ [2]; } print(length(a)); }", ""},
      {"let a = [1];\n@Main { a = a ~ [true]; }", "型が一致しません"},
  };
  for (const Case& c : cases) {
    struct Seen {
      uint64_t held_at_refusal = 0, held_after = 0;
      script_test::outcome o;
    };
    Seen seen[2];
    for (int counted = 0; counted < 2; ++counted) {
      auto ledger = std::make_shared<MemoryLedger>(uint64_t{64} << 10);
      g_refusing = ledger.get();
      g_held_at_refusal = 0;
      ledger->SetRefusalListener([] {
        g_held_at_refusal = g_refusing->Held();
        run_budget::fail(kOutOfMemoryMessage);
      });
      type_registry types(ledger);
      std::vector<builtin_row> rows = script_test::harness_rows({});
      auto engine = std::make_shared<script_engine>(&types, c.script, static_cast<int>(rows.size()), rows.data());
      ASSERT_FALSE(engine->get_error()) << c.script;
      Seen& s = seen[counted];
      script_machine machine(engine);
      machine.set_owner(&s.o.output);
      if (counted) machine.set_step_limit(uint64_t{1} << 40);
      machine.run();
      machine.call("Main");
      s.o.runtime_error = machine.get_error();
      if (s.o.runtime_error) s.o.message = machine.get_error_message();
      s.held_at_refusal = g_held_at_refusal;
      s.held_after = ledger->Held();
    }
    EXPECT_EQ(seen[0].o.message, c.message) << c.script;
    EXPECT_EQ(seen[0].held_at_refusal != 0, c.message == std::string(kOutOfMemoryMessage)) << c.script;
    EXPECT_EQ(seen[0].held_at_refusal, seen[1].held_at_refusal) << c.script;
    EXPECT_EQ(seen[0].held_after, seen[1].held_after) << c.script;
    EXPECT_EQ(seen[0].o.output, seen[1].o.output) << c.script;
    EXPECT_EQ(seen[0].o.message, seen[1].o.message) << c.script;
  }
  g_refusing = nullptr;
}

}  // namespace
