/*
 * Cuts tokens and bracketed blocks out of script text by walking byte positions. ReadScriptToken
 * skips leading blanks and a comment, then hands over to ReadScriptRun, whose returned position is
 * where the next read can go on. ExtractBracketBlock makes its own scan with SkipPast and
 * CharLength, so that bytes inside comments, strings and double-byte characters do not count as
 * brackets. No state is kept between calls.
 */
#include "script/script_text.h"

#include "platform/codepage.h"

namespace {

// A byte of 0x80 or above fails these tests whether char is signed or not, so a double-byte
// character ends a run at its lead byte.
bool IsTokenChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '@' ||
         c == '$' || c == '.' || c == '#' || c == '\\' || c == '-';
}

bool StartsWith(std::string_view text, size_t i, std::string_view what) {
  // i must not exceed text.size(): the subtraction is unsigned and would wrap.
  return text.size() - i >= what.size() && text.compare(i, what.size(), what) == 0;
}

// Length of the character at i (i < size): a lead byte takes the byte after it, if there is one.
size_t CharLength(std::string_view text, size_t i) {
  return platform::IsDBCSLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
}

// The position just past the first `terminator` at or after i, stepping character by character;
// nothing when the text ends first.
std::optional<size_t> SkipPast(std::string_view text, size_t i, std::string_view terminator) {
  while (i < text.size()) {
    if (StartsWith(text, i, terminator)) return i + terminator.size();
    i += CharLength(text, i);
  }
  return std::nullopt;
}

}  // namespace

std::optional<ScriptToken> ReadScriptToken(std::string_view text, size_t i) {
  const size_t n = text.size();
  while (i < n && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
  if (i >= n) return std::nullopt;
  if (StartsWith(text, i, "//") || StartsWith(text, i, "/*")) {
    const std::string_view terminator = text[i + 1] == '/' ? "\n" : "*/";
    const size_t found = text.find(terminator, i + 2);
    if (found == std::string_view::npos) return std::nullopt;
    // In "//a\n b;" this gives 4, a blank, so the result is an empty token at position 4.
    i = found + terminator.size();
  }
  return ReadScriptRun(text, i);
}

std::optional<ScriptToken> ReadScriptRun(std::string_view text, size_t i) {
  const size_t start = i;
  while (i < text.size() && IsTokenChar(text[i])) ++i;
  // "abc" gives nothing, while "abc;" gives "abc" with position 3.
  if (i >= text.size()) return std::nullopt;
  return ScriptToken{i, std::string(text.substr(start, i - start))};
}

size_t PastCharacter(std::string_view text, size_t position) {
  return position >= text.size() ? text.size() : position + CharLength(text, position);
}

std::optional<BracketBlock> ExtractBracketBlock(std::string_view text, std::string_view open,
                                                std::string_view close) {
  if (open.empty() || close.empty()) return std::nullopt;
  const size_t opening = text.find(open);
  if (opening == std::string_view::npos) return std::nullopt;
  int64_t depth = 1;
  // In "x{a{b}c}" the depth is 2 at index 3, 1 at index 5 and 0 at index 7; the result is "a{b}c"
  // with position 7, counted from the bracket at index 1.
  for (size_t i = opening + 1; i < text.size();) {
    std::optional<size_t> skipped;
    if (StartsWith(text, i, "//")) {
      if (!(skipped = SkipPast(text, i + 2, "\n"))) return std::nullopt;
    } else if (StartsWith(text, i, "/*")) {
      if (!(skipped = SkipPast(text, i + 2, "*/"))) return std::nullopt;
    } else if (text[i] == '"') {
      // There is no escape: a backslash before a quote does not keep the string open.
      if (!(skipped = SkipPast(text, i + 1, "\""))) return std::nullopt;
    }
    if (skipped) {
      i = *skipped;
      continue;
    }
    if (text[i] == open[0]) {
      ++depth;
      ++i;
    } else if (text[i] == close[0]) {
      if (--depth == 0) return BracketBlock{i + 1 - opening, std::string(text.substr(opening + 1, i - opening - 1))};
      ++i;
    } else {
      i += CharLength(text, i);
    }
  }
  return std::nullopt;
}

std::string ReplaceAll(std::string_view text, std::string_view search, std::string_view replacement) {
  // An empty search would be found at the same place again and again, and the loop below would not
  // end.
  if (search.empty()) return std::string(text);
  std::string out;
  size_t at = 0;
  for (size_t found; (found = text.find(search, at)) != std::string_view::npos; at = found + search.size()) {
    out.append(text, at, found - at);
    out.append(replacement);
  }
  out.append(text, at, std::string_view::npos);
  return out;
}
