/*
 * Makes, converts, copies and frees script values. Arrays live in bodies that new_body takes from
 * a per-thread pool and free_body puts back, while scalars made here mostly stay inside their
 * handle. Changes go through make_unique first, so other holders keep what they had; overwrite is
 * the exception and writes into the shared body on purpose. Bulk copies of elements charge the run
 * budget, then the ledger, and touch the elements last, so a refused charge leaves the old
 * contents in place.
 */
#include "script/script_value.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "script/array_length_limit.h"
#include "script/run_budget.h"

namespace script {

type_registry::type_registry(std::shared_ptr<MemoryLedger> ledger)
    : ledger_(ledger ? std::move(ledger) : std::make_shared<MemoryLedger>()) {
  MemoryLedger* counted = ledger_.get();
  // The list keeps its nodes where they are as it grows, so the pointers taken here and in
  // array_type_of stay valid for the registry's life.
  types_.push_back({kind_real, nullptr, counted});
  real_ = &types_.back();
  types_.push_back({kind_char, nullptr, counted});
  char_ = &types_.back();
  types_.push_back({kind_boolean, nullptr, counted});
  boolean_ = &types_.back();
  types_.push_back({kind_array, char_, counted});
  string_ = &types_.back();
  arrays_.emplace(char_, string_);
}

// Asking twice for the same element type returns the same pointer. Comparing types by identity
// depends on this, so array types must be made here and nowhere else.
const value_type* type_registry::array_type_of(const value_type* element) {
  if (element == char_) return string_;  // by far the most asked
  const auto found = arrays_.find(element);
  if (found != arrays_.end()) return found->second;
  types_.push_back({kind_array, element, ledger_.get()});
  arrays_.emplace(element, &types_.back());
  return &types_.back();
}

namespace {

// Bodies are recycled through an intrusive free list (arrays are built and dropped all the time).
// Values are main-thread only; the list is per thread all the same.
struct body_pool {
  value_body* head = nullptr;
  size_t count = 0;
  ~body_pool() {
    while (head) {
      value_body* b = head;
      head = b->payload.next_free;
      delete b;
    }
  }
};
thread_local body_pool pool __attribute__((tls_model("initial-exec")));

// The body must come with no elements and nothing left charged to its ledger: new_body reuses it
// without clearing the vector and simply resets the ledger fields. The cap bounds what an idle
// pool holds; bodies beyond it are deleted.
void recycle(value_body* b) {
  if (pool.count >= 65536) {
    delete b;
    return;
  }
  b->payload.next_free = pool.head;
  pool.head = b;
  ++pool.count;
}

}  // namespace

// Returns a body with one reference, which the caller owns. A pooled body still carries old
// fields, so they are all reset except the elements, which are already empty. The type is set
// before the charge because charge_elements finds the ledger through it; a body with a null type
// stays uncounted until a later charge finds a type.
value_body* script_value::new_body(const value_type* type) {
  value_body* b = pool.head;
  if (b) {
    pool.head = b->payload.next_free;
    --pool.count;
  } else {
    b = new value_body;
  }
  b->refcount = 1;
  b->type = type;
  b->payload.real = 0;
  b->ledger = nullptr;
  b->charged = 0;
  try {
    charge_elements(b, 0);
  } catch (const std::bad_alloc&) {
    recycle(b);
    throw;
  }
  return b;
}

// Iterative, so that a deeply nested array does not exhaust the native stack when it dies; the
// bodies waiting to be freed are linked through their payload, so freeing never allocates (it runs
// in destructors, also while a failed allocation unwinds).
void script_value::free_body(value_body* body) {
  if (body->elements.empty()) {
    if (body->ledger != nullptr) body->ledger->GiveBack(body->charged);
    recycle(body);
    return;
  }
  body->payload.next_free = nullptr;
  value_body* pending = body;
  while (pending) {
    value_body* b = pending;
    // The link is read before anything else, since recycle reuses the same field for the pool.
    pending = b->payload.next_free;
    for (script_value& e : b->elements) {
      if (e.type_) continue;
      value_body* child = e.u_.body;
      // The handle is emptied before the vector is cleared; otherwise its destructor would release
      // the child a second time, and recursively. In [[1,2],[3]] both inner arrays drop to zero
      // here and join the pending list, to be freed by later rounds of the loop.
      e.u_.body = nullptr;
      if (child && --child->refcount == 0) {
        child->payload.next_free = pending;
        pending = child;
      }
    }
    // A small vector keeps its storage for the body's next use; above 64 elements the storage is
    // released so that the pool does not hold on to it.
    if (b->elements.capacity() > 64) std::vector<script_value>().swap(b->elements);
    else b->elements.clear();
    if (b->ledger != nullptr) b->ledger->GiveBack(b->charged);
    recycle(b);
  }
}

// Reached for a null or array type, which a handle cannot hold directly. The caller has already
// set type_ to null, which marks u_ as a body pointer.
void script_value::make_body_real(const value_type* type, double real) {
  u_.body = new_body(type);
  u_.body->payload.real = real;
}
script_value::script_value(const value_type* type, char16_t unit) : type_(nullptr) {
  if (is_scalar(type)) {
    type_ = type;
    // Clears the union before the narrower member is written.
    u_.body = nullptr;
    u_.unit = unit;
  } else {
    u_.body = new_body(type);
    u_.body->payload.unit = unit;
  }
}
script_value::script_value(const value_type* type, bool boolean) : type_(nullptr) {
  if (is_scalar(type)) {
    type_ = type;
    u_.body = nullptr;
    u_.boolean = boolean;
  } else {
    u_.body = new_body(type);
    u_.body->payload.boolean = boolean;
  }
}
script_value::script_value(const value_type* type, std::u16string_view text) : type_(nullptr) {
  run_budget::charge(text.size() * run_budget::kPerElement);
  value_body* b = new_body(type);
  try {
    charge_elements(b, text.size());
  } catch (const std::bad_alloc&) {
    // A constructor that throws gets no destructor call, so the new body has to be freed by hand.
    free_body(b);
    throw;
  }
  u_.body = b;
  u_.body->elements.reserve(text.size());
  for (char16_t c : text) u_.body->elements.emplace_back(type->element, c);
}

namespace {

// The strtod subset scripts accept: blanks, sign, digits with an optional fraction, optional exponent.
double parse_number_prefix(const std::string& s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
  size_t start = i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  size_t mantissa = i;
  size_t digits = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    // j looks ahead and i moves only when the exponent has a digit, so "5e+" reads as 5.
    size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    if (j < s.size() && s[j] >= '0' && s[j] <= '9') {
      while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j;
      i = j;
    }
  }
  (void)start;
  // Starts at 0 because from_chars leaves it untouched when the number is out of range.
  double v = 0;
  std::from_chars(s.data() + mantissa, s.data() + i, v, std::chars_format::general);
  return negative ? -v : v;
}

}  // namespace

