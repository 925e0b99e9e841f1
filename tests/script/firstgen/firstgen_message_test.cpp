/*
 * Provokes script errors and compares the captured boxes: the message, the line number where there
 * is one, an arrow, the excerpt and a closing mark. Errors come from three stages, namely loading,
 * running an event and SplitStatements called directly. The tests clear boxes between cases
 * because the fixture collects them for the whole test.
 */
#include "platform/codepage.h"
#include "tests/script/firstgen/firstgen_fixture.h"

namespace firstgen_test {
namespace {

// Second line of the undefined-statement message, a hint about a missing ";" around variable
// declarations.
const std::string kUndefinedStatement =
    "(変数宣言の前後に「;」を忘れている部分がありませんか？)";

struct MessageCase {
  const char* statement;  // placed on line 3 of an @Initialize body
  std::string message;
};

// Every run-time message, reported with the line of the statement.
TEST_F(FirstGenTest, RunTimeMessagesCarryTheirLine) {
  const MessageCase cases[] = {
      {"Out(1); \xC8\xAB;", "全角文字が含まれています"},
      {"if (1) Out(1);", "if文が不正です"},
      {"Out;", "引数がありません"},
      {"Out(1; );", "引数が足りません"},
      {"Out(1, 2);", "引数の数があいません"},
      {"F(1);", "引数の数が違います(引数の数：2)"},
      {"Out(Add(1));", "引数の数が違います(引数の数：2)"},
      {"Foo;", "未定義部分(Foo)があります。\n" + kUndefinedStatement},
      {"Out(Bar);", "未定義「Bar」\n定義されていない変数、もしくは返り値の無い関数です。)"},
      {"if (1 = 1) { Out(1); }", "条件文内部で代入はできません。"},
  };
  for (const char* eol : {"\n", "\r\n"}) {
    for (const auto& c : cases) {
      boxes.clear();
      TestKind s;
      std::string line3 = std::string("  ") + c.statement + eol;
      std::string text = std::string("function F(real p, real q) { }") + eol + "@Initialize {" + eol + line3 +
                         "}" + eol + "@MainLoop { }" + eol;
      ASSERT_TRUE(s.LoadText(text)) << c.statement;
      s.RunInitialize(0);
      ASSERT_EQ(boxes.size(), 1u) << c.statement;
      // The excerpt starts at the beginning of the faulty line, with its indent, and runs to the
      // end of the text with its line breaks kept.
      std::string tail = line3 + "}" + eol + "@MainLoop { }" + eol;
      EXPECT_EQ(boxes[0].text, c.message + "(3行目)\n↓\n" + platform::SystemToUtf8(tail) + "\n～～～")
          << c.statement;
      EXPECT_EQ(boxes[0].caption, "ScriptError「test.txt」");
    }
  }
}

TEST_F(FirstGenTest, LoadMessagesHaveNoLineExceptFunctionErrors) {
  struct LoadCase {
    std::string text;
    std::string message;
    // The result LoadText should return; these texts are refused, so it is 0.
    int loads;
    std::string excerpt;
  };
  const LoadCase cases[] = {
      {"x\n/* open", "コメントアウトの対応がとれていません。", 0, "/* open"},
      {"@Initialize { {", "「{」「}」の対応がとれていない部分があります。", 0, "@Initialize { {"},
      {"@Initialize { Out(1; }", "「(」「)」の対応がとれていない部分があります。", 0, "@Initialize { Out(1; }"},
      {"x;\nreal ;", "変数宣言が不正です", 0, "real ;"},
  };
  for (const auto& c : cases) {
    boxes.clear();
    TestKind s;
    EXPECT_EQ(s.LoadText(c.text), c.loads) << c.text;
    ASSERT_EQ(boxes.size(), 1u) << c.text;
    EXPECT_EQ(boxes[0].text, c.message + "\n↓\n" + c.excerpt + "\n～～～");
  }

  boxes.clear();
  TestKind dup;
  // A duplicate function is reported but does not stop the load, and the first definition stays in
  // force: F() records 1, not 2.
  EXPECT_EQ(dup.LoadText("function F() { Out(1); }\nfunction F() { Out(2); }\n@Initialize { F(); } @MainLoop { }"), 1);
  ASSERT_EQ(boxes.size(), 1u);
  // rfind with position 0 tests only the start of the string, so the excerpt after the line number
  // need not be spelled out.
  EXPECT_EQ(boxes[0].text.rfind("同名の関数が登録されています。(2行目)", 0), 0u) << boxes[0].text;
  dup.RunInitialize(0);
  EXPECT_EQ(dup.out, std::vector<double>{1});

  // A parameter token whose id no variable has (a "$" the script wrote itself).
  boxes.clear();
  TestKind bad;
  EXPECT_EQ(bad.LoadText("\nfunction F(real $Vzzzz) { }"), 0);
  EXPECT_EQ(bad.IsFailed(), 1);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text.rfind("関数宣言にエラーがあります(2行目)", 0), 0u) << boxes[0].text;
}

TEST_F(FirstGenTest, StatementSplitterReportsStructuralErrors) {
  const std::pair<const char*, const char*> cases[] = {
      {"sub", "「サブルーチン宣言エラー"},
      {"function F()", "「関数宣言エラー"},
      {"x = 1", "「;」がありません"},
  };
  for (auto [text, message] : cases) {
    boxes.clear();
    TestKind s;
    // Loading must raise no box of its own here, since exactly one is expected after the split.
    s.LoadText(text);
    EXPECT_EQ(s.SplitStatements(), 0) << text;
    ASSERT_EQ(boxes.size(), 1u) << text;
    EXPECT_EQ(boxes[0].text.rfind(message, 0), 0u) << boxes[0].text;
  }
  TestKind ok;
  ok.LoadText("sub A { x = 1; }\nfunction F() { y = 2; }\n@Initialize { if (1) { z = 3; } }");
  EXPECT_EQ(ok.SplitStatements(), 1);
}

TEST_F(FirstGenTest, CommentsEndAtAnyLineBreakAndKeepLineNumbers) {
  for (const char* eol : {"\n", "\r\n"}) {
    boxes.clear();
    TestKind s;
    std::string text = std::string("// header") + eol + "@Initialize { Out(1); // one" + eol + " Out(2); /* a" + eol +
                       " b */ Foo; }" + eol + "@MainLoop { } // last line without a break";
    ASSERT_TRUE(s.LoadText(text));
    s.RunInitialize(0);
    EXPECT_EQ(s.out, (std::vector<double>{1, 2}));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("(4行目)"), std::string::npos) << boxes[0].text;
  }
}

