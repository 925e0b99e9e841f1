#pragma once
// The one scanner primitive of the first-generation interpreter. Script text is bytes of the system
// code page in which a variable token ("$", "V", a 4-byte little-endian id) and a double-byte character
// are single units; every scan in the interpreter walks units through this cursor, bounded by an end
// offset that it never reads or steps past.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/codepage.h"
#include "platform/little_endian.h"

namespace firstgen {

inline constexpr size_t kTokenSize = 6;
inline constexpr size_t kNoPos = static_cast<size_t>(-1);

inline bool IsWordByte(uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '$' ||
         c == '.' || c == '@' || c == '_';
}
inline bool IsLeadByte(uint8_t c) { return c >= 0x80 && platform::IsDBCSLeadByte(c); }

class TextCursor {
 public:
  TextCursor(const uint8_t* data, size_t pos, size_t end) : data_(data), pos_(pos), end_(end) {
    if (pos_ > end_) pos_ = end_;
  }
  TextCursor(std::string_view text, size_t pos = 0)
      : TextCursor(reinterpret_cast<const uint8_t*>(text.data()), pos, text.size()) {}

  size_t pos() const { return pos_; }
  size_t end() const { return end_; }
  const uint8_t* data() const { return data_; }
  bool AtEnd() const { return pos_ >= end_; }
  void Seek(size_t pos) { pos_ = pos < end_ ? pos : end_; }
  // The byte ahead of the cursor, 0 at or past the end.
  uint8_t Peek(size_t ahead = 0) const { return pos_ + ahead < end_ ? data_[pos_ + ahead] : 0; }

  // "$" starts a token only when all six bytes lie inside the text.
  bool TokenAt(size_t p) const { return p < end_ && data_[p] == '$' && end_ - p >= kTokenSize; }
  bool AtToken() const { return TokenAt(pos_); }
  int32_t TokenIdAt(size_t p) const {
    return static_cast<int32_t>(LoadU32(data_ + p + 2));
  }
  size_t UnitLengthAt(size_t p) const {
    if (p >= end_) return 0;
    if (TokenAt(p)) return kTokenSize;
    if (IsLeadByte(data_[p]) && p + 1 < end_) return 2;
    return 1;
  }
  size_t UnitLength() const { return UnitLengthAt(pos_); }
  void StepUnit() { pos_ += UnitLength(); }
  void StepByte() {
    if (pos_ < end_) ++pos_;
  }
  bool StartsWith(std::string_view s) const {
    return end_ - pos_ >= s.size() && std::memcmp(data_ + pos_, s.data(), s.size()) == 0;
  }

  // Skips the bytes of `blanks` (a small set, compared directly: this runs before every word).
  void SkipAny(std::string_view blanks) {
    while (pos_ < end_ && InSet(blanks, data_[pos_])) ++pos_;
  }
  // Blanks between statements and words: space, tab, carriage return, newline.
  void SkipSpace() { SkipAny(" \t\r\n"); }

  // The interpreter's word reader: blanks skipped, then a token (six bytes), a double quote (one
  // byte) or the longest run of word bytes (possibly empty). Returns false at the end.
  bool ReadWord(size_t& start, size_t& stop) {
    SkipSpace();
    if (pos_ >= end_) return false;
    start = pos_;
    if (AtToken()) {
      pos_ += kTokenSize;
    } else if (data_[pos_] == '"') {
      ++pos_;
    } else {
      // A "$" that can start a token ends a run, so a token is never read as part of a name.
      while (pos_ < end_ && IsWordByte(data_[pos_]) && !(pos_ > start && AtToken())) ++pos_;
    }
    stop = pos_;
    return true;
  }
  std::string_view View(size_t start, size_t stop) const {
    return std::string_view(reinterpret_cast<const char*>(data_) + start, stop - start);
  }

  // Moves to the first unit equal to `c` (stepping over tokens and double-byte characters); stops
  // early at any byte of `stops`. Returns true when `c` was found (cursor on it).
  bool FindUnit(uint8_t c, std::string_view stops = {}) {
    while (pos_ < end_) {
      uint8_t b = data_[pos_];
      size_t n = UnitLength();
      if (n == 1) {
        if (b == c) return true;
        if (InSet(stops, b)) return false;
      }
      pos_ += n;
    }
    return false;
  }

  // With the cursor on an opening byte, moves past its matching closing byte, counting nesting.
  // Returns the offset of the closing byte, or kNoPos (cursor at the end) when it never closes.
  size_t SkipBracket(uint8_t open, uint8_t close) {
    int depth = 0;
    while (pos_ < end_) {
      uint8_t b = data_[pos_];
      size_t n = UnitLength();
      if (n == 1) {
        if (b == open) {
          ++depth;
        } else if (b == close && --depth == 0) {
          size_t at = pos_;
          ++pos_;
          return at;
        }
      }
      pos_ += n;
    }
    return kNoPos;
  }

 private:
  static bool InSet(std::string_view set, uint8_t b) {
    for (char s : set)
      if (static_cast<uint8_t>(s) == b) return true;
    return false;
  }

  const uint8_t* data_;
  size_t pos_;
  size_t end_;
};

}  // namespace firstgen
