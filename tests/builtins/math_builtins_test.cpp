// The numeric builtins, the two random families and the integral, through scripts on the enemy table.
#include <gtest/gtest.h>

#include <cmath>

#include "framework/app/mersenne_twister.h"
#include "stg/builtin/math_builtins.h"
#include "tests/builtins/builtin_world.h"

namespace builtintest {
namespace {

class MathBuiltinsTest : public BuiltinWorld {};

TEST_F(MathBuiltinsTest, ValuesOfTheConversionConstants) {
  struct Case {
    const char* expression;
    double value;
  };
  const Case cases[] = {
      {"cos(90)", -4.371139000186241e-08},
      {"sin(30)", 0.5000000126183913},
      {"atan2(1, 0)", 89.9999974955219},
      {"acos(0)", 89.9999974955219},
      {"asin(1)", 89.9999974955219},
      {"atan(1)", 44.99999874776095},
      {"tan(45)", std::tan(45 * 0.017453293005625408)},
      {"cos(0)", 1.0},
      {"log(1)", 0.0},
      {"log10(1000)", 3.0},
      {"int(2.7)", 2.0},
      {"int(-2.7)", -2.0},
      {"int(100000 * 100000)", 2147483647.0},
      {"int(\"12.5\")", 12.0},  // a text reads as the number it spells
      {"Collision_Line_Circle(0, 0, 100, 0, 10, 50, 7, 3)", 1.0},
      {"Collision_Line_Circle(0, 0, 100, 0, 10, 50, 9, 3)", 0.0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(Real(c.expression), c.value) << c.expression;
}

TEST_F(MathBuiltinsTest, ResultTypes) {
  EXPECT_EQ(script::to_mbcs(Eval("ToString(1)").as_string()), "1.000000");
  EXPECT_EQ(script::to_mbcs(Eval("ToString(true)").as_string()), "true");
  EXPECT_EQ(Eval("ToString(1)").get_type(), types_.string_type());
  EXPECT_EQ(Eval("Collision_Line_Circle(0, 0, 1, 0, 1, 0, 0, 1)").get_type(), types_.boolean_type());
  EXPECT_EQ(Eval("cos(0)").get_type(), types_.real_type());
  EXPECT_TRUE(Run("@MainLoop { Out(psrand(1)); }").at(0).is_empty());
}

TEST_F(MathBuiltinsTest, TheGeneratorsGoldenValues) {
  CMersenneTwister reference(0);
  EXPECT_DOUBLE_EQ(reference.GetReal(0, 10), 5.488135024320365);
  // prand: the stage scene's generator, seeded by psrand.
  EXPECT_DOUBLE_EQ(Real("prand(0, 10)", "psrand(0);"), 5.488135024320365);
  EXPECT_EQ(Real("prand_int(1, 6)", "psrand(0);"), 4.0);
  // Equal bounds draw nothing.
  std::vector<script::script_value> v = Run("@MainLoop { psrand(0); Out(prand(3, 3)); Out(prand_int(5, 5)); "
                                            "Out(prand(0, 10)); }");
  ASSERT_EQ(v.size(), 3u);
  EXPECT_EQ(v[0].as_real(), 3.0);
  EXPECT_EQ(v[1].as_real(), 5.0);
  EXPECT_DOUBLE_EQ(v[2].as_real(), 5.488135024320365);
  // rand: the application's generator; prand leaves it alone.
  dir_->app().SeedRand(0);
  EXPECT_DOUBLE_EQ(Real("rand(0, 10)"), 5.488135024320365);
  dir_->app().SeedRand(0);
  EXPECT_EQ(Real("rand_int(1, 6)", "prand(0, 10);"), 4.0);
  // The bounds in either order.
  const double reversed = Real("prand(10, 0)", "psrand(0);");
  EXPECT_DOUBLE_EQ(reversed, 5.488135024320365);
}

TEST_F(MathBuiltinsTest, PsrandReproducesTheSequence) {
  const std::string text = "@MainLoop { psrand(7); loop(5) { Out(prand(0, 100)); Out(prand_int(-3, 3)); } }";
  std::vector<script::script_value> first = Run(text);
  Real("prand(0, 1)");  // moves on between the runs
  std::vector<script::script_value> second = Run(text);
  ASSERT_EQ(first.size(), 10u);
  ASSERT_EQ(second.size(), 10u);
  for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i].as_real(), second[i].as_real()) << i;
  // Without the stage scene prand answers its first bound and psrand does nothing.
  scene_.reset();
  EXPECT_EQ(Real("prand(4, 9)", "psrand(3);"), 4.0);
}

TEST_F(MathBuiltinsTest, IntegralSamplesAndItsGuardedInputsReturn) {
  EXPECT_DOUBLE_EQ(Real("integral(0, 1, 4, \"x\")"), 0.625);
  EXPECT_DOUBLE_EQ(stg::Integral(0, 2, 2, "x*x"), 5.0);  // (0 + 1 + 4) x 1
  struct Case {
    double a, b, n;
  };
  const Case guarded[] = {
      {0, 1, 0}, {0, 1, -4}, {1, 1, 4}, {1, 0, 4}, {NAN, 1, 4}, {0, INFINITY, 4}, {0, 1, INFINITY},
      {1e300, 1e300 * 1.0000001, 1e6},  // a step that cannot move x
  };
  for (const Case& c : guarded) {
    SCOPED_TRACE(c.a);
    const double value = stg::Integral(c.a, c.b, c.n, "1");
    EXPECT_TRUE(std::isfinite(value));
  }
  EXPECT_EQ(stg::Integral(0, 1, 0, "1"), 0.0);
  EXPECT_EQ(stg::Integral(1, 1, 4, "1"), 0.0);
  // A huge sample count stops at a million samples: each weighs 1e-9, so the sum stays near 1e-3.
  EXPECT_NEAR(stg::Integral(0, 1, 1e9, "1"), 1e-3, 1e-6);
}

}  // namespace
}  // namespace builtintest
