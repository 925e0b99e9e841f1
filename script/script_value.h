#pragma once
// Values of the second-generation script language: handles to shared, reference-counted bodies with
// copy-on-write. A null handle is the empty value. Main thread only: counts are plain integers.
#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <vector>

namespace script {

enum type_kind : int32_t { kind_real = 0, kind_char = 1, kind_boolean = 2, kind_array = 3 };

struct value_type {
  int32_t kind;
  const value_type* element;  // arrays only
};

// One set of value types per play; types are compared by identity and never move.
class type_registry {
 public:
  type_registry();
  type_registry(const type_registry&) = delete;
  type_registry& operator=(const type_registry&) = delete;

  const value_type* real_type() const { return real_; }
  const value_type* char_type() const { return char_; }
  const value_type* boolean_type() const { return boolean_; }
  const value_type* string_type() const { return string_; }
  const value_type* array_type_of(const value_type* element);

 private:
  std::list<value_type> types_;
  const value_type* real_;
  const value_type* char_;
  const value_type* boolean_;
  const value_type* string_;
};

class script_value;

struct value_body {
  int32_t refcount;
  const value_type* type;
  std::vector<script_value> elements;
  union {
    double real;
    char16_t unit;
    bool boolean;
  } payload;
};

// Nesting beyond this many levels is refused where a value has to be walked recursively.
constexpr int kMaxValueDepth = 2000;

class script_value {
 public:
  script_value() noexcept : body_(nullptr) {}
  script_value(const value_type* type, double real);
  script_value(const value_type* type, char16_t unit);
  script_value(const value_type* type, bool boolean);
  script_value(const value_type* type, std::u16string_view text);
  // A literal must not fall through to the bool constructor by pointer conversion.
  script_value(const value_type* type, const char16_t* text) : script_value(type, std::u16string_view(text)) {}
  script_value(const script_value& other) noexcept : body_(other.body_) {
    if (body_) ++body_->refcount;
  }
  script_value(script_value&& other) noexcept : body_(other.body_) { other.body_ = nullptr; }
  script_value& operator=(const script_value& other) noexcept {
    if (other.body_) ++other.body_->refcount;
    value_body* old = body_;
    body_ = other.body_;
    if (old) release(old);
    return *this;
  }
  script_value& operator=(script_value&& other) noexcept {
    if (this != &other) {
      value_body* old = body_;
      body_ = other.body_;
      other.body_ = nullptr;
      if (old) release(old);
    }
    return *this;
  }
  ~script_value() {
    if (body_) release(body_);
  }

  bool is_empty() const { return body_ == nullptr; }
  // Null for the empty value.
  const value_type* get_type() const { return body_ ? body_->type : nullptr; }
  size_t length() const { return body_ ? body_->elements.size() : 0; }
  const script_value& element(size_t index) const { return body_->elements[index]; }
  // Writable element slot (index!): the caller has made this value unique first.
  script_value& element_slot(size_t index) { return body_->elements[index]; }
  const value_body* body() const { return body_; }
  int32_t refcount() const { return body_ ? body_->refcount : 0; }

  double as_real() const;
  bool as_boolean() const;
  char16_t as_char() const;
  std::u16string as_string() const;

  void make_unique();
  void set_real(const value_type* type, double real);
  void set_boolean(const value_type* type, bool boolean);
  void append_element(const value_type* type, const script_value& element);
  void concatenate_in_place(const script_value& other);
  void overwrite(const script_value& source);

  // Fast paths for the machine: the payload of a body of kind real, and in-place update when
  // nobody else holds the body.
  double real_payload() const { return body_->payload.real; }
  bool is_real() const { return body_ && body_->type->kind == kind_real; }
  bool is_sole_owner() const { return body_ && body_->refcount == 1; }
  void assign_real_in_place(const value_type* type, double real) {
    body_->type = type;
    body_->payload.real = real;
  }

 private:
  static value_body* new_body(const value_type* type);
  static void release(value_body* body) {
    if (--body->refcount == 0) free_body(body);
  }
  static void free_body(value_body* body);
  void append_string(std::u16string& out, int depth) const;

  value_body* body_;
};

// True when some body reachable from `from` (itself included) is `target`.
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
