/*
 * Turns script arguments into C++ numbers, computes with them and writes the answer into the
 * result slot r. Angles are degrees on the script side, so the trigonometric rows scale on the way
 * in and the inverse ones on the way out. Rand and RandInt draw from the application's generator,
 * PRand and PRandInt from the stage scene's, which PSRand seeds, so the order of those calls
 * decides what scripts receive. Integral runs a script expression once per sample in an evaluator
 * of its own.
 */
#include "stg/builtin/math_builtins.h"

#include <cmath>
#include <cstdint>

#include "framework/app/game_app_base.h"
#include "framework/math/int_truncate.h"
#include "script/firstgen/script_base.h"
#include "script/script_machine.h"
#include "stg/builtin/builtin_values.h"
#include "stg/hit/hit_geometry.h"
#include "stg/stage/stg_system.h"

namespace stg {

namespace {

using builtin::ArgInt;
using builtin::ArgReal;
using builtin::ReturnReal;
using script::script_machine;
using script::script_value;

// The script interface's conversions; not exactly pi / 180 and 180 / pi.
constexpr double kDegreesToRadians = 0.017453293005625408;
constexpr double kRadiansToDegrees = 57.29577791868204;
// Bounds the expression runs of one call. From 0 to 1 with n = 10000000 the step is 0.0000001, so
// the loop stops near x = 0.1 and the sum covers just that first tenth.
constexpr int64_t kMaxIntegralSamples = 1000000;

script_value* Cos(script_value* r, script_machine* m, int, script_value* a) {
  return ReturnReal(r, m, std::cos(ArgReal(a[0]) * kDegreesToRadians));
}
script_value* Sin(script_value* r, script_machine* m, int, script_value* a) {
  return ReturnReal(r, m, std::sin(ArgReal(a[0]) * kDegreesToRadians));
}
script_value* Tan(script_value* r, script_machine* m, int, script_value* a) {
  return ReturnReal(r, m, std::tan(ArgReal(a[0]) * kDegreesToRadians));
}
// Outside -1..1 std::acos gives NaN, which is handed on to ReturnReal unchanged; Asin behaves
// alike.
script_value* Acos(script_value* r, script_machine* m, int, script_value* a) {
  return ReturnReal(r, m, std::acos(ArgReal(a[0])) * kRadiansToDegrees);
}
script_value* Asin(script_value* r, script_machine* m, int, script_value* a) {
  return ReturnReal(r, m, std::asin(ArgReal(a[0])) * kRadiansToDegrees);
}
script_value* Atan(script_value* r, script_machine* m, int, script_value* a) {
  return ReturnReal(r, m, std::atan2(ArgReal(a[0]), 1.0) * kRadiansToDegrees);
}
// The y part comes first: (1, 0) answers about 90 and (0, -1) about 180.
script_value* Atan2(script_value* r, script_machine* m, int, script_value* a) {
  return ReturnReal(r, m, std::atan2(ArgReal(a[0]), ArgReal(a[1])) * kRadiansToDegrees);
}
script_value* Log(script_value* r, script_machine* m, int, script_value* a) {
  return ReturnReal(r, m, std::log(ArgReal(a[0])));
}
script_value* Log10(script_value* r, script_machine* m, int, script_value* a) {
  return ReturnReal(r, m, std::log10(ArgReal(a[0])));
}
script_value* Int(script_value* r, script_machine* m, int, script_value* a) {
  return ReturnReal(r, m, ArgInt(a[0]));
}

// Without the application (or the stage scene for prand) the draws answer the first bound.
script_value* Rand(script_value* r, script_machine* m, int, script_value* a) {
  CGameAppBase* app = GetGameApp();
  return ReturnReal(r, m, app != nullptr ? app->GetRandReal(ArgReal(a[0]), ArgReal(a[1])) : ArgReal(a[0]));
}
// Both bounds become integers before the draw, so their fractions have no say in the range.
script_value* RandInt(script_value* r, script_machine* m, int, script_value* a) {
  CGameAppBase* app = GetGameApp();
  return ReturnReal(r, m, app != nullptr ? app->GetRandInt(ArgInt(a[0]), ArgInt(a[1])) : ArgInt(a[0]));
}
script_value* PRand(script_value* r, script_machine* m, int, script_value* a) {
  CSTGSystem* scene = GetSTGSystem();
  return ReturnReal(r, m, scene != nullptr ? scene->GetScriptRandom().GetReal(ArgReal(a[0]), ArgReal(a[1]))
                                           : ArgReal(a[0]));
}
script_value* PRandInt(script_value* r, script_machine* m, int, script_value* a) {
  CSTGSystem* scene = GetSTGSystem();
  return ReturnReal(r, m, scene != nullptr ? scene->GetScriptRandom().GetInt(ArgInt(a[0]), ArgInt(a[1]))
                                           : ArgInt(a[0]));
}
// A negative seed wraps: -1 seeds with 4294967295. Without the scene the seed is dropped; either
// way r goes back untouched.
script_value* PSRand(script_value* r, script_machine*, int, script_value* a) {
  if (CSTGSystem* scene = GetSTGSystem()) scene->GetScriptRandom().Seed(static_cast<uint32_t>(ArgInt(a[0])));
  return r;
}

script_value* IntegralRow(script_value* r, script_machine* m, int, script_value* a) {
  return ReturnReal(r, m, Integral(ArgReal(a[0]), ArgReal(a[1]), ArgReal(a[2]), builtin::ArgText(a[3])));
}

script_value* ToString(script_value* r, script_machine* m, int, script_value* a) {
  *r = script_value(m->get_registry()->string_type(), a[0].as_string());
  return r;
}

// The eight arguments pass through in script order, so this row and the parameter list of
// IsIntersectedLineCircle must change together.
script_value* CollisionLineCircle(script_value* r, script_machine* m, int, script_value* a) {
  return builtin::ReturnFlag(r, m, IsIntersectedLineCircle(ArgReal(a[0]), ArgReal(a[1]), ArgReal(a[2]),
                                                           ArgReal(a[3]), ArgReal(a[4]), ArgReal(a[5]),
                                                           ArgReal(a[6]), ArgReal(a[7])));
}

}  // namespace

// With a = 0, b = 1 and n = 4 the step is 0.25 and x takes 0, 0.25, 0.5, 0.75 and 1. Both ends
// count, so the constant 1 answers 5 * 0.25 = 1.25.
double Integral(double a, double b, double n, std::string_view expression) {
  const double step = (b - a) / n;
  // n = 0 gives an infinite step, or NaN when a equals b as well, and either would spoil the sum.
  // b below a with a positive n gives a negative step.
  if (!std::isfinite(step) || !(step > 0)) return 0;
  double sum = 0;
  double x = a;
  // One evaluator for every sample: only x changes between them, and the expression sets nothing.
  CScriptBase evaluator;
  evaluator.Reset();
  evaluator.AddVariable("x", x);
  // Looked up once, so that the loop sets x by id instead of by name.
  const int32_t xId = evaluator.FindVariableId("x");
  for (int64_t samples = 0; x <= b && samples < kMaxIntegralSamples; ++samples) {
    evaluator.SetVariable(xId, x);
    sum += evaluator.EvaluateExpression(expression) * step;
    // Far from zero a small step can vanish in rounding: 1e16 + 0.5 is 1e16 again. x would then
    // stay put and the same sample would be added until the cap.
    const double next = x + step;
    if (next == x) break;
    x = next;
  }
  return sum;
}

// Built on the first call and kept for the program's life. The number in each row must cover the
// arguments its function reads: Atan2 reads a[0] and a[1] and is listed with 2.
const SharedRows& MathRows() {
  static const SharedRows rows = {
      {{"cos", Cos, 1}, kFiveTables},
      {{"sin", Sin, 1}, kFiveTables},
      {{"tan", Tan, 1}, kFiveTables},
      {{"acos", Acos, 1}, kFiveTables},
      {{"asin", Asin, 1}, kFiveTables},
      {{"atan", Atan, 1}, kFiveTables},
      {{"atan2", Atan2, 2}, kFiveTables},
      {{"log", Log, 1}, kFiveTables},
      {{"log10", Log10, 1}, kFiveTables},
      {{"int", Int, 1}, kFiveTables},
      {{"rand", Rand, 2}, kFiveTables},
      {{"rand_int", RandInt, 2}, kFiveTables},
      {{"prand", PRand, 2}, kFiveTables},
      {{"prand_int", PRandInt, 2}, kFiveTables},
      {{"psrand", PSRand, 1}, kFiveTables},
      {{"integral", IntegralRow, 4}, kFiveTables},
      {{"ToString", ToString, 1}, kAllTables},
      {{"Collision_Line_Circle", CollisionLineCircle, 8}, kSpellTable | kEnemyTable | kPlayerTable},
  };
  return rows;
}

}  // namespace stg
