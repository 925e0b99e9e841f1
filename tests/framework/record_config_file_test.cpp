/*
 * Builds config.dat images in memory and checks which records CConfigFile keeps from them. Config
 * lays down a 16-byte header, a count, the directory and then the tail; offsets count from the
 * start of the image. A wrong header makes the read return 0, while a damaged directory entry
 * still gives 1 and keeps the records before it.
 */
#include "framework/file/config_file.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

using testsupport::TempDir;
using Bytes = std::vector<uint8_t>;

// Low byte first: 57 becomes 39 00 00 00 in hex.
void PutU32(std::string* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>(v >> (8 * i)));
}

// A config.dat image: directory entries (key bytes as stored, offset, size) and the bytes after.
std::string Config(uint32_t count, const std::vector<std::tuple<std::string, uint32_t, uint32_t>>& dir,
                   const std::string& tail, std::string header = std::string("CONFIG_FILEv000", 16)) {
  std::string out = header;
  PutU32(&out, count);
  for (const auto& [key, offset, size] : dir) {
    PutU32(&out, static_cast<uint32_t>(key.size()));
    out += key;
    PutU32(&out, offset);
    PutU32(&out, size);
  }
  return out + tail;
}

Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }

TEST(ConfigFile, ReadsRecordsWhereverTheirOffsetsPoint) {
  TempDir dir;
  // "Device" (4 + 6 + 8) and "Key\0pad" (4 + 7 + 8) after the 20-byte head: data from offset 57.
  std::string image = Config(2, {{"Device", 60, 4}, {std::string("Key\0pad", 7), 57, 3}}, "KEYDEVI");
  // Key's data lies before Device's though its entry comes second: KEY at 57 to 59, DEVI at 60 to
  // 63.
  dir.Write("config.dat", image);
  CConfigFile f;
  ASSERT_EQ(f.ReadFromFile(dir.internal() + "config.dat"), 1);
  EXPECT_EQ(f.GetRecord("Device"), B("DEVI"));
  EXPECT_EQ(f.GetRecord("Key"), B("KEY"));  // the key ends at its NUL
  EXPECT_TRUE(f.GetRecord("Option").empty());
  EXPECT_TRUE(f.GetRecord("device").empty());
}

TEST(ConfigFile, HeaderMustMatchWithItsNul) {
  TempDir dir;
  CConfigFile f;
  // Nothing has been written to the directory yet, so this is the missing-file case.
  EXPECT_EQ(f.ReadFromFile(dir.internal() + "config.dat"), 0);
  for (const std::string& header : {std::string("CONFIG_FILEv000X", 16), std::string("CONFIG_FILEv001", 16),
                                    std::string("DATA_FILE")}) {
    std::string image = Config(0, {}, "", header);
    EXPECT_EQ(f.ReadFromImage(reinterpret_cast<const uint8_t*>(image.data()), image.size()), 0);
  }
}

TEST(ConfigFile, DamagedEntriesEndTheDirectoryThere) {
  struct Case {
    const char* what;
    std::string image;
    // Number of records before the first bad entry. Reading does not resume after it: with one
    // range twice, C's own range is fine but only A stays. With a shared byte, A covers 46 and 47
    // and B starts at 47, so B is dropped.
    size_t kept;
  } cases[] = {
      {"count beyond the directory", Config(5, {{"A", 33, 1}}, "a"), 1},
      {"over-long key", Config(2, {{"A", 20, 1}, {std::string(256, 'k'), 20, 1}}, ""), 1},
      {"record past the end", Config(2, {{"A", 20, 1}, {"B", 20, 5000}}, ""), 1},
      {"offset far beyond", Config(1, {{"A", 0xFFFFFFFF, 2}}, ""), 0},
      {"truncated entry", Config(1, {}, std::string("\2\0\0\0AB\0", 7)), 0},
      // The directory ends at 59 with three one-byte keys, at 46 with two.
      {"one range twice", Config(3, {{"A", 59, 2}, {"B", 59, 2}, {"C", 61, 1}}, "abc"), 1},
      {"sharing a byte", Config(2, {{"A", 46, 2}, {"B", 47, 2}}, "abc"), 1},
  };
  for (const Case& c : cases) {
    CConfigFile f;
    EXPECT_EQ(f.ReadFromImage(reinterpret_cast<const uint8_t*>(c.image.data()), c.image.size()), 1)
        << c.what;
    EXPECT_EQ(f.GetRecordCount(), c.kept) << c.what;
  }
  // A 255-byte key is still fine.
  std::string key(255, 'k');
  std::string image = Config(1, {{key, 0, 2}}, "");
  CConfigFile f;
  ASSERT_EQ(f.ReadFromImage(reinterpret_cast<const uint8_t*>(image.data()), image.size()), 1);
  // Offset 0 points into the header, so the record is the header's first two bytes; an offset need
  // not lie after the directory.
  EXPECT_EQ(f.GetRecord(key), B("CO"));
}

}  // namespace
