/*
 * Connects the names a spell script can call to the spell that runs it. Each function passes its
 * machine to OnOwner with a lambda that receives the spell, converts the script values it needs
 * and forwards them to a method of the spell, to the player or to the cut-in. SpellScriptRows
 * gives out the table that ties names to functions.
 */
#include "stg/bomb/spell_script_builtins.h"

#include "script/script_machine.h"
#include "stg/bomb/player_cut_in_start.h"
#include "stg/bomb/spell_script.h"
#include "stg/builtin/builtin_owner.h"
#include "stg/builtin/builtin_values.h"
#include "stg/player/find_player.h"
#include "stg/player/player_base.h"

namespace stg {

namespace {

using builtin::ArgFlag;
using builtin::ArgFloat;
using builtin::ArgInt;
using builtin::ArgReal;
using builtin::ArgText;
using builtin::OnOwner;
using builtin::ReturnReal;
using script::script_machine;
using script::script_value;

script_value* ObjCreate(script_value* r, script_machine* m, int, script_value* a) {
  // The -1 is what the script gets back if the lambda does not run. The result of OnOwner is
  // ignored here because ReturnReal supplies the value.
  int32_t id = -1;
  OnOwner<CSTGSpellScriptVosk>(r, m, [&](CSTGSpellScriptVosk& s) { id = s.CreateObject(ArgInt(a[0])); });
  return ReturnReal(r, m, id);
}
script_value* ObjDelete(script_value* r, script_machine* m, int, script_value* a) {
  return OnOwner<CSTGSpellScriptVosk>(r, m, [&](CSTGSpellScriptVosk& s) { s.DeleteObject(ArgInt(a[0])); });
}
script_value* SetSpeed(script_value* r, script_machine* m, int, script_value* a) {
  return OnOwner<CSTGSpellScriptVosk>(r, m, [&](CSTGSpellScriptVosk&) {
    // The player is looked up on each call and not kept, so the call changes nothing while there
    // is no player.
    if (CSTGPlayerBase* player = FindPlayer()) {
      player->fastSpeed = ArgFloat(a[0]);
      player->slowSpeed = ArgFloat(a[1]);
    }
  });
}
script_value* End(script_value* r, script_machine* m, int, script_value*) {
  return OnOwner<CSTGSpellScriptVosk>(r, m, [&](CSTGSpellScriptVosk& s) { s.EndSpell(); });
}
script_value* SetIntersectionCircle(script_value* r, script_machine* m, int, script_value* a) {
  return OnOwner<CSTGSpellScriptVosk>(r, m, [&](CSTGSpellScriptVosk& s) {
    s.AddDamageCircle(ArgFloat(a[0]), ArgFloat(a[1]), ArgFloat(a[2]), ArgReal(a[3]), ArgFlag(a[4]));
  });
}
script_value* GetArgument(script_value* r, script_machine* m, int, script_value*) {
  return OnOwner<CSTGSpellScriptVosk>(r, m, [&](CSTGSpellScriptVosk& s) {
    // An empty argument is not copied, so in that case this lambda leaves r untouched.
    if (!s.GetArgument().is_empty()) *r = s.GetArgument();
  });
}
script_value* CutIn(script_value* r, script_machine* m, int, script_value* a) {
  return OnOwner<CSTGSpellScriptVosk>(r, m, [&](CSTGSpellScriptVosk&) {
    // The title and the picture's path are the second and third script arguments, a[1] and a[2].
    StartPlayerCutIn(ArgText(a[1]), ArgText(a[2]), FindPlayer());
  });
}

}  // namespace

const BuiltinRows& SpellScriptRows() {
  // The number in each row is the argument count. It must cover the highest index the function
  // reads, because the functions ignore the count passed to them: SetIntersectionCircle reads up
  // to a[4] and so needs 5. The table is built on the first call and lives until the program ends,
  // which keeps the returned reference valid.
  static const BuiltinRows rows = {
      {"Obj_Create", ObjCreate, 1},
      {"Obj_Delete", ObjDelete, 1},
      {"SetSpeed", SetSpeed, 2},
      {"End", End, 0},
      {"SetIntersectionCircle", SetIntersectionCircle, 5},
      {"GetArgument", GetArgument, 0},
      {"CutIn", CutIn, 3},
  };
  return rows;
}

}  // namespace stg
