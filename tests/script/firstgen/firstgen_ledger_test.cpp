// What a first-generation interpreter holds is counted in its play's ledger: the text it prepared
// itself (a text it shares is counted where it was prepared) and its variables, given back when it
// goes; past the line a load fails. An exception other than out-of-memory that leaves one of its
// builtins ends the script as a run-time error with the exception's text.
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>

#include "framework/app/memory_ledger.h"
#include "tests/script/firstgen/firstgen_fixture.h"

namespace firstgen_test {
namespace {

const std::string kText = "real a; real b; @Initialize { a = 1; } @MainLoop { b = a; Out(b); }" + std::string(20000, ' ');

TEST_F(FirstGenTest, AnInterpreterCountsTheTextItPreparedAndItsVariablesAndGivesThemBack) {
  auto ledger = std::make_shared<MemoryLedger>();
  {
    TestKind first;
    first.CountIn(ledger);
    ASSERT_TRUE(first.LoadText(kText));
    // Its comment-free source and its working text, each about the text's size.
    EXPECT_GE(ledger->Held(), 2 * 20000u);
    EXPECT_EQ(ledger->Held(), first.GetCountedBytes());
    {
      TestKind second;
      second.CountIn(ledger);
      second.AdoptPrepared(first.GetSharedSource(), first.SharePrepared());
      EXPECT_GT(second.GetCountedBytes(), 0u) << "its variables";
      EXPECT_LT(second.GetCountedBytes(), 1000u) << "the shared text is counted once";
      EXPECT_EQ(ledger->Held(), first.GetCountedBytes() + second.GetCountedBytes());
      ASSERT_EQ(second.RunInitialize(0), 1);
      second.Step();
      EXPECT_EQ(second.out, std::vector<double>{1});
    }
    EXPECT_EQ(ledger->Held(), first.GetCountedBytes());
  }
  EXPECT_EQ(ledger->Held(), 0u);
}

TEST_F(FirstGenTest, PastTheLedgersLineALoadFails) {
  // Room for the values of one script, not for its text.
  auto ledger = std::make_shared<MemoryLedger>(4096);
  TestKind s;
  s.CountIn(ledger);
  EXPECT_EQ(s.LoadText(kText), 0);
  EXPECT_EQ(s.IsFailed(), 1);
  EXPECT_LE(ledger->Held(), 4096u);
}

// A kind whose statement Fail throws what a builtin of the system's may: a thread or a file refused.
class FailingKind : public TestKind {
 public:
  FailingKind() { AddStatement("Fail", 1); }
  int32_t CallStatement(CallRecord r) override {
    if (r.name != "Fail") return TestKind::CallStatement(std::move(r));
    if (Evaluate(r.args.at(0)) == 1) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again), "thread");
    throw std::runtime_error("refused file");
  }
};

TEST_F(FirstGenTest, AnExceptionLeavingABuiltinEndsTheScriptWithItsText) {
  struct Case {
    const char* what;
    int kind;
    const char* text;
  };
  const Case cases[] = {
      {"a thread the system refused", 1, "thread: Resource temporarily unavailable"},
      {"any other exception", 2, "refused file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boxes.clear();
    FailingKind s;
    ASSERT_TRUE(s.LoadText("@Initialize { Out(1); Fail(" + std::to_string(c.kind) + "); Out(2); }\n@MainLoop { Out(3); }"));
    s.RunInitialize(0);
    EXPECT_EQ(s.IsFailed(), 1);
    EXPECT_EQ(s.out, std::vector<double>{1}) << "nothing after the builtin ran";
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find(c.text), std::string::npos) << boxes[0].text;
    // The script is over: its main loop never runs.
    s.Step();
    EXPECT_EQ(s.out, std::vector<double>{1});
  }
}

}  // namespace
}  // namespace firstgen_test
