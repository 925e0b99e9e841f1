#pragma once
// The numeric builtins: trigonometry in degrees, logarithms, truncation, the numeric integral, the two
// random families (rand from the application's generator, prand from the stage scene's own seeded
// one), ToString and the line-circle test.
#include <string_view>

#include "stg/builtin/builtin_tables.h"

namespace stg {

// cos ... integral in five tables (not the event table), ToString in all six, Collision_Line_Circle in
// the spell, enemy and player tables.
const SharedRows& MathRows();

// Samples the first-generation expression (system code page, variable x) at a, a + step, ... up to b
// with step (b - a) / n, each weighted by the step. 0 unless the step is finite and above 0; stops
// when adding the step no longer moves x, and after at most a million samples.
double Integral(double a, double b, double n, std::string_view expression);

}  // namespace stg
