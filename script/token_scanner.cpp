/*
 * Cuts zero-terminated script text into tokens, one per call of next(), the constructor already
 * making the first call. Blanks and comments are passed, then the first byte picks the branch;
 * next_kind gets the kind, a value goes to word, real_value, char_value or string_value, and
 * current ends just past the token. A value field keeps its old content until it is written again,
 * so read it only while next_kind fits it. The byte after current is looked at only once current
 * is known not to be the closing zero.
 */
#include "script/token_scanner.h"

#include <cstring>

#include "script/script_value.h"

namespace script {

namespace {

struct keyword {
  const char* text;
  token_kind kind;
};
constexpr keyword kKeywords[] = {
    {"alternative", tk_ALTERNATIVE}, {"ascent", tk_ASCENT}, {"break", tk_BREAK},   {"case", tk_CASE},
    {"descent", tk_DESCENT},         {"else", tk_ELSE},     {"function", tk_FUNCTION}, {"if", tk_IF},
    {"in", tk_IN},                   {"let", tk_LET},       {"local", tk_LOCAL},   {"loop", tk_LOOP},
    {"others", tk_OTHERS},           {"real", tk_REAL},     {"return", tk_RETURN}, {"sub", tk_SUB},
    {"task", tk_TASK},               {"times", tk_TIMES},   {"while", tk_WHILE},   {"yield", tk_YIELD},
};

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
int hex_digit(char c) {
  if (is_digit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

token_scanner::token_scanner(const char* source) : current(source), next_kind(tk_end) { next(); }

void token_scanner::skip() {
  for (;;) {
    char c = *current;
    if (c == ' ' || c == '\t' || c == '\r') {
      ++current;
    } else if (c == '\n') {
      ++line;
      ++current;
    } else if (c == '/' && current[1] == '/') {
      current += 2;
      while (*current && *current != '\r' && *current != '\n') ++current;
    } else if (c == '/' && current[1] == '*') {
      current += 2;
      while (*current && !(*current == '*' && current[1] == '/')) {
        if (*current == '\n') ++line;
        ++current;
      }
      // An unclosed comment runs to the zero byte, which must not be stepped over; next() then
      // reports tk_end.
      if (*current) current += 2;
    } else {
      return;
    }
  }
}

void token_scanner::next() {
  skip();
  const char c = *current;
  if (c == 0) {
    next_kind = tk_end;
    return;
  }
  auto one = [&](token_kind k) {
    ++current;
    next_kind = k;
  };
  // Longest match: a second character that extends the token.
  auto two = [&](token_kind single, char second, token_kind pair) {
    if (current[1] == second) {
      current += 2;
      next_kind = pair;
    } else {
      one(single);
    }
  };
  switch (c) {
    case '(': two(tk_open_paren, '|', tk_open_abs); return;
    case ')': one(tk_close_paren); return;
    case '[': one(tk_open_bracket); return;
    case ']': one(tk_close_bracket); return;
    case '{': one(tk_open_brace); return;
    case '}': one(tk_close_brace); return;
    case '|':
      // This pair has to be tried before two(), which knows only one second character; "||)" thus
      // reads as tk_or_else and tk_close_paren.
      if (current[1] == '|') { current += 2; next_kind = tk_or_else; return; }
      two(tk_vertical, ')', tk_close_abs);
      return;
    case ',': one(tk_comma); return;
    case ';': one(tk_semicolon); return;
    case '~': one(tk_tilde); return;
    case '=': two(tk_assign, '=', tk_e); return;
    case '+':
      if (current[1] == '+') { current += 2; next_kind = tk_inc; return; }
      two(tk_plus, '=', tk_add_assign);
      return;
    case '-':
      if (current[1] == '-') { current += 2; next_kind = tk_dec; return; }
      two(tk_minus, '=', tk_subtract_assign);
      return;
    case '*': two(tk_asterisk, '=', tk_multiply_assign); return;
    case '/': two(tk_slash, '=', tk_divide_assign); return;
    case '%': two(tk_percent, '=', tk_remainder_assign); return;
    case '^': two(tk_caret, '=', tk_power_assign); return;
    case '<': two(tk_l, '=', tk_le); return;
    case '>': two(tk_g, '=', tk_ge); return;
    case '!': two(tk_exclamation, '=', tk_ne); return;
    case '&': two(tk_ampersand, '&', tk_and_then); return;
    case '@': one(tk_at); return;
    case '.':
      if (current[1] != '.') throw parser_error("単独のピリオドはこのスクリプトでは使いません");
      current += 2;
      next_kind = tk_range;
      return;
    case '"':
    case '\'': {
      const char quote = c;
      const char* start = ++current;
      while (*current && *current != quote) ++current;
      if (!*current) throw parser_error(quote == '"' ? "\"\"\"が必要です" : "\"'\"が必要です");
      // Nothing is unescaped between the quotes: a backslash there is an ordinary byte, and
      // escapes are tokens of their own outside, so "ab"\n gives a tk_string and then a tk_char of
      // 10.
      string_value = to_wide(std::string_view(start, current - start));
      // to_wide stops at a zero byte, which cannot occur inside the literal anyway.
      ++current;
      if (quote == '\'') {
        if (string_value.size() != 1) throw parser_error("文字型の値の長さは1だけです");
        char_value = string_value[0];
        next_kind = tk_char;
      } else {
        next_kind = tk_string;
      }
      return;
    }
    case '\\': {
      ++current;
      const char e = *current;
      next_kind = tk_char;
      switch (e) {
        case '"': char_value = 34; ++current; break;
        case '\'': char_value = 39; ++current; break;
        case '0': char_value = 0; ++current; break;
        case 'n': char_value = 10; ++current; break;
        case 'r': char_value = 13; ++current; break;
        case 't': char_value = 9; ++current; break;
        case 'x': {
          ++current;
          uint32_t v = 0;
          // Takes as many hex digits as follow and keeps the low 16 bits: \x41 gives 4 * 16 + 1 =
          // 65, \x12345 gives 0x2345, and no digit at all gives 0.
          for (int d; (d = hex_digit(*current)) >= 0; ++current) v = (v * 16 + d) & 0xFFFF;
          char_value = static_cast<char16_t>(v);
          break;
        }
        default: throw parser_error("特殊文字が変です(「\"...\"」を忘れていませんか)");
      }
      string_value.assign(1, char_value);
      return;
    }
  }
  if (is_digit(c)) {
    double v = 0;
    while (is_digit(*current)) v = v * 10 + (*current++ - '0');
    // The period belongs to the number only with a digit behind it: "1.5" is 1 + 5 * 0.1, while
    // "1..5" gives 1, tk_range and 5.
    if (*current == '.' && is_digit(current[1])) {
      ++current;
      double scale = 1;
      while (is_digit(*current)) {
        scale *= 0.1;
        v += (*current++ - '0') * scale;
      }
    }
    real_value = v;
    next_kind = tk_real;
    return;
  }
  if (is_letter(c)) {
    const char* start = current;
    while (is_letter(*current) || is_digit(*current)) ++current;
    word.assign(start, current - start);
    next_kind = tk_word;
    // Whole words are compared, case included: "loop" is tk_LOOP, while "Loop" and "loops" stay
    // tk_word. For a keyword word is filled as well.
    for (const keyword& k : kKeywords)
      if (word == k.text) {
        next_kind = k.kind;
        break;
      }
    return;
  }
  // A byte that fits no branch is consumed without throwing, so the scan still moves forward.
  one(tk_invalid);
}

}  // namespace script
