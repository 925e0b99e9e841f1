#pragma once
// Values of the second-generation script language: handles to shared, reference-counted bodies with
// copy-on-write. A null handle is the empty value. Main thread only: counts are plain integers.
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "framework/app/memory_ledger.h"

namespace script {

enum type_kind : int32_t { kind_real = 0, kind_char = 1, kind_boolean = 2, kind_array = 3 };

struct value_type {
  int32_t kind;
  const value_type* element;  // arrays only
  MemoryLedger* ledger;       // the registry's: what values of this type hold is counted there
};

// One set of value types per play; types are compared by identity and never move. The values made
// with them are counted in the play's memory ledger, which the registry keeps alive as long as they
// may live.
class type_registry {
 public:
  // Without a ledger the registry counts its values in one of its own.
  explicit type_registry(std::shared_ptr<MemoryLedger> ledger = nullptr);
  type_registry(const type_registry&) = delete;
  type_registry& operator=(const type_registry&) = delete;

  const value_type* real_type() const { return real_; }
  const value_type* char_type() const { return char_; }
  const value_type* boolean_type() const { return boolean_; }
  const value_type* string_type() const { return string_; }
  const value_type* array_type_of(const value_type* element);
  MemoryLedger& ledger() const { return *ledger_; }

 private:
  std::shared_ptr<MemoryLedger> ledger_;
  std::list<value_type> types_;
  // Element type to its array type: a script can nest arrays thousands deep, and each nesting is a type.
  std::unordered_map<const value_type*, const value_type*> arrays_;
  const value_type* real_;
  const value_type* char_;
  const value_type* boolean_;
  const value_type* string_;
};

class script_value;

// The machine's run loop is one large function in which the compiler would leave these small
// handle operations as calls.
#define SORVANE_VALUE_INLINE inline __attribute__((always_inline))

struct value_body {
  int32_t refcount;
  const value_type* type;
  std::vector<script_value> elements;
  union {
    double real;
    char16_t unit;
    bool boolean;
    value_body* next_free;  // while the body waits in the pool
  } payload;
  // What the body is counted as in its ledger: itself and its elements, by their number (the sizes
  // the script made, whatever the vector keeps beyond them).
  MemoryLedger* ledger;
  uint64_t charged;
};

// Nesting beyond this many levels is refused where a value has to be walked recursively.
constexpr int kMaxValueDepth = 2000;
// A walk over a value's elements (comparing, adding, saving) visits at most this many: bodies shared
// by several elements can make a small value's tree larger than any memory. Past it the walk fails.
constexpr uint64_t kMaxWalkElements = uint64_t{1} << 23;

// A real, char or boolean made by arithmetic, a constant or a builtin is held inside the handle
// itself (it has no body, so nothing can share it and copy-on-write has nothing to do). Arrays, and
// scalars that must be shared in place (an element fetched for assignment through `index!`), live in
// a reference-counted body. Scripts cannot tell the two forms apart.
class script_value {
 public:
  script_value() noexcept : type_(nullptr) { u_.body = nullptr; }
  // Inline for the scalar every builtin that returns a number makes.
  script_value(const value_type* type, double real) : type_(nullptr) {
    if (is_scalar(type)) {
      type_ = type;
      u_.real = real;
    } else {
      make_body_real(type, real);
    }
  }
  script_value(const value_type* type, char16_t unit);
  script_value(const value_type* type, bool boolean);
  script_value(const value_type* type, std::u16string_view text);
  // A literal must not fall through to the bool constructor by pointer conversion.
  script_value(const value_type* type, const char16_t* text) : script_value(type, std::u16string_view(text)) {}
  script_value(const script_value& other) noexcept : type_(other.type_), u_(other.u_) {
    if (!type_ && u_.body) ++u_.body->refcount;
  }
  script_value(script_value&& other) noexcept : type_(other.type_), u_(other.u_) {
    other.type_ = nullptr;
    other.u_.body = nullptr;
  }
  SORVANE_VALUE_INLINE script_value& operator=(const script_value& other) noexcept {
    if (!other.type_ && other.u_.body) ++other.u_.body->refcount;
    drop();
    type_ = other.type_;
    u_ = other.u_;
    return *this;
  }
  SORVANE_VALUE_INLINE script_value& operator=(script_value&& other) noexcept {
    if (this != &other) {
      drop();
      type_ = other.type_;
      u_ = other.u_;
      other.type_ = nullptr;
      other.u_.body = nullptr;
    }
    return *this;
  }
  ~script_value() { drop(); }
  // Becomes the empty value: no test for itself and no temporary, as the frames' slots are emptied.
  SORVANE_VALUE_INLINE void reset() noexcept {
    drop();
    type_ = nullptr;
    u_.body = nullptr;
  }

