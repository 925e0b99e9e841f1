#pragma once
// The characters a window's texts have used so far, in the basic plane (the code points a 16-bit
// font atlas can hold). The set only grows; its revision changes whenever a character is new, so a
// view knows when its glyphs must be built again.
#include <bitset>
#include <cstdint>
#include <string_view>
#include <vector>

namespace platform {

class CodePointSet {
 public:
  // Notes every character of a UTF-8 text (characters beyond the basic plane are not kept); true when
  // one was new.
  bool AddUtf8(std::string_view text);
  bool Contains(char32_t c) const { return c < kPlane && seen_.test(c); }
  uint64_t GetRevision() const { return revision_; }
  // In the order they were first seen.
  const std::vector<char16_t>& GetCodePoints() const { return points_; }

 private:
  static constexpr char32_t kPlane = 0x10000;
  std::bitset<kPlane> seen_;
  std::vector<char16_t> points_;
  uint64_t revision_ = 0;
};

}  // namespace platform
