#include "script/script_value.h"

#include <charconv>
#include <cmath>
#include <unordered_map>

namespace script {

type_registry::type_registry() {
  types_.push_back({kind_real, nullptr});
  real_ = &types_.back();
  types_.push_back({kind_char, nullptr});
  char_ = &types_.back();
  types_.push_back({kind_boolean, nullptr});
  boolean_ = &types_.back();
  types_.push_back({kind_array, char_});
  string_ = &types_.back();
}

const value_type* type_registry::array_type_of(const value_type* element) {
  for (const value_type& t : types_)
    if (t.kind == kind_array && t.element == element) return &t;
  types_.push_back({kind_array, element});
  return &types_.back();
}

namespace {

// Bodies are recycled through a free list: a script allocates and frees one per arithmetic result.
struct body_pool {
  std::vector<value_body*> free;
  ~body_pool() {
    for (value_body* b : free) delete b;
  }
};
thread_local body_pool pool;

}  // namespace

value_body* script_value::new_body(const value_type* type) {
  value_body* b;
  if (!pool.free.empty()) {
    b = pool.free.back();
    pool.free.pop_back();
  } else {
    b = new value_body;
  }
  b->refcount = 1;
  b->type = type;
  b->payload.real = 0;
  return b;
}

// Iterative, so that a deeply nested array does not exhaust the native stack when it dies.
void script_value::free_body(value_body* body) {
  if (body->elements.empty()) {
    if (pool.free.size() < 65536) pool.free.push_back(body);
    else delete body;
    return;
  }
  std::vector<value_body*> pending{body};
  while (!pending.empty()) {
    value_body* b = pending.back();
    pending.pop_back();
    for (script_value& e : b->elements) {
      value_body* child = e.body_;
      e.body_ = nullptr;
      if (child && --child->refcount == 0) pending.push_back(child);
    }
    b->elements.clear();
    if (b->elements.capacity() > 64) b->elements.shrink_to_fit();
    if (pool.free.size() < 65536) pool.free.push_back(b);
    else delete b;
  }
}

script_value::script_value(const value_type* type, double real) : body_(new_body(type)) {
  body_->payload.real = real;
}
script_value::script_value(const value_type* type, char16_t unit) : body_(new_body(type)) {
  body_->payload.unit = unit;
}
script_value::script_value(const value_type* type, bool boolean) : body_(new_body(type)) {
  body_->payload.boolean = boolean;
}
script_value::script_value(const value_type* type, std::u16string_view text) : body_(new_body(type)) {
  body_->elements.reserve(text.size());
  for (char16_t u : text) body_->elements.emplace_back(type->element, u);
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
    size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    if (j < s.size() && s[j] >= '0' && s[j] <= '9') {
      while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j;
      i = j;
    }
  }
  (void)start;
  double v = 0;
  std::from_chars(s.data() + mantissa, s.data() + i, v, std::chars_format::general);
  return negative ? -v : v;
}

}  // namespace

double script_value::as_real() const {
  if (!body_) return 0;
  switch (body_->type->kind) {
    case kind_real: return body_->payload.real;
    case kind_char: return body_->payload.unit;
    case kind_boolean: return body_->payload.boolean ? 1 : 0;
    case kind_array:
      if (body_->type->element && body_->type->element->kind == kind_char)
        return parse_number_prefix(to_mbcs(as_string()));
      return 0;
  }
  return 0;
}

bool script_value::as_boolean() const {
  if (!body_) return false;
  switch (body_->type->kind) {
    case kind_real: return body_->payload.real != 0 || std::isnan(body_->payload.real);
    case kind_char: return body_->payload.unit != 0;
    case kind_boolean: return body_->payload.boolean;
    case kind_array: return !body_->elements.empty();
  }
  return false;
}

char16_t script_value::as_char() const {
  if (!body_) return 0;
  switch (body_->type->kind) {
    case kind_real: {
      double d = std::trunc(body_->payload.real);
      // Out-of-range and NaN reals keep only what a 32-bit conversion would: take it modulo 2^32.
      int64_t i = std::isfinite(d) ? static_cast<int64_t>(std::fmod(d, 4294967296.0)) : 0;
      return static_cast<char16_t>(static_cast<uint32_t>(i) & 0xFFFF);
    }
    case kind_char: return body_->payload.unit;
    case kind_boolean: return body_->payload.boolean ? u'1' : u'0';
  }
  return 0;
}

std::string format_real(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 6);
  return std::string(buf, r.ptr);
}

