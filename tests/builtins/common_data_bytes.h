#pragma once
// COMMON_DATA blocks written as hex in tests: "43 4F ..." pairs, spaces and '|' ignored.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace builtintest {

using Bytes = std::vector<uint8_t>;

// Bytes from hex pairs; spaces and '|' ignored.
inline Bytes Hex(const std::string& text) {
  Bytes out;
  std::string digits;
  for (char c : text)
    if (std::isxdigit(static_cast<unsigned char>(c))) digits += c;
  for (size_t i = 0; i + 1 < digits.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
  return out;
}
inline std::string HexOf(const Bytes& bytes) {
  std::string out;
  char pair[4];
  for (uint8_t b : bytes) {
    std::snprintf(pair, sizeof pair, "%02X ", b);
    out += pair;
  }
  if (!out.empty()) out.pop_back();
  return out;
}
inline const std::string kMagic = "43 4F 4D 4D 4F 4E 5F 44 41 54 41 00";
// A block of n entries.
inline Bytes Block(int n, const std::string& entries) {
  char count[16];
  std::snprintf(count, sizeof count, " %02X 00 00 00 ", n);
  return Hex(kMagic + count + entries);
}
inline const std::string kRealOne = "00 00 00 00 00 00 00 00 00 00 F0 3F";
inline const std::string kRealTwo = "00 00 00 00 00 00 00 00 00 00 00 40";

}  // namespace builtintest
