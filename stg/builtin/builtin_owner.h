#pragma once
// The object a builtin acts on: the calling machine's owner. Every script object sets its machine's
// owner to itself as a CSTGScriptVoskBase*; a table's own rows ask for the class the table belongs to.
// An owner of another class raises a run-time error on the machine (the row then does nothing); a
// machine without an owner answers null quietly.
#include "script/script_machine.h"
#include "script/script_vosk_base.h"
#include "stg/builtin/owner_cast.h"

namespace stg::builtin {

// The message of a row called by an object of another class than its table's.
inline constexpr const char* kWrongOwnerMessage = "该函数不能由此脚本调用";

inline CSTGScriptVoskBase* ScriptOwner(script::script_machine* machine) {
  return static_cast<CSTGScriptVoskBase*>(machine->get_owner());
}

template <class Owner>
Owner* OwnerAs(script::script_machine* machine) {
  CSTGScriptVoskBase* base = ScriptOwner(machine);
  if (base == nullptr) return nullptr;
  Owner* owner = RememberedCast<Owner>(base);
  if (owner == nullptr) machine->raise_error(kWrongOwnerMessage);
  return owner;
}

// A row that acts on its owner: `body` runs only when the owner is of the asked class, and the row
// returns `r` as it stands either way.
template <class Owner, class Body>
script::script_value* OnOwner(script::script_value* r, script::script_machine* machine, Body&& body) {
  if (Owner* owner = OwnerAs<Owner>(machine)) body(*owner);
  return r;
}

}  // namespace stg::builtin
