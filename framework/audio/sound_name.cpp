#include "framework/audio/sound_name.h"

#include "platform/path_text.h"

namespace {

// Positions of the final component's start and of its last '.' (npos when none).
void Split(const std::string& name, size_t& componentStart, size_t& dot) {
  componentStart = platform::FileNameOffset(name);
  dot = platform::ExtensionOffset(name);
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
