#pragma once
// How every builtin reads its arguments and builds its result. Numbers are reals; an integer is that
// real truncated toward zero (NaN 0, beyond the range the nearest limit); flags are the value's truth;
// texts are converted to the system code page. Results take the calling machine's types; a builtin
// without a result leaves `*result` empty. No argument is refused for its type: a text reads as the
// number it spells, or 0.
#include <cstdint>
#include <string>
#include <string_view>

#include "script/script_value.h"

namespace script {
class script_machine;
}

namespace stg::builtin {

double ArgReal(const script::script_value& v);
float ArgFloat(const script::script_value& v);
int32_t ArgInt(const script::script_value& v);
bool ArgFlag(const script::script_value& v);
std::string ArgText(const script::script_value& v);

script::script_value* ReturnReal(script::script_value* result, script::script_machine* machine, double value);
script::script_value* ReturnFlag(script::script_value* result, script::script_machine* machine, bool value);
// `bytes` in the system code page.
script::script_value* ReturnText(script::script_value* result, script::script_machine* machine,
                                 std::string_view bytes);

}  // namespace stg::builtin
