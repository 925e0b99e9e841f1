/*
 * Turns script calls that place or move an enemy into calls on the enemy owning the calling
 * machine. Each native finds that enemy through EnemyOfMachine, converts its arguments, passes
 * them on in the same order and returns the result slot untouched. The table at the end ties
 * script names to functions and argument counts; a count must cover the highest argv index its
 * function reads, because the functions do not check it.
 */
#include "stg/enemy/enemy_table/enemy_movement_builtins.h"

#include "script/script_machine.h"
#include "script/script_value.h"
#include "stg/builtin/builtin_owner.h"
#include "stg/enemy/enemy_base.h"

namespace stg {

CSTGEnemyBase* EnemyOfMachine(script::script_machine* machine) {
  return builtin::OwnerAs<CSTGEnemyBase>(machine);
}

namespace {

using script::script_machine;
using script::script_value;

// Script reals are narrowed to float here, the type the enemy's coordinates use.
float F(const script_value& v) { return static_cast<float>(v.as_real()); }

script_value* SetX(script_value* result, script_machine* machine, int, script_value* argv) {
  if (CSTGEnemyBase* e = EnemyOfMachine(machine)) e->SetX(F(argv[0]));
  return result;
}

script_value* SetY(script_value* result, script_machine* machine, int, script_value* argv) {
  if (CSTGEnemyBase* e = EnemyOfMachine(machine)) e->SetY(F(argv[0]));
  return result;
}

script_value* SetMovePosition01(script_value* result, script_machine* machine, int, script_value* argv) {
  if (CSTGEnemyBase* e = EnemyOfMachine(machine)) e->SetMovePosition01(F(argv[0]), F(argv[1]), F(argv[2]));
  return result;
}

script_value* SetMovePosition02(script_value* result, script_machine* machine, int, script_value* argv) {
  // The last argument skips F and is passed on as the script's real, without narrowing.
  if (CSTGEnemyBase* e = EnemyOfMachine(machine)) e->SetMovePosition02(F(argv[0]), F(argv[1]), argv[2].as_real());
  return result;
}

script_value* SetMovePosition03(script_value* result, script_machine* machine, int, script_value* argv) {
  if (CSTGEnemyBase* e = EnemyOfMachine(machine))
    e->SetMovePosition03(F(argv[0]), F(argv[1]), F(argv[2]), F(argv[3]));
  return result;
}

script_value* SetMovePositionHermite(script_value* result, script_machine* machine, int, script_value* argv) {
  if (CSTGEnemyBase* e = EnemyOfMachine(machine))
    e->SetMovePositionHermite(F(argv[0]), F(argv[1]), F(argv[2]), F(argv[3]), F(argv[4]), F(argv[5]),
                              argv[6].as_real());
  return result;
}

script_value* SetMovePositionRandom01(script_value* result, script_machine* machine, int, script_value* argv) {
  if (CSTGEnemyBase* e = EnemyOfMachine(machine))
    e->SetMovePositionRandom01(F(argv[0]), F(argv[1]), F(argv[2]), F(argv[3]), F(argv[4]), F(argv[5]),
                               F(argv[6]));
  return result;
}

}  // namespace

const std::vector<script::builtin_row>& EnemyMovementRows() {
  // Built on the first call and kept for the rest of the program, so the returned reference stays
  // valid.
  static const std::vector<script::builtin_row> rows = {
      {"SetX", SetX, 1},
      {"SetY", SetY, 1},
      {"SetMovePosition01", SetMovePosition01, 3},
      {"SetMovePosition02", SetMovePosition02, 3},
      {"SetMovePosition03", SetMovePosition03, 4},
      {"SetMovePositionHermite", SetMovePositionHermite, 7},
      {"SetMovePositionRandom01", SetMovePositionRandom01, 7},
  };
  return rows;
}

}  // namespace stg
