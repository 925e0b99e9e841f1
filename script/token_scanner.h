#pragma once
// Turns second-generation script text (system code page bytes, zero-terminated) into tokens.
#include <cstdint>
#include <stdexcept>
#include <string>

namespace script {

// Thrown by the scanner and the parser; the message is a byte string of the system code page.
class parser_error : public std::runtime_error {
 public:
  explicit parser_error(const std::string& message) : std::runtime_error(message) {}
};

enum token_kind : int32_t {
  tk_end = 0, tk_invalid, tk_word, tk_real, tk_char, tk_string,
  tk_open_paren, tk_close_paren, tk_open_bracket, tk_close_bracket, tk_open_brace, tk_close_brace,
  tk_open_abs, tk_close_abs, tk_comma, tk_semicolon, tk_tilde, tk_assign, tk_plus, tk_minus,
  tk_inc, tk_dec, tk_asterisk, tk_slash, tk_percent, tk_caret, tk_e, tk_g, tk_ge, tk_l, tk_le, tk_ne,
  tk_exclamation, tk_ampersand, tk_and_then, tk_vertical, tk_or_else, tk_at,
  tk_add_assign, tk_subtract_assign, tk_multiply_assign, tk_divide_assign, tk_remainder_assign,
  tk_power_assign, tk_range,
  tk_ALTERNATIVE, tk_ASCENT, tk_BREAK, tk_CASE, tk_DESCENT, tk_ELSE, tk_FUNCTION, tk_IF, tk_IN,
  tk_LET, tk_LOCAL, tk_LOOP, tk_OTHERS, tk_REAL, tk_RETURN, tk_SUB, tk_TASK, tk_TIMES, tk_WHILE,
  tk_YIELD
};

class token_scanner {
 public:
  // The text must stay alive and zero-terminated while the scanner is used.
  explicit token_scanner(const char* source);
  void next();

  const char* current;
  token_kind next_kind;
  std::string word;
  double real_value = 0;
  char16_t char_value = 0;
  std::u16string string_value;
  int32_t line = 1;

 private:
  void skip();
};

}  // namespace script
