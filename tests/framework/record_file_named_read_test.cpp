// Reading only the named records of a keyed-record file: the directory whole and checked as a full
// read checks it, the named records' bytes, nothing of the others.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/file/record_file.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::TempDir;
using Bytes = std::vector<uint8_t>;

// Least significant byte first, as for the count, key lengths, offsets and sizes in the image.
void PutU32(std::string* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>(v >> (8 * i)));
}

// The head is 9 header bytes without a NUL plus a 4-byte count, 13 in all, and an entry takes 12
// bytes plus its key. With one-byte keys the tail starts at 26 after one entry and at 39 after
// two; offsets count from the start of the image.
std::string Image(uint32_t count, const std::vector<std::tuple<std::string, uint32_t, uint32_t>>& dir,
                  const std::string& tail) {
  std::string out = "DATA_FILE";
  PutU32(&out, count);
  for (const auto& [key, offset, size] : dir) {
    PutU32(&out, static_cast<uint32_t>(key.size()));
    out += key;
    PutU32(&out, offset);
    PutU32(&out, size);
  }
  return out + tail;
}

TEST(RecordFileNamedRead, ReadsTheFirstRecordOfEachNamedKeyAndNoOther) {
  TempDir dir;
  CRecordFile f;
  Bytes big(70000);
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 7);
  f.SetRecordString("Header", "first");
  f.SetRecord("KeyData", big.data(), static_cast<uint32_t>(big.size()));
  f.SetRecordString("ReplayName", "Seran");
  // The key is set a second time; a named read has to give back the first record and count it
  // once.
  f.SetRecordString("Header", "second");
  f.SetRecord("Empty", nullptr, 0);
  ASSERT_EQ(f.WriteToFile(dir.internal() + "r.dat"), 1);

  CRecordFile back;
  // Must vanish, since a read replaces what the object held.
  back.SetRecordString("stale", "gone after read");
  // The names come in another order than the records were set, and an absent one does not fail the
  // read.
  ASSERT_EQ(back.ReadRecordsFromFile(dir.internal() + "r.dat", {"ReplayName", "Header", "Empty", "Missing"}), 1);
  EXPECT_EQ(back.GetRecordCount(), 3u);
  EXPECT_EQ(back.GetRecordAsString("Header"), "first");
  EXPECT_EQ(back.GetRecordAsString("ReplayName"), "Seran");
  EXPECT_TRUE(back.IsExists("Empty"));
  EXPECT_FALSE(back.IsExists("KeyData"));
  EXPECT_FALSE(back.IsExists("Missing"));
  EXPECT_FALSE(back.IsExists("stale"));

  ASSERT_EQ(back.ReadRecordsFromFile(dir.internal() + "r.dat", {"KeyData"}), 1);
  EXPECT_EQ(back.GetRecord("KeyData"), big);
}

TEST(RecordFileNamedRead, ADirectoryLongerThanTheFirstPieceIsReadWhole) {
  TempDir dir;
  CRecordFile f;
  // Each entry takes 38 to 41 bytes, about 80 KB together, and the wanted key is added after them.
  for (int i = 0; i < 2000; ++i) f.SetRecordString("Stage" + std::to_string(i) + std::string(20, 'k'), "x");
  f.SetRecordString("Last", "found");
  ASSERT_EQ(f.WriteToFile(dir.internal() + "long.dat"), 1);
  CRecordFile back;
  ASSERT_EQ(back.ReadRecordsFromFile(dir.internal() + "long.dat", {"Last"}), 1);
  EXPECT_EQ(back.GetRecordAsString("Last"), "found");
}

TEST(RecordFileNamedRead, AFileAFullReadRefusesIsRefused) {
  struct Case {
    const char* what;
    // One bad entry refuses the whole file, even if its key was not asked for: b at 45 lies past
    // the 40-byte image although only a is named. Two cases overflow 32 bits: 0xFFFFFFF0 + 0x20
    // wraps to 0x10 and 21 + 0xFFFFFFFF to 20, so a 32-bit sum would look in range.
    std::string image;
  } cases[] = {
      {"wrong header", "DATA_FILX" + std::string(4, '\0')},
      {"header only", "DATA_FILE"},
      {"empty", ""},
      {"count beyond the directory", Image(3, {{"a", 26, 1}}, "A")},
      {"an unnamed record past the end", Image(2, {{"a", 39, 1}, {"b", 45, 1}}, "A")},
      {"offset beyond the end", Image(1, {{"a", 0xFFFFFFF0, 0x20}}, "A")},
      {"size wrapping around", Image(1, {{"a", 21, 0xFFFFFFFF}}, "A")},
      {"key longer than the file", Image(1, {}, std::string("\xFF\xFF\xFF\x7F", 4) + "abc")},
  };
  TempDir dir;
  for (const Case& c : cases) {
    dir.Write("bad.dat", c.image);
    CRecordFile full, named;
    EXPECT_EQ(full.ReadFromImage(reinterpret_cast<const uint8_t*>(c.image.data()), c.image.size()), 0) << c.what;
    EXPECT_EQ(named.ReadRecordsFromFile(dir.internal() + "bad.dat", {"a"}), 0) << c.what;
  }
  CRecordFile f;
  EXPECT_EQ(f.ReadRecordsFromFile(dir.internal() + "missing.dat", {"a"}), 0);
  // A count of 0 makes a valid 13-byte file: the read succeeds and leaves no records.
  dir.Write("none.dat", Image(0, {}, ""));
  EXPECT_EQ(f.ReadRecordsFromFile(dir.internal() + "none.dat", {"a"}), 1);
  EXPECT_EQ(f.GetRecordCount(), 0u);
}

}  // namespace
