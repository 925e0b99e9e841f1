#pragma once
// The most elements an array (a string: units) grows to by appending, concatenating or converting a
// value to text; what would go past it is left out. A script doubling a string reaches it in a few
// dozen steps, and its memory with it.
#include <cstddef>

namespace script {

constexpr size_t kMaxArrayLength = size_t{1} << 22;

}  // namespace script
