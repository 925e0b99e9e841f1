#pragma once
// A pack archive's bytes from (entry name, text) pairs, for fixtures written into a program directory.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "framework/file/pack_writer.h"

namespace fronttest {

inline std::string ArchiveBytes(const std::vector<std::pair<std::string, std::string>>& files) {
  std::vector<PackWriterEntry> entries;
  for (const auto& [name, bytes] : files) entries.push_back({name, std::vector<uint8_t>(bytes.begin(), bytes.end())});
  std::vector<uint8_t> image;
  std::string error;
  EXPECT_TRUE(BuildPackArchive(entries, &image, &error)) << error;
  return std::string(image.begin(), image.end());
}

}  // namespace fronttest
