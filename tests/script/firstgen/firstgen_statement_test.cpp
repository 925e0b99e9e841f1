/*
 * Runs small scripts and compares the recorded values to pin down what statements do: assignment,
 * loops, branches, functions, subs, waiting and ending. RunInit covers bodies that finish within
 * @Initialize; tests about frames use Start and then Step, as the resume position carries over
 * from one frame to the next. The last tests lower the statement budget to check that endless
 * scripts fail.
 */
#include "tests/script/firstgen/firstgen_fixture.h"
#include "tests/support/scoped_step_budgets.h"

namespace firstgen_test {
namespace {

struct ProgramCase {
  const char* body;
  std::vector<double> out;
};

TEST_F(FirstGenTest, StatementsHaveTheirEffects) {
  // The first body computes ((3 + 2) * 4 - 1) / 2 = 9.5. Loop counts are truncated, so 2.9 gives
  // two rounds and -3 none. A variable declared without a value is 0, and TRUE is a variable that
  // can be assigned. End leaves the whole body even from inside a loop, while break leaves only
  // the loop. Twice is registered twice and so runs twice.
  const ProgramCase cases[] = {
      {"real a = 3; a += 2; a *= 4; a -= 1; a /= 2; Out(a);", {9.5}},
      {"real a = 7; a %= 3; Out(a); a = 2; a ^= 10; Out(a); a++; Out(a); a--; a--; Out(a);",
       {1, 1024, 1025, 1023}},
      {"real a = 7; a %= 0; Out(a);", {0}},
      {"real a; Out(a); real b = a + 2; Out(b);", {0, 2}},
      {"TRUE = 5; Out(TRUE);", {5}},
      {"loop(0-3) { Out(1); } loop(2.9) { Out(2); }", {2, 2}},
      {"real i = 0; while (i < 5) { i++; if (i == 3) { break; } } Out(i);", {3}},
      {"real i = 0; loop(10) { i++; if (i >= 4) { break; } } Out(i);", {4}},
      {"real a = 2; if (a == 1) { Out(1); } else if (a == 2) { Out(2); } else { Out(3); }", {2}},
      {"real a = 5; if (a == 1) { Out(1); } else if (a == 2) { Out(2); } else { Out(3); }", {3}},
      {"if (1) { Out(1); } else { Out(2); } Out(4);", {1, 4}},
      {"if (0.5) { Out(1); } if (0) { Out(2); } Out(4);", {1, 4}},  // a bare value holds when not 0
      {"if (0) { Out(1); }\r\nelse { Out(2); }", {2}},
      {"Twice(4);", {4, 4}},
      {"Out(1); End; Out(2);", {1}},
      {"loop(3) { Out(1); End; } Out(2);", {1}},
  };
  for (const auto& c : cases) {
    // A new script for each body, so an assignment such as TRUE = 5 cannot leak into the next
    // case.
    EXPECT_EQ(RunInit(c.body), c.out) << c.body;
  }
  EXPECT_TRUE(boxes.empty()) << boxes[0].text;
}

TEST_F(FirstGenTest, BraceDirectlyBeforeElseEndsTheChain) {
  // The byte after "}" is skipped, so "}else" reads "lse": the chain ends and "else" is a statement.
  EXPECT_EQ(RunInit("if (0) { Out(1); }else { Out(2); }"), std::vector<double>{});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find("未定義部分(else)"), std::string::npos);
}

TEST_F(FirstGenTest, FunctionsAndSubs) {
  TestKind s;
  // End leaves only F, so 99 is not recorded and the caller goes on. G takes no parameters and
  // tolerates three arguments. Both subs named S run, in order. Parameters outlive the call:
  // Out(p) still sees the 5 from F(5, 2). The last call records (1 + 1) * 3 - 1 = 5.
  ASSERT_TRUE(Start(s,
                    "function F(real p, real q) { Out(p - q); End; Out(99); }\n"
                    "function G() { Out(7); }\n"
                    "sub S { Out(1); }\n"
                    "sub S { Out(2); }\n"
                    "@Initialize { F(5, 2); G(1, 2, 3); S; Out(p); F((1 + 1) * 3, 1); }\n"
                    "@MainLoop { }\n"));
  EXPECT_EQ(s.out, (std::vector<double>{3, 7, 1, 2, 5, 5}));
  EXPECT_TRUE(boxes.empty());
}

void RegisterSharedKind(CScriptBase& s) {
  s.AddStatement("Out", 1);
  s.AddVariable("K", 4);
}
// A kind whose objects all take one set of names, built once, as the game's kinds do.
class SharedKind : public TestKind {
 public:
  SharedKind() {
    // A function-local static, built when the first object is made and used again by later ones.
    static const Names names = BuildKindNames(&RegisterSharedKind);
    // Takes the place of the names the TestKind constructor added; with both sets Out would be
    // registered twice and record its value twice.
    ResetWithNames(names);
  }
};

TEST_F(FirstGenTest, ObjectsOfAKindShareTheirNamesButNotDeclarationsOrValues) {
  SharedKind a, b, c;
  ASSERT_TRUE(Start(a, "real v; @Initialize { K = 9; v = K + 1; Out(v); } @MainLoop { }"));
  // Added to this object alone; the third script checks that the shared set did not gain it.
  a.AddStatement("Extra", 0);
  EXPECT_EQ(a.out, std::vector<double>{10});
  EXPECT_GE(a.FindVariableId("v"), 0);
  // Another object of the kind knows neither the declaration nor the statement added to the first,
  // and starts from the kind's values.
  Start(b, "@Initialize { Out(K); Out(v); } @MainLoop { }");
  EXPECT_TRUE(b.IsFailed());
  // K is 4 again although the first object set it to 9, and the unknown v is recorded as 0 while
  // it fails the script.
  EXPECT_EQ(b.out, (std::vector<double>{4, 0}));
  EXPECT_EQ(b.FindVariableId("v"), -1);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find("未定義「v」"), std::string::npos) << boxes[0].text;
  ASSERT_TRUE(Start(c, "@Initialize { Out(K); Extra(); } @MainLoop { }"));
  EXPECT_EQ(c.out, std::vector<double>{4});
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_NE(boxes[1].text.find("未定義部分(Extra)"), std::string::npos) << boxes[1].text;
}

