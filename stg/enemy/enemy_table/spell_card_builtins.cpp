/*
 * Each native finds the enemy behind the calling machine, then sets or reads one piece of its
 * state; SetEnemyMarker instead writes to the running scene. ScriptEnemyOfMachine serves the rows
 * that need the script enemy class, EnemyOfMachine those for which the base class is enough. When
 * the lookup gives null, the setters do nothing and the queries return `result` as it came in.
 * SpellCardRows publishes the natives with their argument counts.
 */
#include "stg/enemy/enemy_table/spell_card_builtins.h"

#include "framework/math/int_truncate.h"
#include "script/script_machine.h"
#include "script/script_value.h"
#include "stg/enemy/enemy_table/enemy_movement_builtins.h"
#include "stg/enemy/enemy_script.h"
#include "stg/enemy/enemy_table/enemy_script_builtins.h"
#include "stg/stage/stg_system.h"

namespace stg {

namespace {

using script::script_machine;
using script::script_value;

// The value needs the boolean type of the calling machine's own registry, which is why the machine
// is passed along with the flag.
script_value* Boolean(script_value* result, script_machine* machine, bool value) {
  *result = script_value(machine->get_registry()->boolean_type(), value);
  return result;
}

script_value* SetScore(script_value* result, script_machine* machine, int, script_value* argv) {
  if (CSTGEnemyScriptVosk* e = ScriptEnemyOfMachine(machine)) e->SetScore(argv[0].as_real());
  return result;
}

script_value* SetTimer(script_value* result, script_machine* machine, int, script_value* argv) {
  if (CSTGEnemyScriptVosk* e = ScriptEnemyOfMachine(machine)) e->SetTimer(argv[0].as_real());
  return result;
}

script_value* SetLife(script_value* result, script_machine* machine, int, script_value* argv) {
  if (CSTGEnemyScriptVosk* e = ScriptEnemyOfMachine(machine)) e->SetLifeWithFill(argv[0].as_real());
  return result;
}

script_value* AddLife(script_value* result, script_machine* machine, int, script_value* argv) {
  if (CSTGEnemyBase* e = EnemyOfMachine(machine)) e->AddLife(argv[0].as_real());
  return result;
}

script_value* SetInvincibility(script_value* result, script_machine* machine, int, script_value* argv) {
  // The field is a whole number of frames, so the script's real loses its fraction: 90.7 is stored
  // as 90.
  if (CSTGEnemyBase* e = EnemyOfMachine(machine)) e->invincibility = TruncateToInt32(argv[0].as_real());
  return result;
}

script_value* SetDamageRate(script_value* result, script_machine* machine, int, script_value* argv) {
  if (CSTGEnemyBase* e = EnemyOfMachine(machine)) e->SetDamageRate(argv[0].as_real(), argv[1].as_real());
  return result;
}

script_value* SetDamageRateEx(script_value* result, script_machine* machine, int, script_value* argv) {
  if (CSTGEnemyBase* e = EnemyOfMachine(machine))
    e->SetDamageRateEx(argv[0].as_real(), argv[1].as_real(), argv[2].as_real(), argv[3].as_real());
  return result;
}

script_value* SetDurableSpellCard(script_value* result, script_machine* machine, int, script_value*) {
  // This only switches the flag on; no native in this table switches it off again, and LastSpell
  // works the same way.
  if (CSTGEnemyScriptVosk* e = ScriptEnemyOfMachine(machine)) e->durableSpellCard = 1;
  return result;
}

script_value* LastSpell(script_value* result, script_machine* machine, int, script_value*) {
  if (CSTGEnemyScriptVosk* e = ScriptEnemyOfMachine(machine)) e->lastSpell = 1;
  return result;
}

script_value* SetEnemyMarker(script_value* result, script_machine*, int, script_value* argv) {
  // The marker flag belongs to the scene, not to an enemy, so the machine is not consulted and the
  // latest call from any script wins.
  if (CSTGSystem* scene = GetSTGSystem()) scene->enemyMarkerFlag = argv[0].as_boolean() ? 1 : 0;
  return result;
}

script_value* MagicCircle(script_value* result, script_machine* machine, int, script_value* argv) {
  if (CSTGEnemyScriptVosk* e = ScriptEnemyOfMachine(machine)) e->SetMagicCircle(argv[0].as_boolean());
  return result;
}

script_value* GotSpellCardBonus(script_value* result, script_machine* machine, int, script_value*) {
  CSTGEnemyBase* e = EnemyOfMachine(machine);
  // Without an enemy the answer stays unset, which is not the same as false.
  return e != nullptr ? Boolean(result, machine, e->gotSpellCardBonus != 0) : result;
}

script_value* IsTimeOut(script_value* result, script_machine* machine, int, script_value*) {
  CSTGEnemyBase* e = EnemyOfMachine(machine);
  // Zero still counts as time left: a timer of 0 answers false and -1 answers true.
  return e != nullptr ? Boolean(result, machine, e->timer < 0) : result;
}

}  // namespace

// The counts must cover the highest argv index each native reads, as none checks its argument
// count: SetDamageRateEx reads argv[3] and so is listed with 4. The table is built on the first
// call and lives until the program ends, so the returned reference stays valid.
const std::vector<script::builtin_row>& SpellCardRows() {
  static const std::vector<script::builtin_row> rows = {
      {"SetScore", SetScore, 1},
      {"SetTimer", SetTimer, 1},
      {"SetLife", SetLife, 1},
      {"AddLife", AddLife, 1},
      {"SetInvincibility", SetInvincibility, 1},
      {"SetDamageRate", SetDamageRate, 2},
      {"SetDamageRateEx", SetDamageRateEx, 4},
      {"SetDurableSpellCard", SetDurableSpellCard, 0},
      {"LastSpell", LastSpell, 0},
      {"SetEnemyMarker", SetEnemyMarker, 1},
      {"MagicCircle", MagicCircle, 1},
      {"GotSpellCardBonus", GotSpellCardBonus, 0},
      {"IsTimeOut", IsTimeOut, 0},
  };
  return rows;
}

}  // namespace stg
