#pragma once
// The bytes of a replay file as the menus read it: a "Header" with the script's id, the save time,
// the typed name, the score and the mean frame rate, and optionally a "ReplayName" record.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "framework/file/record_file.h"

namespace fronttest {

struct ReplayFixture {
  std::string id;
  std::string name;  // the typed name (8 bytes kept)
  int32_t score = 0;
  const char* replayName = "";  // null: no record
  std::array<uint16_t, 6> time{2026, 12, 2, 15, 21, 7};  // year, month, day of week, day, hour, minute
  float fps = 59.5f;
  size_t headerSize = 1004;
};

inline std::string ReplayFileBytes(const ReplayFixture& r) {
  std::vector<uint8_t> header(1004, 0);
  std::memcpy(header.data(), r.id.data(), std::min<size_t>(r.id.size(), 512));
  for (int i = 0; i < 6; ++i) {
    header[512 + 2 * i] = static_cast<uint8_t>(r.time[i]);
    header[513 + 2 * i] = static_cast<uint8_t>(r.time[i] >> 8);
  }
  std::memcpy(header.data() + 528, r.name.data(), std::min<size_t>(r.name.size(), 8));
  for (int i = 0; i < 4; ++i) header[548 + i] = static_cast<uint8_t>(static_cast<uint32_t>(r.score) >> (8 * i));
  std::memcpy(header.data() + 552, &r.fps, 4);
  header.resize(r.headerSize);
  CRecordFile file;
  file.SetRecord("Header", header.data(), static_cast<uint32_t>(header.size()));
  if (r.replayName != nullptr)
    file.SetRecord("ReplayName", r.replayName, static_cast<uint32_t>(std::strlen(r.replayName)));
  const std::vector<uint8_t> bytes = file.BuildImage();
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace fronttest