TEST_F(FirstGenTest, ManyShortNamesGrowTheWorkingText) {
  // Every one-byte name becomes a six-byte token: the text grows far beyond twice its size.
  std::string body = "real a; real b; a = 1; b = a";
  // Each "+a" grows from two bytes to seven, so these rounds alone add 1000 bytes. The sum is 1 +
  // 200 = 201.
  for (int i = 0; i < 200; ++i) body += "+a";
  body += "; Out(b);";
  TestKind s;
  ASSERT_TRUE(Start(s, "@Initialize { " + body + " } @MainLoop { }"));
  EXPECT_EQ(s.out, std::vector<double>{201});
  EXPECT_GT(s.GetWorkingText().size(), 2 * s.GetSourceText().size());
  EXPECT_EQ(s.GetEncodingGrowth(), int32_t(s.GetWorkingText().size() - s.GetSourceText().size()));
}

TEST_F(FirstGenTest, WaitResumesAtTheStoredPositionEveryLaterFrame) {
  TestKind s;
  // Wait(2) ends the first frame and takes up the next two. The fourth resumes at Out(2), and the
  // fifth starts from that same position again, so 1 is not recorded a second time.
  ASSERT_TRUE(Start(s, "@Initialize { } @MainLoop { Out(1); Wait(2); Out(2); }"));
  EXPECT_EQ(s.Step(), 1);
  EXPECT_EQ(s.out, std::vector<double>{1});
  EXPECT_EQ(s.Step(), 1);
  EXPECT_EQ(s.Step(), 1);
  EXPECT_EQ(s.out, std::vector<double>{1});
  EXPECT_EQ(s.Step(), 1);
  EXPECT_EQ(s.Step(), 1);
  EXPECT_EQ(s.out, (std::vector<double>{1, 2, 2}));
}

TEST_F(FirstGenTest, WaitInsideALoopLetsTheLoopFinishItsRounds) {
  TestKind s;
  // Wait ends only the current round, so the first frame records 1 three times, skips Out(2) and
  // still reaches Out(9).
  ASSERT_TRUE(Start(s, "@Initialize { } @MainLoop { loop(3) { Out(1); Wait(1); Out(2); } Out(9); }"));
  s.Step();
  EXPECT_EQ(s.out, (std::vector<double>{1, 1, 1, 9}));
  s.Step();  // waiting
  s.Step();  // resumes inside the loop's text and runs on past its "}"
  EXPECT_EQ(s.out, (std::vector<double>{1, 1, 1, 9, 2, 9}));
}

