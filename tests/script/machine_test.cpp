// Task threads, yield ordering, events, suspension and sharing one engine between machines.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <system_error>

#include "script/language_builtins.h"
#include "tests/script/script_harness.h"
#include "tests/support/scoped_step_budgets.h"

namespace {

using namespace script;
using script_test::harness_rows;
using script_test::run;
using script_test::sink_of;

// Starting a task runs it at once up to its first `yield`, so A and B print before main1. Main's
// first yield gives both their second turn of `loop(2)`; its second yield only lets them run off
// the end, so nothing stands between main2 and main3.
TEST(ScriptMachine, TasksTakeTurnsFromTheHighestThreadDown) {
  const char* text =
      "task t(name) { loop(2) { print(name); yield; } }\n"
      "@Main { t(\"A\"); t(\"B\"); print(\"main1\"); yield; print(\"main2\"); yield; print(\"main3\"); }";
  EXPECT_EQ(run(text, {"Main"}).output, "A\nB\nmain1\nA\nB\nmain2\nmain3\n");
}

TEST(ScriptMachine, TaskReadsLocalsOfItsStarterAfterItReturned) {
  // `r` stops at its yield while `s` is still running, and Main's yield resumes it after `s` has
  // returned. The 7 shows that a sub's locals live on as long as a task started in it can read
  // them.
  const char* text = "sub s { let v = 7; task r { yield; print(v); } r; } @Main { s; print(\"back\"); yield; }";
  EXPECT_EQ(run(text, {"Main"}).output, "back\n7.000000\n");
}

TEST(ScriptMachine, TaskReadsTheResultOfAFunctionThatReturned) {
  // The caller receives the result while the task still holds the function's frame.
  const char* text = "function f { task t { yield; print(result); } result = 3; t; result = 4; }\n"
                     "@Main { print(f); yield; print(f); }";
  auto o = run(text, {"Main"});
  EXPECT_FALSE(o.runtime_error) << o.message;
  // The three lines come from the first call, from its task resumed by Main's yield, and from the
  // second call. The second call's task is left at its yield, since no further yield follows. The
  // task started while `result` was 3 but prints 4, so it reads the live variable and not a copy.
  EXPECT_EQ(o.output, "4.000000\n4.000000\n4.000000\n");
}

TEST(ScriptMachine, YieldWithoutTasksAndTasksEndingAtOnce) {
  // A yield with no other task falls straight through, and a task without a yield finishes before
  // its starter goes on, which puts both t lines before m.
  EXPECT_EQ(run("task t { print(\"t\"); } @Main { yield; t; t; print(\"m\"); }", {"Main"}).output, "t\nt\nm\n");
}

TEST(ScriptMachine, PerFrameCoroutineInATask) {
  // The task outlives the event that started it. Initialize leaves n at 1, then the yield in each
  // MainLoop gives the task one turn before the print, so the first frame shows 2.
  const char* text = "let n = 0; task t { loop { n++; yield; } } @Initialize { t; } @MainLoop { yield; print(n); }";
  EXPECT_EQ(run(text, {"Initialize", "MainLoop", "MainLoop", "MainLoop"}).output,
            "2.000000\n3.000000\n4.000000\n");
}

TEST(ScriptMachine, BreakInATaskEndsOnlyThatTask) {
  // The break finds no loop in the task: it must not leave the starter's loop or end thread 0's routine.
  const char* text = "task t { break; print(\"no\"); } @Main { loop(2) { t; print(\"x\"); } print(\"end\"); }";
  auto o = run(text, {"Main"});
  EXPECT_EQ(o.output, "x\nx\nend\n");
  EXPECT_FALSE(o.runtime_error);
}

TEST(ScriptMachine, UnknownEventAndSecondRunDoNothing) {
  // The engine takes the registry by address, so the registry is declared first and is destroyed
  // after the engine and the machine.
  type_registry types;
  auto rows = harness_rows();
  auto engine = std::make_shared<script_engine>(&types, "print(\"top\"); @E { print(\"e\"); }", rows.size(), rows.data());
  ASSERT_FALSE(engine->get_error());
  std::string out;
  script_machine m(engine);
  m.set_owner(&out);
  EXPECT_TRUE(m.has_event("E"));
  EXPECT_FALSE(m.has_event("MainLoop"));
  // Nothing has run yet at this point. The empty output checked next shows that calling an unknown
  // event does not run the top level either.
  m.call("MainLoop");
  EXPECT_EQ(out, "");
  m.run();
  m.run();
  m.call("E");
  m.call("E");
  EXPECT_EQ(out, "top\ne\ne\n");
}

TEST(ScriptMachine, MachinesOverOneEngineKeepTheirOwnState) {
  type_registry types;
  auto rows = harness_rows();
  auto engine = std::make_shared<script_engine>(
      &types, "let a = [1, 2]; @E { a[0] = a[0] + 1; print(a); }", rows.size(), rows.data());
  std::string out1, out2;
  script_machine m1(engine), m2(engine);
  m1.set_owner(&out1);
  m2.set_owner(&out2);
  // No `run()` comes first: the call itself runs the top level, or `a` would not hold [1, 2] yet.
  // m1 counts 1, 2, 3 in its own `a`, and m2 still starts from 1, so a write to an element must
  // not reach the literal held by the shared engine.
  m1.call("E");
  m1.call("E");
  m2.call("E");
  EXPECT_EQ(out1, "[2.000000,2.000000]\n[3.000000,2.000000]\n");
  EXPECT_EQ(out2, "[2.000000,2.000000]\n");
}

TEST(ScriptMachine, MachineKeepsItsEngineAlive) {
  type_registry types;
  auto rows = harness_rows();
  std::string out;
  auto engine = std::make_shared<script_engine>(&types, "@E { print(\"alive\"); }", rows.size(), rows.data());
  script_machine m(engine);
  m.set_owner(&out);
  engine.reset();  // the cache drops the compiled script while the object still runs it
  m.call("E");
  EXPECT_EQ(out, "alive\n");
}

// A builtin that waits once: the first call suspends, the resumed call completes.
int g_wait_calls = 0;
script_value* wait_once(script_value* result, script_machine* m, int, script_value* argv) {
  ++g_wait_calls;
  // The builtin is entered twice for one script call, and this flag is all that tells the two
  // entries apart. Work that must happen once belongs on one side of it.
  if (!m->get_resuming()) {
    m->set_stop(true);
    m->set_finished(true);
    return result;
  }
  // The arguments have to survive the suspension, because the resumed entry reads them again.
  sink_of(m) += "resumed " + to_mbcs(argv[0].as_string()) + "\n";
  return result;
}

TEST(ScriptMachine, SuspendingBuiltinRunsAgainOnResume) {
  type_registry types;
  // An extra row gives the name scripts use, the function, and the number of arguments.
  auto rows = harness_rows({{"Wait", wait_once, 1}});
  auto engine = std::make_shared<script_engine>(&types, "@E { print(\"a\"); Wait(\"w\"); print(\"b\"); }",
                                                rows.size(), rows.data());
  std::string out;
  script_machine m(engine);
  m.set_owner(&out);
  g_wait_calls = 0;
  m.call("E");
  EXPECT_EQ(out, "a\n");
  // `call` has returned with the event half done; this flag distinguishes a suspended machine from
  // one that finished.
  EXPECT_TRUE(m.get_stop());
  // Resuming enters the same builtin call again instead of continuing after it, hence the count of
  // 2 below.
  m.resume();
  EXPECT_EQ(out, "a\nresumed w\nb\n");
  EXPECT_EQ(g_wait_calls, 2);
  // The flag must drop once the call completes, or a later Wait would take the resumed branch at
  // once and never suspend.
  EXPECT_FALSE(m.get_resuming());
}

TEST(ScriptMachine, EndlessLoopInAnEventIsStoppedOnlyByTheStepLimit) {
  // A yielding loop like this is a runtime error in the next test, where the budget runs out.
  // Meeting the step limit is a quiet stop instead.
  auto o = run("@Main { loop { yield; } }", {"Main"});
  EXPECT_FALSE(o.runtime_error);
}

TEST(ScriptMachine, ARunThatNeverReturnsEndsInARuntimeErrorWhenItsBudgetIsSpent) {
  // The first number replaces the step budget while this object lives, so it must stay in scope
  // around every run below.
  testsupport::ScopedStepBudgets budgets(100'000, 0);
  struct form {
    const char* text;
    std::vector<std::string> events;
    int line;
  };
  const form forms[] = {
      {"@MainLoop {\n loop { }\n}", {"MainLoop"}, 2},
      {"let frame = 0;\ntask t {\n while (true) { frame++; }\n}\n@MainLoop { t; yield; }", {"MainLoop"}, 3},
      {"@Initialize {\n ascent(i in 0 .. 10^300) {}\n}", {"Initialize"}, 2},
      // Yielding does not end a call that never returns.
      {"@MainLoop {\n loop { yield; }\n}", {"MainLoop"}, 2},
      // Nor does the top level stand outside the budget.
      {"let n = 0;\nwhile (n >= 0) { n++; }", {}, 2},
  };
  for (const form& f : forms) {
    auto o = run(f.text, f.events);
    EXPECT_TRUE(o.runtime_error) << f.text;
    EXPECT_EQ(o.message, kRanTooLongMessage) << f.text;
    EXPECT_EQ(o.line, f.line) << f.text;
  }
}

TEST(ScriptMachine, EachCallHasTheWholeBudget) {
  testsupport::ScopedStepBudgets budgets(100'000, 0);
  // Each call takes well over a third of the budget, the three together more than all of it.
  auto o = run("let n = 0;\n@E { loop(10000) { n++; } print(n); }", {"E", "E", "E"});
  EXPECT_FALSE(o.runtime_error) << o.message;
  // `n` carries over from call to call while the budget does not: only the script's state is kept.
  EXPECT_EQ(o.output, "10000.000000\n20000.000000\n30000.000000\n");
}

TEST(ScriptMachine, MachinesHaveTheGameBudgetUnlessATestShrinksIt) {
  type_registry types;
  auto engine = std::make_shared<script_engine>(&types, "", 0, nullptr);
  EXPECT_EQ(script_machine(engine).get_step_budget(), script_machine::kStepBudget);
  {
    testsupport::ScopedStepBudgets budgets(500, 0);
    EXPECT_EQ(script_machine(engine).get_step_budget(), 500u);
  }
  // A fresh machine is made for each check; this one shows that leaving the scope brought the
  // former budget back.
  EXPECT_EQ(script_machine(engine).get_step_budget(), script_machine::kStepBudget);
}

TEST(ScriptMachine, DeepNestingIsReleasedWithoutRecursion) {
  // 20,000 levels: printing and comparing refuse past the depth limit; releasing must not crash.
  auto o = run("let a = [1]; loop(20000) { a = [a]; } print(length(a)); print(a == a);");
  // `length` looks at the outermost array alone and succeeds. The comparison fails although both
  // sides are the same value, so it walks the elements and takes no shortcut for identity.
  EXPECT_EQ(o.output, "1.000000\n");
  EXPECT_TRUE(o.runtime_error);
  EXPECT_EQ(o.message, kDepthLimitMessage);
}

TEST(ScriptMachine, RunawayRecursionIsARuntimeErrorAndTheNextScriptRuns) {
  struct form {
    const char* text;
    int line;
  };
  const form forms[] = {
      {"function f(n) { return f(n + 1); }\n@Main { f(0); }", 1},
      {"sub s { s; }\n@Main { s; }", 1},
      {"task t { t; }\n@Main { t; }", 1},
      // Through an inner block each level: the limit counts every frame of the chain.
      {"function g(n) {\n if (n >= 0) { return g(n + 1); }\n}\nprint(g(0));", 2},
  };
  for (const form& f : forms) {
    auto o = run(f.text, {"Main"});
    EXPECT_TRUE(o.runtime_error) << f.text;
    EXPECT_EQ(o.message, "関数の呼び出しが深すぎます") << f.text;
    EXPECT_EQ(o.line, f.line) << f.text;
    EXPECT_EQ(o.output, "") << f.text;
  }
  // Deep but bounded recursion stays legal, and the engine goes on running other scripts.
  auto ok = run("function d(n) { if (n > 0) { return d(n - 1) + 1; } return 0; } print(d(30000));");
  EXPECT_FALSE(ok.runtime_error) << ok.message;
  // Each level adds 1 on the way back, so 30000 proves that every one of the nested calls returned
  // its value.
  EXPECT_EQ(ok.output, "30000.000000\n");
}

// Throws what the system may throw at a builtin: 0 out of memory, 1 a thread refused, 2 a file refused.
script_value* refuse(script_value* result, script_machine*, int, script_value* argv) {
  // Script numbers are reals, so the argument is cast before the switch.
  switch (static_cast<int>(argv[0].as_real())) {
    case 0: throw std::bad_alloc();
    case 1: throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again), "thread");
    default: throw std::runtime_error("file refused");
  }
  return result;
}

TEST(ScriptMachine, AnExceptionLeavingABuiltinEndsTheScriptAtTheBuiltinsLine) {
  // The text of a `system_error` depends on the standard library, so the expected message is taken
  // from an identical exception instead of being spelled out.
  const std::string thread_refused =
      std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again), "thread").what();
  struct form {
    const char* text;
    std::vector<std::string> events;
    std::string message;
    int line;
  };
  const form forms[] = {
      {"print(1);\nRefuse(0);\nprint(2);", {}, kOutOfMemoryMessage, 2},
      {"@E {\n print(1);\n Refuse(1); print(2);\n}", {"E"}, thread_refused, 3},
      {"function f(n) {\n return Refuse(n) + 1;\n}\n@E { print(f(2)); }", {"E"}, "file refused", 2},
      {"function f(n) {\n return Refuse(n) + 1;\n}\n@E { print(f(0)); }", {"E"}, kOutOfMemoryMessage, 2},
      // In a task's turn, after its starter yielded.
      {"task t {\n yield;\n ascent(i in 0..2) {\n  Refuse(i + 1);\n }\n}\n@E { t; yield; print(3); }", {"E", "E"},
       thread_refused, 4},
  };
  for (const form& f : forms) {
    auto o = run(f.text, f.events, {{"Refuse", refuse, 1}});
    EXPECT_TRUE(o.runtime_error) << f.text;
    EXPECT_EQ(o.message, f.message) << f.text;
    EXPECT_EQ(o.line, f.line) << f.text;
    // 2 and 3 are printed only by statements after the refusal, so neither may appear. The whole
    // output is not compared because some forms rightly print 1 first. The task form calls E
    // twice, so this also covers the call after the failure.
    EXPECT_EQ(o.output.find("2.000000"), std::string::npos) << f.text;
    EXPECT_EQ(o.output.find("3.000000"), std::string::npos) << f.text;
  }
}