void script_value::append_string(std::u16string& out, int depth) const {
  if (!body_) {
    out += u"(VOID)";
    return;
  }
  switch (body_->type->kind) {
    case kind_real: {
      std::string s = format_real(body_->payload.real);
      out.append(s.begin(), s.end());
      return;
    }
    case kind_char: out += body_->payload.unit; return;
    case kind_boolean: out += body_->payload.boolean ? u"true" : u"false"; return;
    case kind_array:
      if (body_->type->element && body_->type->element->kind == kind_char) {
        // Element-wise arithmetic can leave non-char elements in a string; each prints as its char.
        for (const script_value& e : body_->elements) out += e.as_char();
        return;
      }
      if (depth >= kMaxValueDepth) {
        out += u"[...]";
        return;
      }
      out += u'[';
      for (size_t i = 0; i < body_->elements.size(); ++i) {
        if (i) out += u',';
        body_->elements[i].append_string(out, depth + 1);
      }
      out += u']';
      return;
  }
  out += u"(INTERNAL-ERROR)";
}

std::u16string script_value::as_string() const {
  std::u16string out;
  append_string(out, 0);
  return out;
}

void script_value::make_unique() {
  if (!body_) {
    body_ = new_body(nullptr);
    return;
  }
  if (body_->refcount == 1) return;
  value_body* fresh = new_body(body_->type);
  fresh->payload = body_->payload;
  fresh->elements = body_->elements;
  --body_->refcount;
  body_ = fresh;
}

void script_value::set_real(const value_type* type, double real) {
  make_unique();
  body_->type = type;
  body_->payload.real = real;
}

void script_value::set_boolean(const value_type* type, bool boolean) {
  make_unique();
  body_->type = type;
  body_->payload.boolean = boolean;
}

void script_value::append_element(const value_type* type, const script_value& element) {
  make_unique();
  body_->type = type;
  body_->elements.push_back(element);
}

void script_value::concatenate_in_place(const script_value& other) {
  make_unique();
  if (body_->elements.empty()) body_->type = other.get_type();
  if (!other.body_) return;
  // Keep a copy of the handles first: other may share this body.
  std::vector<script_value> add = other.body_->elements;
  body_->elements.insert(body_->elements.end(), add.begin(), add.end());
}

void script_value::overwrite(const script_value& source) {
  if (!body_ || source.body_ == body_) return;
  if (!source.body_) return;
  std::vector<script_value> elements = source.body_->elements;  // source may be inside this body
  body_->type = source.body_->type;
  body_->payload = source.body_->payload;
  body_->elements.swap(elements);
}

bool reaches(const script_value& from, const value_body* target) {
  if (!from.body()) return false;
  std::vector<const value_body*> pending{from.body()};
  std::vector<const value_body*> seen;
  while (!pending.empty()) {
    const value_body* b = pending.back();
    pending.pop_back();
    if (b == target) return true;
    if (b->elements.empty()) continue;
    bool visited = false;
    for (const value_body* s : seen)
      if (s == b) visited = true;
    if (visited) continue;
    seen.push_back(b);
    for (const script_value& e : b->elements)
      if (e.body()) pending.push_back(e.body());
  }
  return false;
}

namespace {

bool replace_rec(const script_value& from, const value_body* target, const script_value& replacement,
                 script_value& out, int depth, std::unordered_map<const value_body*, script_value>& memo) {
  if (depth > kMaxValueDepth) return false;
  if (from.body() == target) {
    out = replacement;
    return true;
  }
  if (!reaches(from, target)) {
    out = from;
    return true;
  }
  auto it = memo.find(from.body());
  if (it != memo.end()) {
    out = it->second;
    return true;
  }
  script_value copy = from;
  copy.make_unique();  // from is still held, so this always clones
  for (size_t i = 0; i < copy.length(); ++i) {
    script_value e;
    if (!replace_rec(copy.element(i), target, replacement, e, depth + 1, memo)) return false;
    copy.element_slot(i) = e;
  }
  memo.emplace(from.body(), copy);
  out = copy;
  return true;
}

}  // namespace

bool replace_body(const script_value& from, const value_body* target, const script_value& replacement,
                  script_value& out) {
  std::unordered_map<const value_body*, script_value> memo;
  return replace_rec(from, target, replacement, out, 0, memo);
}

std::u16string to_wide(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    if (c == 0) break;
    out += static_cast<char16_t>(static_cast<unsigned char>(c));
  }
  return out;
}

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