TEST_F(FirstGenTest, SuspendingBuiltinAndTopLevelBreakAndEnd) {
  TestKind s;
  ASSERT_TRUE(Start(s, "@Initialize { } @MainLoop { Out(1); Pause(); Out(2); }"));
  s.Step();
  s.Step();
  s.Step();
  // Pause suspends without a waiting frame: the second Step already records 2, and the third
  // resumes at the same place.
  EXPECT_EQ(s.out, (std::vector<double>{1, 2, 2}));

  TestKind b;
  ASSERT_TRUE(Start(b, "@Initialize { } @MainLoop { Out(1); Wait(0); Out(2); break; }"));
  b.Step();
  b.Step();
  b.Step();
  // Wait(0) stores the position and the second frame resumes there. The break at the top level
  // then drops it, so the third frame starts from the beginning with 1.
  EXPECT_EQ(b.out, (std::vector<double>{1, 2, 1}));

  TestKind e;
  ASSERT_TRUE(Start(e, "@Initialize { } @MainLoop { Out(1); End; }"));
  EXPECT_EQ(e.Step(), 0);
  // With running switched off, Step returns 1 but does not execute the body, so out keeps its
  // single value.
  e.SetRunning(0);
  EXPECT_EQ(e.Step(), 1);
  EXPECT_EQ(e.out, std::vector<double>{1});
}

TEST_F(FirstGenTest, ARunThatNeverEndsIsAScriptErrorOfItsLine) {
  testsupport::ScopedStepBudgets budgets(0, 10'000);
  struct Case {
    const char* text;
    int line;
  };
  const Case cases[] = {
      {"@Initialize { }\n@MainLoop {\n while (1) { }\n}", 3},
      // It waits, but never leaves its loop: "Wait" ends only the innermost block.
      {"@Initialize { }\n@MainLoop {\n while (1) {\n Wait(1); }\n}", 4},
      {"@Initialize {\n Out(1);\n loop (2147483647) { }\n}\n@MainLoop { }", 3},
      {"sub S { loop (2147483647) { } }\n@Initialize { }\n@MainLoop {\n S;\n}", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    boxes.clear();
    TestKind s;
    ASSERT_TRUE(s.LoadText(c.text));
    // Both calls are needed: the third case fails in @Initialize, the others in the main loop.
    s.RunInitialize(0);
    s.Step();
    EXPECT_EQ(s.IsFailed(), 1);
    EXPECT_EQ(s.Step(), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text.rfind(std::string(script::kRanTooLongMessage) + "(" + std::to_string(c.line) + "行目)", 0),
              0u)
        << boxes[0].text;
  }
}

TEST_F(FirstGenTest, EachRunHasTheWholeStatementBudget) {
  testsupport::ScopedStepBudgets budgets(0, 10'000);
  // Each frame takes over a third of the budget, three frames more than all of it.
  TestKind s;
  // v is declared after the events that use it and keeps its value between frames, hence 700,
  // 1400, 2100.
  ASSERT_TRUE(Start(s, "@Initialize { } @MainLoop { loop (700) { v++; } Out(v); } real v;"));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(s.Step(), 1);
  EXPECT_EQ(s.out, (std::vector<double>{700, 1400, 2100}));
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(CScriptBase::RunStatementBudget(), 10'000u);
}

TEST_F(FirstGenTest, TheGameRunsWithTheStatementBudget) {
  // Also shows that the lowered budget of the tests above ended with their scope.
  EXPECT_EQ(CScriptBase::RunStatementBudget(), CScriptBase::kRunStatementBudget);
}

TEST_F(FirstGenTest, RunawayScriptsFailInsteadOfHanging) {
  TestKind loop;
  // Limits this one object, where the tests above lower the budget through a scope.
  loop.SetStatementBudget(10000);
  ASSERT_TRUE(loop.LoadText("@Initialize { while (1) { } } @MainLoop { }"));
  loop.RunInitialize(0);
  EXPECT_EQ(loop.IsFailed(), 1);

  TestKind recursion;
  // R calls itself without end. The script has to be marked failed instead of recursing on, and
  // later frames return 0.
  ASSERT_TRUE(recursion.LoadText("sub R { R; } @Initialize { R; Out(1); } @MainLoop { }"));
  recursion.RunInitialize(0);
  EXPECT_EQ(recursion.IsFailed(), 1);
  EXPECT_EQ(recursion.Step(), 0);
}

}  // namespace
}  // namespace firstgen_test