TEST(ScriptEngine, ErrorAtTheFirstTokenAndKindRowsReplaceLanguageRows) {
  type_registry types;
  script_engine bad(&types, "}", 0, nullptr);
  // A script that cannot be parsed does not throw from the constructor; the engine keeps the
  // error, its line and its message, and callers must ask before running it.
  EXPECT_TRUE(bad.get_error());
  EXPECT_EQ(bad.get_error_line(), 1);
  EXPECT_EQ(bad.get_error_message(), "解釈できないものがあります(「;」を忘れていませんか)");

  // A kind's row named "compare" takes over every comparison of that kind's scripts.
  auto always_equal = [](script_value* r, script_machine* m, int, script_value*) {
    *r = script_value(m->get_registry()->real_type(), 0.0);
    return r;
  };
  auto rows = harness_rows({{"compare", always_equal, 2}});
  auto engine = std::make_shared<script_engine>(&types, "print(1 == 2); print(\"a\" == 1);", rows.size(), rows.data());
  ASSERT_FALSE(engine->get_error());
  std::string out;
  script_machine m(engine);
  m.set_owner(&out);
  m.run();
  // The row returns 0, which `==` turns into true, so even 1 == 2 and a string against a number
  // come out equal.
  EXPECT_EQ(out, "true\ntrue\n");
  EXPECT_FALSE(m.get_error());
}

TEST(ScriptEngine, ConstantsAreNotChangedByRuns) {
  type_registry types;
  auto rows = harness_rows();
  auto engine = std::make_shared<script_engine>(
      &types, "@E { let a = [1, 2]; a[0] = 9; let n = 3; n++; loop(2) { } print(a); print(n); }", rows.size(),
      rows.data());
  std::string out;
  script_machine m(engine);
  m.set_owner(&out);
  m.call("E");
  m.call("E");
  // The second call must repeat the first exactly. If `n++` changed the constant 3 in place, the
  // second call would start from 4 and print 5.
  EXPECT_EQ(out, "[9.000000,2.000000]\n4.000000\n[9.000000,2.000000]\n4.000000\n");
}

}  // namespace
