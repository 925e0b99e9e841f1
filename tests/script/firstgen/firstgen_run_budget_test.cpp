// The run budget of the first generation: one per top-level run, shared with the runs a builtin
// makes inside it; statements charged by the text they walk and evaluate; a failed allocation ends
// the script.
#include <new>
#include <string>
#include <vector>

#include "tests/script/firstgen/firstgen_fixture.h"
#include "tests/support/scoped_step_budgets.h"

namespace firstgen_test {
namespace {

// Inner() makes a script of `innerText` and runs its "@Initialize" inside the statement, as a shot
// script made by a builtin does; Fail() and the value Huge throw std::bad_alloc.
class NestingKind : public TestKind {
 public:
  NestingKind() {
    AddStatement("Inner", 0);
    AddStatement("Fail", 0);
    AddFunction("Huge", 0);
  }
  int32_t CallStatement(CallRecord r) override {
    if (r.name == "Inner") {
      NestingKind inner;
      inner.SetPath("inner.txt");
      if (inner.LoadText(innerText) && inner.RunInitialize(0) && !inner.IsFailed()) ++innerRuns;
      return 1;
    }
    if (r.name == "Fail") throw std::bad_alloc();
    return TestKind::CallStatement(std::move(r));
  }
  double CallFunction(CallRecord r) override {
    if (r.name == "Huge") throw std::bad_alloc();
    return TestKind::CallFunction(std::move(r));
  }
  std::string innerText;
  int innerRuns = 0;
};

bool IsRanTooLong(const Box& box, int line) {
  return box.text.rfind(std::string(script::kRanTooLongMessage) + "(" + std::to_string(line) + "行目)", 0) == 0;
}

// About 12,600 units: over a third of the 30,000 the tests below leave a run.
constexpr const char* kSpender = "@Initialize {\n loop (700) { v++; }\n}\n@MainLoop { }\nreal v;";

TEST_F(FirstGenTest, ARunMadeInsideAStatementDrawsFromItsCallersBudget) {
  testsupport::ScopedStepBudgets budgets(0, 10'000);
  // Three of them as top-level runs: each has the whole budget.
  for (int i = 0; i < 3; ++i) {
    TestKind alone;
    ASSERT_TRUE(alone.LoadText(kSpender));
    EXPECT_EQ(alone.RunInitialize(0), 1);
    EXPECT_EQ(alone.IsFailed(), 0);
  }
  ASSERT_TRUE(boxes.empty());

  // Three made inside one frame of another script: the third finds too little left, and so does the
  // caller after it.
  NestingKind s;
  s.innerText = kSpender;
  ASSERT_TRUE(Start(s, "@Initialize { }\n@MainLoop {\n Inner(); Inner(); Inner();\n Out(1);\n}"));
  EXPECT_EQ(s.Step(), 0);
  EXPECT_EQ(s.innerRuns, 2);
  EXPECT_EQ(s.IsFailed(), 1);
  EXPECT_TRUE(s.out.empty());
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].caption, "ScriptError「inner.txt」");
  EXPECT_TRUE(IsRanTooLong(boxes[0], 2)) << boxes[0].text;
  EXPECT_EQ(boxes[1].caption, "ScriptError「test.txt」");
  EXPECT_TRUE(IsRanTooLong(boxes[1], 3)) << boxes[1].text;
}

TEST_F(FirstGenTest, AStatementIsChargedByTheTextItWalksAndEvaluates) {
  testsupport::ScopedStepBudgets budgets(0, 10'000);
  auto sum = [](int terms) {
    std::string t = "1";
    for (int i = 1; i < terms; ++i) t += "+1";
    return t;
  };
  auto nested = [](int depth) {
    std::string t = "1";
    for (int i = 0; i < depth; ++i) t = "Add(" + t + ", 1)";
    return t;
  };
  struct Case {
    const char* name;
    std::string light, heavy;  // one statement, run once a frame
  };
  const Case cases[] = {
      {"an assignment", "v = " + sum(100) + ";", "v = " + sum(20'000) + ";"},
      {"a builtin's argument", "Out(" + sum(100) + ");", "Out(" + sum(20'000) + ");"},
      // Each level evaluates the text inside it again: some 150 KB of work in 1.5 KB.
      {"nested builtins", "v = " + nested(10) + ";", "v = " + nested(150) + ";"},
      {"an argument a builtin ignores", "Pause(" + std::string(100, 'a') + ");",
       "Pause(" + std::string(40'000, 'a') + ");"},
      {"a branch not taken", "if (0) { " + std::string(100, ' ') + " }",
       "if (0) { " + std::string(40'000, ' ') + " }"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.clear();
    TestKind light;
    ASSERT_TRUE(Start(light, "@Initialize { }\n@MainLoop {\n" + c.light + "\n}\nreal v;"));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(light.Step(), 1);
    EXPECT_TRUE(boxes.empty());

    TestKind heavy;
    ASSERT_TRUE(Start(heavy, "@Initialize { }\n@MainLoop {\n" + c.heavy + "\n}\nreal v;"));
    EXPECT_EQ(heavy.Step(), 0);
    EXPECT_EQ(heavy.IsFailed(), 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(IsRanTooLong(boxes[0], 3)) << boxes[0].text;
  }
}

TEST_F(FirstGenTest, AFailedAllocationEndsTheScriptWithOneBox) {
  struct Case {
    const char* name;
    const char* main;
    int line;
  };
  const Case cases[] = {
      {"a statement builtin", "Out(1);\n Fail();\n Out(2);", 4},
      {"a value builtin in a loop", "Out(1);\n loop (3) {\n Out(Huge + 1); }\n Out(2);", 5},
      {"inside a sub", "Out(1);\n S;\n Out(2);", 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.clear();
    NestingKind s;
    ASSERT_TRUE(
        Start(s, std::string("@Initialize { }\n@MainLoop {\n ") + c.main + "\n}\nsub S {\n loop (2) { Fail(); }\n}"));
    EXPECT_EQ(s.Step(), 0);
    EXPECT_EQ(s.IsFailed(), 1);
    EXPECT_EQ(s.Step(), 0);  // the next frame neither runs nor shows anything
    EXPECT_EQ(s.out, std::vector<double>{1});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text.rfind(std::string(script::kOutOfMemoryMessage) + "(" + std::to_string(c.line) + "行目)", 0),
              0u)
        << boxes[0].text;
  }

  // A run made inside a statement ends by itself; its caller goes on.
  boxes.clear();
  NestingKind caller;
  caller.innerText = "@Initialize {\n Out(1);\n Fail();\n}\n@MainLoop { }";
  ASSERT_TRUE(Start(caller, "@Initialize { }\n@MainLoop { Inner(); Out(3); }"));
  EXPECT_EQ(caller.Step(), 1);
  EXPECT_EQ(caller.innerRuns, 0);
  EXPECT_EQ(caller.out, std::vector<double>{3});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "ScriptError「inner.txt」");
  EXPECT_EQ(boxes[0].text.rfind(std::string(script::kOutOfMemoryMessage) + "(3行目)", 0), 0u) << boxes[0].text;
}

}  // namespace
}  // namespace firstgen_test
