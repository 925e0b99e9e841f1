#pragma once
// The bytes of a settings file (config.dat): "CONFIG_FILEv000" and a NUL, the record count, the
// directory (key length, key, offset, size), then the records.
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

inline std::vector<uint8_t> ConfigFileBytes(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& records,
                                            const char* magic = "CONFIG_FILEv000") {
  auto put = [](std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  std::vector<uint8_t> out(magic, magic + std::strlen(magic) + 1);
  put(out, static_cast<uint32_t>(records.size()));
  uint32_t offset = static_cast<uint32_t>(out.size());
  for (const auto& [key, data] : records) offset += 4 + static_cast<uint32_t>(key.size()) + 8;
  for (const auto& [key, data] : records) {
    put(out, static_cast<uint32_t>(key.size()));
    out.insert(out.end(), key.begin(), key.end());
    put(out, offset);
    put(out, static_cast<uint32_t>(data.size()));
    offset += static_cast<uint32_t>(data.size());
  }
  for (const auto& [key, data] : records) out.insert(out.end(), data.begin(), data.end());
  return out;
}

}  // namespace testsupport