double script_value::as_real_otherwise() const {
  if (type_) {
    switch (type_->kind) {
      case kind_real: return u_.real;
      case kind_char: return u_.unit;
      case kind_boolean: return u_.boolean ? 1 : 0;
    }
    return 0;
  }
  const value_body* b = u_.body;
  if (!b || !b->type) return 0;
  switch (b->type->kind) {
    case kind_real: return b->payload.real;
    case kind_char: return b->payload.unit;
    case kind_boolean: return b->payload.boolean ? 1 : 0;
    case kind_array:
      // to_mbcs turns a string with a unit of 256 or more into "(BAD-DATA)", which has no leading
      // number. "12" followed by such a unit therefore gives 0, not 12.
      if (b->type->element && b->type->element->kind == kind_char)
        return parse_number_prefix(to_mbcs(as_string()));
      return 0;
  }
  return 0;
}

// Arrays, strings included, are true when they have an element, so the strings "0" and "false" are
// both true. NaN is true as well.
bool script_value::as_boolean() const {
  if (type_) {
    switch (type_->kind) {
      case kind_real: return u_.real != 0 || std::isnan(u_.real);
      case kind_char: return u_.unit != 0;
      case kind_boolean: return u_.boolean;
    }
    return false;
  }
  const value_body* b = u_.body;
  if (!b || !b->type) return false;
  switch (b->type->kind) {
    case kind_real: return b->payload.real != 0 || std::isnan(b->payload.real);
    case kind_char: return b->payload.unit != 0;
    case kind_boolean: return b->payload.boolean;
    case kind_array: return !b->elements.empty();
  }
  return false;
}

