/*
 * Carries out the script language's constants, numeric functions and operators as native functions
 * over script values. Each native writes its outcome through the result pointer it is given and
 * returns that pointer; after raising an error on the machine it returns without having written.
 * The table near the end ties names to natives and argument counts. The parser loads it into its
 * outermost scope and checks calls against those counts, so the natives index their arguments
 * without looking at the count. Array walks charge the run budget, and add, subtract and compare
 * also limit nesting depth and total elements.
 */
#include "script/language_builtins.h"

#include <cmath>

#include "platform/codepage.h"
#include "script/run_budget.h"
#include "script/script_machine.h"

namespace script {

const char* const kDepthLimitMessage = "配列の入れ子が深すぎます";
const char* const kWalkLimitMessage = "配列の要素が多すぎて扱えません";

namespace {

// Counts the elements a walk over values visits and charges them to the budget; false (an error
// raised) once they pass kMaxWalkElements.
struct walk_count {
  script_machine* machine;
  uint64_t visited = 0;
  // One counter is created per add, subtract or compare and handed by reference through the
  // recursion, so the limit covers the sum over all nested arrays, not each array separately. The
  // charge is made before the limit is tested.
  bool visit(size_t elements) {
    visited += elements;
    run_budget::charge(elements * run_budget::kPerElement);
    if (visited <= kMaxWalkElements) return true;
    machine->raise_error(kWalkLimitMessage);
    return false;
  }
};

using V = script_value;

V* real_result(V* result, script_machine* m, double x) {
  *result = V(m->get_registry()->real_type(), x);
  return result;
}

// An empty value has a null type, so the type pointer is tested before its kind is read.
bool is_array(const V& v) { return v.get_type() && v.get_type()->kind == kind_array; }

V* b_true(V* r, script_machine* m, int, V*) {
  *r = V(m->get_registry()->boolean_type(), true);
  return r;
}
V* b_false(V* r, script_machine* m, int, V*) {
  *r = V(m->get_registry()->boolean_type(), false);
  return r;
}
V* b_pi(V* r, script_machine* m, int, V*) { return real_result(r, m, 3.141592653589793); }
V* b_length(V* r, script_machine* m, int, V* a) { return real_result(r, m, static_cast<double>(a[0].length())); }
V* b_not(V* r, script_machine* m, int, V* a) {
  *r = V(m->get_registry()->boolean_type(), !a[0].as_boolean());
  return r;
}
V* b_negative(V* r, script_machine* m, int, V* a) { return real_result(r, m, -a[0].as_real()); }

// The result keeps the operand's own type. Reals move by delta, and characters are cast back to 16
// bits, so stepping past either end wraps. What is left after arrays are refused is the boolean,
// where the successor is true and the predecessor false whatever the operand was.
V* step(V* r, script_machine* m, V& a, int delta, const char* message) {
  const value_type* t = a.get_type();
  if (!t || t->kind == kind_array) {
    m->raise_error(message);
    return r;
  }
  switch (t->kind) {
    case kind_real: *r = V(t, a.as_real() + delta); break;
    case kind_char: *r = V(t, static_cast<char16_t>(a.as_char() + delta)); break;
    default: *r = V(t, delta > 0); break;
  }
  return r;
}
V* b_predecessor(V* r, script_machine* m, int, V* a) {
  return step(r, m, a[0], -1, "この型の値にpredecessorは使えません");
}
V* b_successor(V* r, script_machine* m, int, V* a) {
  return step(r, m, a[0], 1, "この型の値にsuccessorは使えません");
}
// Halves go upward, not away from zero: 2.5 gives 3 and -2.5 gives -2.
V* b_round(V* r, script_machine* m, int, V* a) { return real_result(r, m, std::floor(a[0].as_real() + 0.5)); }
V* b_trunc(V* r, script_machine* m, int, V* a) {
  double x = a[0].as_real();
  return real_result(r, m, x > 0 ? std::floor(x) : std::ceil(x));
}
V* b_ceil(V* r, script_machine* m, int, V* a) { return real_result(r, m, std::ceil(a[0].as_real())); }
V* b_floor(V* r, script_machine* m, int, V* a) { return real_result(r, m, std::floor(a[0].as_real())); }
V* b_absolute(V* r, script_machine* m, int, V* a) { return real_result(r, m, std::fabs(a[0].as_real())); }

// Element-wise add or subtract of arrays; false after an error was raised.
bool array_sum(script_machine* m, const V& a, const V& b, bool subtract, V& out, int depth, walk_count& walk) {
  // A non-array left operand ends the recursion: both operands are read as numbers and the result
  // is a real.
  if (!is_array(a)) {
    double x = a.as_real(), y = b.as_real();
    out = V(m->get_registry()->real_type(), subtract ? x - y : x + y);
    return true;
  }
  // Depth is 0 for the outermost arrays, so an array at exactly kMaxValueDepth is still processed
  // and the next level down raises the error.
  if (depth > kMaxValueDepth) {
    m->raise_error(kDepthLimitMessage);
    return false;
  }
  // Types are compared by descriptor pointer, which relies on the registry handing out one
  // descriptor per type.
  if (a.get_type() != b.get_type()) {
    m->raise_error("型が一致しません");
    return false;
  }
  if (a.length() != b.length()) {
    m->raise_error("長さが一致しません");
    return false;
  }
  if (!walk.visit(a.length())) return false;
  // The copy supplies the right type and length. It must be made unique before its slots are
  // overwritten, or the writes could reach a body shared with the operand.
  V result = a;
  result.make_unique();
  for (size_t i = 0; i < a.length(); ++i) {
    V e;
    if (!array_sum(m, a.element(i), b.element(i), subtract, e, depth + 1, walk)) return false;
    result.element_slot(i) = e;
  }
  out = result;  // a and b have one type, which the copy keeps
  return true;
}

// The sum is built in a local and assigned at the end, so a failure deep inside a nested array
// leaves no partial result in r.
V* b_add(V* r, script_machine* m, int, V* a) {
  V out;
  walk_count walk{m};
  if (array_sum(m, a[0], a[1], false, out, 0, walk)) *r = out;
  return r;
}
V* b_subtract(V* r, script_machine* m, int, V* a) {
  V out;
  walk_count walk{m};
  if (array_sum(m, a[0], a[1], true, out, 0, walk)) *r = out;
  return r;
}
V* b_multiply(V* r, script_machine* m, int, V* a) { return real_result(r, m, a[0].as_real() * a[1].as_real()); }
V* b_divide(V* r, script_machine* m, int, V* a) { return real_result(r, m, a[0].as_real() / a[1].as_real()); }
// The remainder takes the sign of the dividend, as fmod does: -7 and 3 give -1.
V* b_remainder(V* r, script_machine* m, int, V* a) {
  return real_result(r, m, std::fmod(a[0].as_real(), a[1].as_real()));
}
V* b_power(V* r, script_machine* m, int, V* a) { return real_result(r, m, std::pow(a[0].as_real(), a[1].as_real())); }

// A position argument: a whole number inside the bounds; false after an error was raised.
bool position(script_machine* m, const V& v, const char* fraction_message, size_t& out) {
  // Writing the test as !(x == t) also rejects NaN, and the range test rejects infinities before
  // the cast to size_t. The order decides the message: 2.5 and -0.5 raise the caller's fraction
  // message, while -1 raises the out-of-bounds one.
  double x = v.as_real();
  double t = std::trunc(x);
  if (!(x == t) || x < -2147483648.0 || x > 2147483647.0) {
    m->raise_error(fraction_message);
    return false;
  }
  if (x < 0) {
    m->raise_error("配列のサイズを超えています");
    return false;
  }
  out = static_cast<size_t>(x);
  return true;
}

// The checks `index` and `index!` share: an array, a whole position, inside it.
bool element_position(script_machine* m, V* a, const char* notArray, size_t& i) {
  if (!is_array(a[0])) {
    m->raise_error(notArray);
    return false;
  }
  if (!position(m, a[1], "小数点以下があります", i)) return false;
  // Also refuses every position in an empty array, whose length is 0.
  if (i >= a[0].length()) {
    m->raise_error("配列のサイズを超えています");
    return false;
  }
  return true;
}

V* b_index(V* r, script_machine* m, int, V* a) {
  size_t i;
  if (!element_position(m, a, "配列以外にindexを使いました", i)) return r;
  *r = a[0].element(i);
  return r;
}

// The parser emits this for an assignment such as a[i] = x, between op_push_var_ref and
// op_store_ref. The slot is unshared before the element is copied to r, so that the result refers
// to the slot's new body rather than the one it used to share.
V* b_index_ref(V* r, script_machine* m, int, V* a) {
  size_t i;
  if (!element_position(m, a, "配列以外にindex!を使いました", i)) return r;
  // The container is the variable's own body (fetched for modification); unshare its element.
  a[0].element_slot(i).make_unique();
  *r = a[0].element(i);
  return r;
}

V* b_slice(V* r, script_machine* m, int, V* a) {
  if (!is_array(a[0])) {
    m->raise_error("配列以外にsliceを使いました");
    return r;
  }
  size_t from, to;
  if (!position(m, a[1], "開始位置に小数点以下があります", from)) return r;
  if (!position(m, a[2], "終端位置に小数点以下があります", to)) return r;
  // The range is half-open, so the end may equal the length and equal ends give an empty array:
  // 1..3 of "abcde" gives "bc".
  if (from > to || to > a[0].length()) {
    m->raise_error("配列のサイズを超えています");
    return r;
  }
  V result(a[0].get_type(), std::u16string_view());
  run_budget::charge((to - from) * run_budget::kPerElement);
  for (size_t i = from; i < to; ++i) result.append_element(a[0].get_type(), a[0].element(i));
  *r = result;
  return r;
}

V* b_erase(V* r, script_machine* m, int, V* a) {
  if (!is_array(a[0])) {
    m->raise_error("配列以外にeraseを使いました");
    return r;
  }
  size_t at;
  if (!position(m, a[1], "削除位置に小数点以下があります", at)) return r;
  if (at >= a[0].length()) {
    m->raise_error("配列のサイズを超えています");
    return r;
  }
  V result(a[0].get_type(), std::u16string_view());
  // The array is rebuilt without the one element, so the charge covers its whole length wherever
  // the erased position lies.
  run_budget::charge(a[0].length() * run_budget::kPerElement);
  for (size_t i = 0; i < a[0].length(); ++i)
    if (i != at) result.append_element(a[0].get_type(), a[0].element(i));
  *r = result;
  return r;
}

V* b_append(V* r, script_machine* m, int, V* a) {
  if (!is_array(a[0])) {
    m->raise_error("配列以外にappendを使いました");
    return r;
  }
  // An empty value has no type to build an array of.
  if (a[1].is_empty() || (a[0].length() > 0 && a[1].get_type() != a[0].get_type()->element)) {
    m->raise_error("型が一致しません");
    return r;
  }
  V result = a[0];
  // The array type is derived from the appended value, not from the array. That is how an empty
  // array, which skips the element type test above, can take a first element of another type:
  // appending 1 to an empty string asks for an array of reals.
  result.append_element(m->get_registry()->array_type_of(a[1].get_type()), a[1]);
  *r = std::move(result);
  return r;
}

V* b_concatenate(V* r, script_machine* m, int, V* a) {
  if (!is_array(a[0]) || !is_array(a[1])) {
    m->raise_error("配列以外にconcatenateを使いました");
    return r;
  }
  // Types must agree only when both sides have elements, so an empty string can be joined to an
  // array of reals.
  if (a[0].length() > 0 && a[1].length() > 0 && a[0].get_type() != a[1].get_type()) {
    m->raise_error("型が一致しません");
    return r;
  }
  V result = a[0];
  result.concatenate_in_place(a[1]);
  *r = std::move(result);
  return r;
}

// -1, 0 or 1; false after an error was raised.
bool compare_values(script_machine* m, const V& a, const V& b, int& out, int depth, walk_count& walk) {
  // Emptiness is tested first because the switch below reads the kind through a's type pointer.
  // Once the types match, b can be read by a's kind.
  if (a.is_empty() || b.is_empty() || a.get_type() != b.get_type()) {
    m->raise_error("型が違う値同士を比較しようとしました");
    return false;
  }
  switch (a.get_type()->kind) {
    case kind_real: {
      double x = a.as_real(), y = b.as_real();
      // NaN is neither less nor equal, so a comparison with NaN on either side gives 1.
      out = x < y ? -1 : x == y ? 0 : 1;
      return true;
    }
    case kind_char:
    case kind_boolean: {
      int x = a.as_char(), y = b.as_char();
      out = x < y ? -1 : x == y ? 0 : 1;
      return true;
    }
    case kind_array:
      if (depth > kMaxValueDepth) {
        m->raise_error(kDepthLimitMessage);
        return false;
      }
      // Arrays compare lexicographically, and the first unequal element decides. "b" against "abc"
      // gives 1 at once; "abc" against "ab" gives 1 when b runs out; "ab" against "abc" gives -1
      // after the loop. Elements are charged one at a time, so an early difference costs little.
      for (size_t i = 0; i < a.length(); ++i) {
        if (i >= b.length()) {
          out = 1;
          return true;
        }
        if (!walk.visit(1)) return false;
        if (!compare_values(m, a.element(i), b.element(i), out, depth + 1, walk)) return false;
        if (out != 0) return true;
      }
      out = b.length() > a.length() ? -1 : 0;
      return true;
  }
  out = 0;
  return true;
}

V* b_compare(V* r, script_machine* m, int, V* a) {
  int c;
  walk_count walk{m};
  if (compare_values(m, a[0], a[1], c, 0, walk)) real_result(r, m, c);
  return r;
}

V* b_assert(V* r, script_machine* m, int, V* a) {
  // Run-time messages are UTF-8; the script's text is in the system code page.
  if (!a[0].as_boolean()) m->raise_error(platform::SystemToUtf8(to_mbcs(a[1].as_string())));
  return r;
}

// The parser finds operators by these names too, so renaming a row or changing its count breaks
// the operator that compiles to it.
constexpr builtin_row kRows[] = {
    {"true", b_true, 0},           {"false", b_false, 0},
    {"pi", b_pi, 0},               {"length", b_length, 1},
    {"not", b_not, 1},             {"negative", b_negative, 1},
    {"predecessor", b_predecessor, 1}, {"successor", b_successor, 1},
    {"round", b_round, 1},         {"trunc", b_trunc, 1},
    {"truncate", b_trunc, 1},      {"ceil", b_ceil, 1},
    {"floor", b_floor, 1},         {"absolute", b_absolute, 1},
    {"add", b_add, 2},             {"subtract", b_subtract, 2},
    {"multiply", b_multiply, 2},   {"divide", b_divide, 2},
    {"remainder", b_remainder, 2}, {"power", b_power, 2},
    {"index", b_index, 2},         {"index!", b_index_ref, 2},
    {"slice", b_slice, 3},         {"erase", b_erase, 2},
    {"append", b_append, 2},       {"concatenate", b_concatenate, 2},
    {"compare", b_compare, 2},     {"assert", b_assert, 2},
};
static_assert(sizeof kRows / sizeof kRows[0] == 28);

}  // namespace

const builtin_row* language_rows() { return kRows; }
int language_row_count() { return static_cast<int>(sizeof kRows / sizeof kRows[0]); }

// The match is on the function pointer, not the name. A script routine that redefines "add" is
// therefore not taken for the built-in addition.
fast_operation fast_operation_of(native_function f) {
  if (f == b_add) return fast_add;
  if (f == b_subtract) return fast_subtract;
  if (f == b_multiply) return fast_multiply;
  if (f == b_divide) return fast_divide;
  if (f == b_remainder) return fast_remainder;
  if (f == b_compare) return fast_compare;
  if (f == b_successor) return fast_successor;
  if (f == b_predecessor) return fast_predecessor;
  if (f == b_negative) return fast_negative;
  if (f == b_not) return fast_not;
  if (f == b_index) return fast_index;
  if (f == b_append) return fast_append;
  if (f == b_concatenate) return fast_concatenate;
  return fast_none;
}

}  // namespace script
