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

// A config.dat holding only an "Option" record ("OPTION001") with the player-select skip option and
// the player policy.
inline std::string OptionConfigFile(int32_t skipOption, int32_t policy) {
  std::vector<uint8_t> record(24, 0);
  std::memcpy(record.data(), "OPTION001", 10);
  for (int i = 0; i < 4; ++i) {
    record[16 + i] = static_cast<uint8_t>(static_cast<uint32_t>(skipOption) >> (8 * i));
    record[20 + i] = static_cast<uint8_t>(static_cast<uint32_t>(policy) >> (8 * i));
  }
  const std::vector<uint8_t> bytes = ConfigFileBytes({{"Option", record}});
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace testsupport