namespace {
// 65601.9 becomes 65601, whose low 16 bits are 65, the letter A; -1 becomes 0xFFFF. The fmod keeps
// the value within what int64_t can hold, so the cast is defined; infinities and NaN give 0.
char16_t char_of_real(double real) {
  double d = std::trunc(real);
  // Out-of-range and NaN reals keep only what a 32-bit conversion would: take it modulo 2^32.
  int64_t i = std::isfinite(d) ? static_cast<int64_t>(std::fmod(d, 4294967296.0)) : 0;
  return static_cast<char16_t>(static_cast<uint32_t>(i) & 0xFFFF);
}
}  // namespace

// Booleans become the digits 1 and 0 here, though append_string writes a boolean on its own as
// "true" or "false". An array gives 0.
char16_t script_value::as_char() const {
  if (type_) {
    switch (type_->kind) {
      case kind_real: return char_of_real(u_.real);
      case kind_char: return u_.unit;
      case kind_boolean: return u_.boolean ? u'1' : u'0';
    }
    return 0;
  }
  const value_body* b = u_.body;
  if (!b || !b->type) return 0;
  switch (b->type->kind) {
    case kind_real: return char_of_real(b->payload.real);
    case kind_char: return b->payload.unit;
    case kind_boolean: return b->payload.boolean ? u'1' : u'0';
  }
  return 0;
}

std::string format_real(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  // The longest finite double needs 309 digits before the point, so with sign, point and six
  // decimals it takes 317 characters and to_chars cannot run out of room. 2 gives "2.000000".
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 6);
  return std::string(buf, r.ptr);
}

void script_value::append_string(std::u16string& out, int depth) const {
  const value_type* type = get_type();
  // Must come before the type test: get_type is null both for the empty value and for a body
  // without a type, and they print differently.
  if (is_empty()) {
    out += u"(VOID)";
    return;
  }
  if (!type) {
    out += u"(INTERNAL-ERROR)";
    return;
  }
  switch (type->kind) {
    case kind_real: {
      std::string s = format_real(as_real());
      out.append(s.begin(), s.end());
      return;
    }
    case kind_char: out += as_char(); return;
    case kind_boolean: out += as_boolean() ? u"true" : u"false"; return;
    case kind_array: {
      const std::vector<script_value>& elements = u_.body->elements;
      if (type->element && type->element->kind == kind_char) {
        // Element-wise arithmetic can leave non-char elements in a string; each prints as its char.
        for (const script_value& e : elements) out += e.as_char();
        return;
      }
      // Bounds the native recursion. An array of the reals 1 and 2 prints as
      // "[1.000000,2.000000]".
      if (depth >= kMaxValueDepth) {
        out += u"[...]";
        return;
      }
      out += u'[';
      // Shared elements can make a short array's text longer than any memory; it stops at the limit.
      for (size_t i = 0; i < elements.size() && out.size() < kMaxArrayLength; ++i) {
        if (i) out += u',';
        elements[i].append_string(out, depth + 1);
      }
      out += u']';
      return;
    }
  }
  out += u"(INTERNAL-ERROR)";
}

std::u16string script_value::as_string() const {
  std::u16string out;
  append_string(out, 0);
  run_budget::charge(out.size() * run_budget::kPerElement);
  // append_string tests the size before each element, so the last one can run past the limit; the
  // excess is cut here, after the full length was charged.
  if (out.size() > kMaxArrayLength) out.resize(kMaxArrayLength);
  return out;
}