  bool is_empty() const { return !type_ && !u_.body; }
  // Null for the empty value.
  const value_type* get_type() const { return type_ ? type_ : u_.body ? u_.body->type : nullptr; }
  size_t length() const { return !type_ && u_.body ? u_.body->elements.size() : 0; }
  const script_value& element(size_t index) const { return u_.body->elements[index]; }
  // Writable element slot (index!): the caller has made this value unique first.
  script_value& element_slot(size_t index) { return u_.body->elements[index]; }
  // The shared body, or null for the empty value and for a scalar held in the handle.
  const value_body* body() const { return type_ ? nullptr : u_.body; }
  // A scalar held in the handle counts as its own sole owner.
  int32_t refcount() const { return type_ ? 1 : u_.body ? u_.body->refcount : 0; }

  double as_real() const { return type_ && type_->kind == kind_real ? u_.real : as_real_otherwise(); }
  bool as_boolean() const;
  char16_t as_char() const;
  std::u16string as_string() const;

  // Afterwards the handle owns a body nobody else holds (a scalar held in the handle moves into one).
  void make_unique();
  void set_real(const value_type* type, double real);
  void set_boolean(const value_type* type, bool boolean);
  void append_element(const value_type* type, const script_value& element);
  void concatenate_in_place(const script_value& other);
  void overwrite(const script_value& source);

  // Fast paths for the machine. The type of a scalar held in the handle (null otherwise) and its
  // payload; writing a held scalar changes this handle only.
  const value_type* held_type() const { return type_; }
  double held_real() const { return u_.real; }
  bool held_boolean() const { return u_.boolean; }
  SORVANE_VALUE_INLINE void hold_real(const value_type* type, double real) {
    drop();
    type_ = type;
    u_.real = real;
  }
  // hold_real for a handle known to hold no body (empty, or a scalar held in it): nothing to release.
  SORVANE_VALUE_INLINE void put_real(const value_type* type, double real) {
    type_ = type;
    u_.real = real;
  }
  // Copies `other`, a value held in its handle, over one that holds no body: nothing to count or release.
  SORVANE_VALUE_INLINE void copy_held(const script_value& other) {
    type_ = other.type_;
    u_ = other.u_;
  }
  SORVANE_VALUE_INLINE void hold_boolean(const value_type* type, bool boolean) {
    drop();
    type_ = type;
    u_.body = nullptr;
    u_.boolean = boolean;
  }
  void set_held_real(double real) { u_.real = real; }
  // A scalar held in the handle; the type must be real, char or boolean.
  static script_value held(const value_type* type, double real) {
    script_value v;
    v.type_ = type;
    v.u_.real = real;
    return v;
  }
  static script_value held(const value_type* type, bool boolean) {
    script_value v;
    v.type_ = type;
    v.u_.boolean = boolean;
    return v;
  }
  // The body for in-place growth by the machine, when nobody but the given number of handles holds it.
  value_body* mutable_body() { return type_ ? nullptr : u_.body; }

 private:
  union payload_t {
    double real;
    char16_t unit;
    bool boolean;
    value_body* body;
  };
  SORVANE_VALUE_INLINE void drop() {
    if (!type_ && u_.body) release(u_.body);
  }
  static value_body* new_body(const value_type* type);
  void make_body_real(const value_type* type, double real);
  double as_real_otherwise() const;
  static void release(value_body* body) {
    if (--body->refcount == 0) free_body(body);
  }
  static void free_body(value_body* body);
  void append_string(std::u16string& out, int depth) const;
  static bool is_scalar(const value_type* type) { return type && type->kind != kind_array; }

  const value_type* type_;  // set: a scalar held in the handle; null: u_.body (null = empty value)
  payload_t u_;
};

// Counts `b` as holding `count` elements, before they are made. Past the play's line it throws
// std::bad_alloc (the refusal has ended the script running then) and nothing changes.
inline void charge_elements(value_body* b, size_t count) {
  const uint64_t bytes = sizeof(value_body) + count * sizeof(script_value);
  if (bytes == b->charged) return;
  if (b->ledger == nullptr) {
    if (b->type == nullptr) return;  // counted once it has a type
    b->ledger = b->type->ledger;
  }
  if (bytes > b->charged) {
    if (!b->ledger->Take(bytes - b->charged)) throw std::bad_alloc();
  } else {
    b->ledger->GiveBack(b->charged - bytes);
  }
  b->charged = bytes;
}

// True when some body reachable from `from` (itself included) is `target`. Each body is visited once.
bool reaches(const script_value& from, const value_body* target);
// A copy of `from` in which every path to `target` is cloned and `target` itself is replaced by
// `replacement`. Fails (returns false) when the nesting is deeper than kMaxValueDepth.
bool replace_body(const script_value& from, const value_body* target, const script_value& replacement,
                  script_value& out);

std::u16string to_wide(std::string_view bytes);
std::string to_mbcs(std::u16string_view text);

// Fixed-point text of a real with six fraction digits, as scripts print it.
std::string format_real(double value);

}  // namespace script
