#pragma once
// Splits the text of a data-definition file (shot data, for one) into tokens. The text is copied into
// an owned buffer with a NUL appended; the scan never leaves that buffer. Errors are thrown as
// error_string and never caught here; after one the tokenizer must not be used again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/file/error_string.h"

struct Token {
  enum Type : int32_t {
    kComma = 0,
    kIdentifier = 1,
    kEquals = 2,
    kInteger = 3,
    kReal = 4,
    kString = 5,
    kLineBreak = 6,
    kOpenParen = 7,
    kCloseParen = 8,
    kOpenBrace = 9,
    kCloseBrace = 10,
    kEnd = 11,
    kLoneMinus = 12,
    kNone = 13,
    kAsterisk = 14,
    kSlash = 15,
    kHash = 17,
  };

  int32_t type = kNone;
  std::string text;

  // A string token's text without its quotes.
  std::string GetString() const;
  // An integer or real token's value.
  double GetReal() const;
};

class Tokenizer {
 public:
  Tokenizer(const char* text, size_t length);

  void Next();
  // A copy of the current token; then scans on past any line breaks.
  Token ReadToken();
  // Throws the unexpected-token error unless the token has the type.
  void Expect(const Token& token, int32_t type) const;
  // Key = value on one line: scans the equals sign and the value, which stays current.
  Token ReadAssignedValue();

  const Token& GetToken() const { return token_; }

 private:
  [[noreturn]] void RaiseWithContext(const char* message) const;
  [[noreturn]] void RaiseUnexpectedEnd() const;
  char At(size_t pos) const;
  void Classify();
  void SkipLineComment();
  void SkipBlockComment();
  void ScanNumber(size_t start);

  std::vector<char> buffer_;  // the text and one appended NUL
  size_t pos_ = 0;
  Token token_;
};

// A tokenizer error's message as UTF-8 for display. The messages are UTF-8, but those with context
// carry an excerpt of the text itself (system-code-page bytes between "\n↓\n" and the closing
// "\n～～～"): that excerpt is converted, the rest is kept. Other messages come back unchanged.
std::string TokenizerMessageToUtf8(const std::string& message);
