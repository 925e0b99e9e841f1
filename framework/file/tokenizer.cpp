/*
 * Cuts a text into tokens on demand, holding one current token while the scan position sits just
 * after it. The constructor scans the first token; from then on Next replaces the current one,
 * skipping blanks and a comment before classifying what follows. ReadToken and ReadAssignedValue
 * are built on Next and hand out copies, so a caller's token survives further scanning. Errors
 * leave as exceptions, some carrying a line number and an excerpt that TokenizerMessageToUtf8
 * later converts for display.
 */
#include "framework/file/tokenizer.h"

#include <clocale>
#include <string_view>
#include <cstdlib>
#include <locale.h>

#include "platform/codepage.h"

namespace {

const char kUnknownCharacter[] = "tokenizer:不明な文字がありました";
const char kUnexpectedToken[] = "tokenizer:想定外のトークンがあります";
const char kUnexpectedEnd[] = "tokenizer:不正なファイルの終端です";
const char kUnterminatedString[] = "Stringデータを取得できなかった";
constexpr size_t kExcerptBytes = 126;
// RaiseWithContext writes both markers around the excerpt and TokenizerMessageToUtf8 finds it by
// them, so the two functions must go on sharing these constants.
const char kExcerptStart[] = "\n↓\n";
const char kExcerptEnd[] = "\n～～～";

// A backslash counts as a letter, so a name may contain or begin with one.
bool IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '\\' || c == '_';
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

// Numbers in data files always use the point, whatever locale the process runs in.
double ParseCNumber(const std::string& text) {
  // Created on the first call and kept for the life of the process, so parsing a number does not
  // build a locale each time.
  static locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return strtod_l(text.c_str(), nullptr, cLocale);
}

}  // namespace

std::string Token::GetString() const {
  if (type != kString) throw error_string(std::string("Token::GetString:数据类型错误"));
  // A string token always holds both quotes.
  return text.substr(1, text.size() - 2);
}

double Token::GetReal() const {
  if (type != kInteger && type != kReal) throw error_string(std::string("Token::GetReal:数据类型错误"));
  return ParseCNumber(text);
}

// The appended NUL is what Classify turns into the end token, so an empty text yields kEnd at
// once. The first scan happens here, which means construction itself can throw.
Tokenizer::Tokenizer(const char* text, size_t length) : buffer_(text, text + length) {
  buffer_.push_back('\0');
  Next();
}

// Reading past the buffer gives NUL, which is no digit, letter or line break, so lookahead loops
// stop without their own bounds check.
char Tokenizer::At(size_t pos) const { return pos < buffer_.size() ? buffer_[pos] : '\0'; }

void Tokenizer::RaiseUnexpectedEnd() const { throw error_string(std::string(kUnexpectedEnd)); }

void Tokenizer::RaiseWithContext(const char* message) const {
  // The appended NUL is left out of the count, so neither the position nor the excerpt reaches
  // beyond the caller's text.
  const size_t textLength = buffer_.size() - 1;
  const size_t here = pos_ < textLength ? pos_ : textLength;
  int line = 1;
  // A double-byte character is stepped over whole: its trail byte is never a line feed.
  for (size_t i = 0; i < here;) {
    unsigned char byte = static_cast<unsigned char>(buffer_[i]);
    if (platform::IsDBCSLeadByte(byte)) {
      i += 2;
    } else {
      if (byte == '\n') ++line;
      ++i;
    }
  }
  size_t excerptLength = textLength - here;
  if (excerptLength > kExcerptBytes) excerptLength = kExcerptBytes;
  std::string excerpt(buffer_.data() + here, excerptLength);
  // The excerpt is a C string in the message: an embedded NUL ends it.
  excerpt.resize(excerpt.find('\0') == std::string::npos ? excerpt.size() : excerpt.find('\0'));
  std::string full = message;
  full += "(" + std::to_string(line) + "行目)" + kExcerptStart + excerpt + kExcerptEnd;
  throw error_string(std::move(full));
}

void Tokenizer::Next() {
  if (token_.type == Token::kLoneMinus) RaiseWithContext(kUnknownCharacter);
  // The end token can be looked at but not passed: another scan throws. ReadToken scans ahead too,
  // so it throws when kEnd is current instead of returning it.
  if (token_.type == Token::kEnd || pos_ >= buffer_.size()) RaiseUnexpectedEnd();

  while (IsBlank(buffer_[pos_])) ++pos_;
  if (buffer_[pos_] == '/') {
    char after = At(pos_ + 1);
    if (after == '/') {
      SkipLineComment();
    } else if (after == '*') {
      // The character after the closing slash is classified as it stands, blanks not skipped.
      SkipBlockComment();
    }
  }
  Classify();
}

void Tokenizer::SkipLineComment() {
  // Runs to the line break, or to the end of the text when the comment is on the last line.
  const size_t textLength = buffer_.size() - 1;
  while (pos_ < textLength && !IsLineBreak(buffer_[pos_])) ++pos_;
}

