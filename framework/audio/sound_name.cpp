#include "framework/audio/sound_name.h"

namespace {

// GBK lead bytes.
bool IsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// Positions of the final component's start and of its last '.', (npos when none).
void Split(const std::string& name, size_t& componentStart, size_t& dot) {
  componentStart = 0;
  dot = std::string::npos;
  for (size_t i = 0; i < name.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (IsLeadByte(c) && i + 1 < name.size()) {
      ++i;
      continue;
    }
    if (c == '\\' || c == '/') {
      componentStart = i + 1;
      dot = std::string::npos;
    } else if (c == '.') {
      dot = i;
    }
  }
}

}  // namespace

std::string RemoveSoundExtension(const std::string& name) {
  size_t start, dot;
  Split(name, start, dot);
  return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string BareSoundName(const std::string& name) {
  size_t start, dot;
  Split(name, start, dot);
  return name.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
}