void script_value::make_unique() {
  if (type_) {
    // A held scalar moves into a body of its own, which the caller may then share on purpose.
    value_body* b = new_body(type_);
    b->payload.real = 0;
    switch (type_->kind) {
      case kind_char: b->payload.unit = u_.unit; break;
      case kind_boolean: b->payload.boolean = u_.boolean; break;
      default: b->payload.real = u_.real; break;
    }
    type_ = nullptr;
    u_.body = b;
    return;
  }
  if (!u_.body) {
    // The body has no type yet; set_real, set_boolean and append_element give it one right after
    // this call.
    u_.body = new_body(nullptr);
    return;
  }
  if (u_.body->refcount == 1) return;
  run_budget::charge(u_.body->elements.size() * run_budget::kPerElement);
  value_body* fresh = new_body(u_.body->type);
  script_value owner;  // frees the new body if its elements are refused
  owner.u_.body = fresh;
  charge_elements(fresh, u_.body->elements.size());
  owner.u_.body = nullptr;
  fresh->payload = u_.body->payload;
  // The copy is shallow: nested bodies gain a reference and stay shared until they are made unique
  // themselves.
  fresh->elements = u_.body->elements;
  // The count was above 1, so it cannot reach zero and nothing has to be freed.
  --u_.body->refcount;
  u_.body = fresh;
}

// A scalar type makes the handle let go of its body, so other handles on that body keep their
// value. A null or array type needs a body, and make_unique ensures that it is not shared.
void script_value::set_real(const value_type* type, double real) {
  if (is_scalar(type)) {
    hold_real(type, real);
    return;
  }
  make_unique();
  u_.body->type = type;
  u_.body->payload.real = real;
}

void script_value::set_boolean(const value_type* type, bool boolean) {
  if (is_scalar(type)) {
    hold_boolean(type, boolean);
    return;
  }
  make_unique();
  u_.body->type = type;
  u_.body->payload.boolean = boolean;
}

void script_value::append_element(const value_type* type, const script_value& element) {
  make_unique();
  u_.body->type = type;
  // At the limit the element is dropped silently, though the type has been set. The charge
  // precedes push_back, so a refusal adds nothing.
  if (u_.body->elements.size() < kMaxArrayLength) {
    charge_elements(u_.body, u_.body->elements.size() + 1);
    u_.body->elements.push_back(element);
  }
}

void script_value::concatenate_in_place(const script_value& other) {
  make_unique();
  // An empty left side takes the other's type even when the other has no elements to add.
  if (u_.body->elements.empty()) u_.body->type = other.get_type();
  if (!other.body()) return;
  // Keep a copy of the handles first: other may share this body.
  const std::vector<script_value>& from = other.u_.body->elements;
  // The min keeps the unsigned subtraction from wrapping. With room for 2, a 5-element array adds
  // its first 2 elements.
  const size_t room = kMaxArrayLength - std::min(u_.body->elements.size(), kMaxArrayLength);
  std::vector<script_value> add(from.begin(), from.begin() + static_cast<std::ptrdiff_t>(std::min(from.size(), room)));
  run_budget::charge(add.size() * run_budget::kPerElement);
  charge_elements(u_.body, u_.body->elements.size() + add.size());
  u_.body->elements.insert(u_.body->elements.end(), add.begin(), add.end());
}

