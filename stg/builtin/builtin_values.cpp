/*
 * Converts between script values and the plain C++ types that builtin rows work with. The Arg
 * functions read one argument each; the Return functions overwrite the caller's result slot and
 * hand back the same pointer, so a row can end in a single return statement.
 */
#include "stg/builtin/builtin_values.h"

#include "framework/math/int_truncate.h"
#include "script/script_machine.h"

namespace stg::builtin {

double ArgReal(const script::script_value& v) { return v.as_real(); }
float ArgFloat(const script::script_value& v) { return static_cast<float>(v.as_real()); }
// For example, 2.9 gives 2 and -2.9 gives -2.
int32_t ArgInt(const script::script_value& v) { return TruncateToInt32(v.as_real()); }
bool ArgFlag(const script::script_value& v) { return v.as_boolean(); }
std::string ArgText(const script::script_value& v) { return script::to_mbcs(v.as_string()); }

// The type comes from the machine's registry, so the machine must not be null.
script::script_value* ReturnReal(script::script_value* result, script::script_machine* machine, double value) {
  *result = script::script_value(machine->get_registry()->real_type(), value);
  return result;
}

script::script_value* ReturnFlag(script::script_value* result, script::script_machine* machine, bool value) {
  *result = script::script_value(machine->get_registry()->boolean_type(), value);
  return result;
}

script::script_value* ReturnText(script::script_value* result, script::script_machine* machine,
                                 std::string_view bytes) {
  *result = script::script_value(machine->get_registry()->string_type(), script::to_wide(bytes));
  return result;
}

}  // namespace stg::builtin
