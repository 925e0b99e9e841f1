#pragma once
// A dynamic_cast that remembers its last answer. Rows run thousands of times a frame, and a cast that
// fails or goes sideways (from the script base to an enemy's other base) walks the owner's whole class
// graph, comparing type names, every time. Where the asked class sits inside an object depends only on
// the object's most-derived class, so each cast site keeps, per thread, the class it last saw with the
// distance it found; an object of another class asks dynamic_cast again.
//
// It answers as dynamic_cast does for every class that holds `From` once; no script object inherits
// its script base twice, which is the one case where the answer depends on the subobject cast from.
#include <cstddef>
#include <typeinfo>

namespace stg::builtin {

template <class To, class From>
To* RememberedCast(From* from) {
  struct Seen {
    const std::type_info* type = nullptr;
    std::ptrdiff_t offset = 0;
    bool found = false;
  };
  thread_local Seen seen;
  if (from == nullptr) return nullptr;
  const std::type_info* type = &typeid(*from);
  if (type != seen.type) {
    To* to = dynamic_cast<To*>(from);
    seen.type = type;
    seen.found = to != nullptr;
    seen.offset = to != nullptr ? reinterpret_cast<char*>(to) - reinterpret_cast<char*>(from) : 0;
    return to;
  }
  return seen.found ? reinterpret_cast<To*>(reinterpret_cast<char*>(from) + seen.offset) : nullptr;
}

}  // namespace stg::builtin
