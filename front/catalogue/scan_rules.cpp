/*
 * Sorts files for the scans, by directory name, file extension or first bytes, and cuts a file's
 * bytes down to its text. The functions keep no state.
 */
#include "front/catalogue/scan_rules.h"

#include <cstdint>
#include <cstring>

#include "platform/path_confinement.h"

bool IsMediaDirectory(std::string_view name) {
  for (std::string_view skipped : {"img", "se", "bgm", "wav"}) {
    if (platform::CompareFileNames(name, skipped) == 0) return true;
  }
  return false;
}

bool HasMediaExtension(std::string_view name) {
  for (std::string_view ext : {".mid", ".wav", ".mp3", ".ogg", ".bmp", ".png", ".jpg"}) {
    if (name.size() >= ext.size() && name.substr(name.size() - ext.size()) == ext) return true;
  }
  return false;
}

// The tenth byte compared is the literal's own terminator.
bool IsPackArchiveHead(std::string_view firstBytes) {
  return firstBytes.size() >= 10 && std::memcmp(firstBytes.data(), "PACK_FILE", 10) == 0;
}

// Null data gives an empty text whatever the size. The result is a view into data and must not
// outlive it.
std::string_view ScannedText(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), data != nullptr ? size : 0);
  return text.substr(0, text.find('\0'));
}