TEST_F(FirstGenTest, BrokenTextStopsSafely) {
  // Unclosed statements and brackets, "$" near the end and a lead byte as the last byte.
  const std::pair<const char*, std::vector<double>> cases[] = {
      {"@Initialize { Wait(1) } @MainLoop { }", {}},
      {"@Initialize { real a = 1 } @MainLoop { }", {}},
      {"@Initialize { loop } @MainLoop { }", {}},
      {"@Initialize { if } @MainLoop { }", {}},
      {"@Initialize { Out(1) } @MainLoop { Out(Seven) }", {1, 7, 7, 7}},
      {"@Initialize { Out(1); } @MainLoop { } $V", {1}},
      {"@Initialize { $ } @MainLoop { $", {}},
      {"@Initialize { Out(1); } \xC8", {1}},
      {"@Initialize { Out(Add(1,", {}},
  };
  for (const auto& [text, out] : cases) {
    TestKind s;
    // The result is ignored because some of these texts may not load; the calls after it must cope
    // with that.
    s.LoadText(text);
    s.RunInitialize(0);
    // Three frames show whether the main loop keeps running: the fifth case records 1 once and
    // then 7 in each frame.
    for (int i = 0; i < 3; ++i) s.Step();
    EXPECT_EQ(s.out, out) << text;
  }
}

}  // namespace
}  // namespace firstgen_test