void Tokenizer::SkipBlockComment() {
  pos_ += 2;
  for (;;) {
    while (pos_ < buffer_.size() && buffer_[pos_] != '*') ++pos_;
    if (pos_ >= buffer_.size()) RaiseUnexpectedEnd();
    ++pos_;
    if (pos_ >= buffer_.size()) RaiseUnexpectedEnd();
    // The tested character is consumed, so in "**/" the second asterisk cannot start the close.
    char tested = buffer_[pos_++];
    if (tested == '/') return;
  }
}

// `start` may lie before the first digit: for "-12.5" it is at the minus while pos_ is at the 1,
// so the sign ends up in the text. Digits after the point are optional, so "3." is a real.
void Tokenizer::ScanNumber(size_t start) {
  while (IsDigit(At(pos_))) ++pos_;
  int32_t type = Token::kInteger;
  if (At(pos_) == '.') {
    ++pos_;
    while (IsDigit(At(pos_))) ++pos_;
    type = Token::kReal;
  }
  token_.type = type;
  token_.text.assign(buffer_.data() + start, pos_ - start);
}

void Tokenizer::Classify() {
  const size_t start = pos_;
  const char c = buffer_[pos_];
  // Starts at -1, not 0, because kComma is 0 and must still pass the test below.
  int32_t single = -1;
  switch (c) {
    case ',': single = Token::kComma; break;
    case '=': single = Token::kEquals; break;
    case '(': single = Token::kOpenParen; break;
    case ')': single = Token::kCloseParen; break;
    case '{': single = Token::kOpenBrace; break;
    case '}': single = Token::kCloseBrace; break;
    case '*': single = Token::kAsterisk; break;
    case '/': single = Token::kSlash; break;
    case '#': single = Token::kHash; break;
    default: break;
  }
  if (single >= 0) {
    ++pos_;
    token_.type = single;
    token_.text.assign(1, c);
    return;
  }

  if (IsLetter(c)) {
    while (IsLetter(At(pos_)) || IsDigit(At(pos_))) ++pos_;
    token_.type = Token::kIdentifier;
    token_.text.assign(buffer_.data() + start, pos_ - start);
  } else if (IsDigit(c)) {
    ScanNumber(start);
  } else if (c == '-') {
    ++pos_;
    if (IsDigit(At(pos_))) {
      ScanNumber(start);
    } else {
      // Reported by the next scan, with the position just after the minus.
      token_.type = Token::kLoneMinus;
      token_.text = "-";
    }
  } else if (IsLineBreak(c)) {
    while (IsLineBreak(At(pos_))) ++pos_;
    token_.type = Token::kLineBreak;
    token_.text.assign(buffer_.data() + start, pos_ - start);
  } else if (c == '"') {
    ++pos_;
    while (At(pos_) != '"') {
      // A NUL ends the search, be it the appended one or one inside the text, so a missing closing
      // quote cannot run off the buffer. Line breaks are accepted inside a string.
      if (At(pos_) == '\0') throw error_string(std::string(kUnterminatedString));
      ++pos_;
    }
    ++pos_;
    token_.type = Token::kString;
    token_.text.assign(buffer_.data() + start, pos_ - start);
  } else if (c == '\0') {
    token_.type = Token::kEnd;
    token_.text.clear();
  } else {
    RaiseWithContext(kUnknownCharacter);
  }
}

// The copy is taken before scanning on. With "a", a line break and "b", it returns "a" and leaves
// "b" current.
Token Tokenizer::ReadToken() {
  Token current = token_;
  do {
    Next();
  } while (token_.type == Token::kLineBreak);
  return current;
}

void Tokenizer::Expect(const Token& token, int32_t type) const {
  // The reported position is where the scan stands now, not where `token` was read; for a copy
  // from ReadToken that is already past the token after it.
  if (token.type != type) RaiseWithContext(kUnexpectedToken);
}

Token Tokenizer::ReadAssignedValue() {
  // Expects the key to be current. Next does not skip line breaks, so one before the equals sign
  // fails the check.
  Next();
  Expect(token_, Token::kEquals);
  Next();
  return token_;
}

std::string TokenizerMessageToUtf8(const std::string& message) {
  const std::string_view start = kExcerptStart, end = kExcerptEnd;
  const size_t at = message.find(start);
  const bool closed = message.size() >= end.size() &&
                      message.compare(message.size() - end.size(), end.size(), end) == 0;
  // Messages without both markers, such as the unexpected end, were made without an excerpt and
  // have nothing to convert.
  if (at == std::string::npos || !closed) return message;
  const size_t from = at + start.size();
  const size_t to = message.size() - end.size();
  // The markers can overlap by sharing one newline, which would make the length below wrap around.
  // An empty excerpt gives from == to and is fine.
  if (from > to) return message;
  return message.substr(0, from) + platform::SystemToUtf8(std::string_view(message).substr(from, to - from)) +
         message.substr(to);
}