// Changes the body in place, so each handle that shares it sees the new contents. An empty value
// on either side makes the call do nothing.
void script_value::overwrite(const script_value& source) {
  if (is_empty() || source.is_empty()) return;
  if (type_) {
    // No body to share: the contents change for this handle only.
    *this = source;
    return;
  }
  if (source.body() == u_.body) return;
  value_body* b = u_.body;
  if (source.type_) {
    const script_value held = source;  // source may be an element of this body
    std::vector<script_value>().swap(b->elements);
    charge_elements(b, 0);
    b->type = held.type_;
    b->payload.real = 0;
    switch (held.type_->kind) {
      case kind_char: b->payload.unit = held.u_.unit; break;
      case kind_boolean: b->payload.boolean = held.u_.boolean; break;
      default: b->payload.real = held.u_.real; break;
    }
    return;
  }
  run_budget::charge(source.u_.body->elements.size() * run_budget::kPerElement);
  std::vector<script_value> elements = source.u_.body->elements;  // source may be inside this body
  charge_elements(b, elements.size());
  // Type and payload are read before the swap, while a source inside this body is still alive. The
  // old elements then sit in the local vector and are freed on return, when the body is already
  // complete.
  b->type = source.u_.body->type;
  b->payload = source.u_.body->payload;
  b->elements.swap(elements);
}

// Searches with its own stack, so deep nesting does not use up the native one, and the seen set
// keeps shared bodies from being expanded twice. Handles without a body are passed over, so a null
// target is never found.
bool reaches(const script_value& from, const value_body* target) {
  if (!from.body()) return false;
  if (from.body() == target) return true;
  std::vector<const value_body*> pending{from.body()};
  std::unordered_set<const value_body*> seen{from.body()};
  while (!pending.empty()) {
    const value_body* b = pending.back();
    pending.pop_back();
    run_budget::charge(b->elements.size() * run_budget::kPerElement);
    for (const script_value& e : b->elements) {
      const value_body* c = e.body();
      if (!c) continue;
      if (c == target) return true;
      // A body without elements leads nowhere, so it is neither remembered nor queued.
      if (!c->elements.empty() && seen.insert(c).second) pending.push_back(c);
    }
  }
  return false;
}

namespace {

bool replace_rec(const script_value& from, const value_body* target, const script_value& replacement,
                 script_value& out, int depth, std::unordered_map<const value_body*, script_value>& memo) {
  // Tested before the comparison with target, so a target nested deeper than the limit fails too.
  // The false travels up through each level.
  if (depth > kMaxValueDepth) return false;
  if (from.body() == target) {
    out = replacement;
    return true;
  }
  auto it = memo.find(from.body());
  if (it != memo.end()) {
    out = it->second;
    return true;
  }
  if (!reaches(from, target)) {
    // Remembered too, so that a body shared by many elements is searched once.
    memo.emplace(from.body(), from);
    out = from;
    return true;
  }
  script_value copy = from;
  copy.make_unique();  // from is still held, so this always clones
  for (size_t i = 0; i < copy.length(); ++i) {
    script_value e;
    if (!replace_rec(copy.element(i), target, replacement, e, depth + 1, memo)) return false;
    // Stored only after the recursion has returned, because the element it replaces was passed
    // down by reference.
    copy.element_slot(i) = e;
  }
  memo.emplace(from.body(), copy);
  out = copy;
  return true;
}

}  // namespace

// The memo lives for this one call. On failure out keeps its old value, since it is assigned only
// on the paths that return true.
bool replace_body(const script_value& from, const value_body* target, const script_value& replacement,
                  script_value& out) {
  std::unordered_map<const value_body*, script_value> memo;
  return replace_rec(from, target, replacement, out, 0, memo);
}

// Widens byte by byte without decoding, so a double-byte character becomes two units. The cast
// through unsigned char prevents sign extension: byte 0x82 becomes 0x0082, not 0xFF82. A zero byte
// ends the text.
std::u16string to_wide(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    if (c == 0) break;
    out += static_cast<char16_t>(static_cast<unsigned char>(c));
  }
  return out;
}

// The inverse of to_wide: units 0x82 and 0xA0 become those two bytes again. A unit of 256 or more
// replaces the whole result, not just that character, unless a zero unit ended the text before it.
std::string to_mbcs(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char16_t u : text) {
    if (u == 0) break;
    if (u >= 256) return "(BAD-DATA)";
    out += static_cast<char>(u);
  }
  return out;
}

}  // namespace script
