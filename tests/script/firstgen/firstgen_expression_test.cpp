/*
 * Checks expression values, mostly by wrapping an expression in Out(...) and reading what a fresh
 * script recorded. The last two tests call the evaluators directly, without running an event.
 * Besides the numbers they check whether a bad name marks the script failed and whether a box
 * appears.
 */
#include <cmath>

#include "tests/script/firstgen/firstgen_fixture.h"

namespace firstgen_test {
namespace {

struct ExpressionCase {
  const char* text;
  double value;
};

TEST_F(FirstGenTest, ExpressionsFollowTheLanguageGrammar) {
  // Powers group from the left, so 2^3^2 is 8^2 = 64. A missing operand counts as 0: 2*-3 is 2*0 -
  // 3 = -3, and 5%-1 is 0 - 1. "%" truncates both sides (7.9%3.5 is 7%3 = 1) and yields 0 for a
  // zero divisor. "==" truncates too, ">" does not. Angles are in degrees, and int() clamps to the
  // 32-bit range.
  const ExpressionCase cases[] = {
      {"-5", -5},            {"2*-3", -3},           {"2^3^2", 64},
      {"2+3*4", 14},         {"10-4-3", 3},          {"8/2*4", 16},
      {"1e5", 1},            {"1.5.3", 1.5},         {"0.125", 0.125},
      {"7%3", 1},            {"-7%3", -1},           {"7.9%3.5", 1},
      {"0-7%3", -1},         {"7%0", 0},             {"5%(0-1)", 0},
      {"(0-2147483647-1)%(0-1)", 0}, {"5%-1", -1},
      {"(0.5 == 0)", 1},     {"(1.9 >= 2)", 0},      {"(0.5 > 0)", 1},
      {"(0.5 != 0)", 0},     {"(1 < 2 && 3 < 2)", 0}, {"(1 < 2 || 3 < 2)", 1},
      {"(2 && 1)", 1},       {"(1 <= 1 && 0)", 0},   {"((1+2)*(3+4))", 21},
      {"acos(1)", 0},        {"atan(1)", 45},        {"atan2(1, 0)", 90},
      {"cos(0)", 1},         {"log10(1000)", 3},     {"log(1)", 0},
      {"int(-2.7)", -2},     {"int(2^40)", 2147483647.0}, {"int(0-2^40)", -2147483648.0},
      {"Seven+1", 7},        {"Seven()+1", 8},       {"Add(1, Add(2, 3))", 6},
      {"TRUE+TRUE+FALSE", 2}, {"nil", 0},
  };
  for (const auto& c : cases) {
    auto out = RunInit(std::string("Out(") + c.text + ");");
    ASSERT_EQ(out.size(), 1u) << c.text;
    EXPECT_NEAR(out[0], c.value, 1e-5) << c.text;  // K is not exactly 180/pi
  }
  EXPECT_NEAR(RunInit("Out(asin(1));").at(0), 90, 1e-5);
  // The streamed boxes[0] is evaluated only when the check fails, that is, when a box exists.
  EXPECT_TRUE(boxes.empty()) << boxes[0].text;
}

TEST_F(FirstGenTest, NaNComparesTrueWithoutOperatorAndTruncatesDefined) {
  // log(-1) is NaN: "no operator" counts it as not 0; == truncates both sides the same way.
  auto out = RunInit("Out((log(0-1) && 1)); Out((log(0-1) == log(0-1))); Out(int(log(0-1)));");
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0], 1);
  EXPECT_EQ(out[1], 1);
  EXPECT_EQ(out[2], 0);
}

TEST_F(FirstGenTest, PlainEvaluatorLooksNamesUpAndStaysSilent) {
  CScriptBase s;
  s.Reset();
  s.AddVariable("x", 0);
  s.SetVariable(s.FindVariableId("x"), 3);
  EXPECT_DOUBLE_EQ(s.EvaluateExpression("x*x+1"), 10);
  EXPECT_DOUBLE_EQ(s.EvaluateExpression("(x > 2) + int(2.5)"), 3);
  EXPECT_NEAR(s.EvaluateExpression("sin(90)*x"), 3, 1e-6);
  EXPECT_EQ(s.IsFailed(), 0);
  // The unknown y counts as 0, giving 0 + 1; the script is marked failed but no box is shown.
  EXPECT_DOUBLE_EQ(s.EvaluateExpression("y+1"), 1);
  EXPECT_EQ(s.IsFailed(), 1);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(FirstGenTest, ShotGraphicConstantsMapOntoBuiltInGraphics) {
  TestKind s;
  // From 256 to 262 codes rise with the number: -65535 + 6 = -65529. At 263 one code is skipped.
  // Fractions are cut off, and 255 and 340, just outside the range, get the code of 256.
  const std::pair<const char*, int32_t> cases[] = {
      {"256", -65535}, {"262", -65529}, {"262.9", -65529}, {"263", -65527},
      {"339", -65441}, {"340", -65535}, {"255", -65535},   {"2147483647", 2147483647},
  };
  for (auto [text, code] : cases) EXPECT_EQ(s.EvaluateShotGraphic(text), code) << text;
}

}  // namespace
}  // namespace firstgen_test
