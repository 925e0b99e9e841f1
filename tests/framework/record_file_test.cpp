/*
 * Pins down how CRecordFile stores keyed byte records in a DATA_FILE image: magic, count,
 * directory, then record data at absolute offsets. Image builds expected or damaged bytes by hand,
 * so the layout is checked independently of the writer. Reads from a file, from memory and by
 * named keys return 1 for success and 0 for failure.
 */
#include "framework/file/record_file.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

using testsupport::TempDir;
using Bytes = std::vector<uint8_t>;

// Little-endian whatever the host: shifts of 0, 8, 16 and 24 emit the low byte first, so 40
// becomes the hex bytes 28 00 00 00.
void PutU32(std::string* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>(v >> (8 * i)));
}

// A DATA_FILE image with hand-set offsets and sizes.
std::string Image(uint32_t count, const std::vector<std::tuple<std::string, uint32_t, uint32_t>>& dir,
                  const std::string& tail) {
  // The magic is nine bytes without a terminator and the count takes four, so the directory starts
  // at 13. Each entry adds 12 bytes plus its key. Nothing ties count or the offsets to dir and
  // tail, which lets callers build contradictory images.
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

TEST(RecordFile, WritesTheLayoutWithRealOffsets) {
  TempDir dir;
  CRecordFile f;
  f.SetRecord("a", "xyz", 3);
  f.SetRecord("bc", nullptr, 0);
  ASSERT_EQ(f.WriteToFile(dir.internal() + "two.dat"), 1);
  std::string bytes = testsupport::ReadFileBytes(dir.path() / "two.dat");
  // 13 bytes of magic and count, 13 for "a" and 14 for "bc" put the data at 40; three data bytes
  // end the file at 43, which is also the offset given to the empty record.
  EXPECT_EQ(bytes.size(), 43u);
  EXPECT_EQ(bytes, Image(2, {{"a", 40, 3}, {"bc", 43, 0}}, "xyz"));

  CRecordFile back;
  // The file was written as two.dat, so this read succeeds only if the name is matched without
  // regard to case.
  ASSERT_EQ(back.ReadFromFile(dir.internal() + "TWO.dat"), 1);
  EXPECT_EQ(back.GetRecord("a"), Bytes({'x', 'y', 'z'}));
  EXPECT_TRUE(back.IsExists("bc"));
  EXPECT_TRUE(back.GetRecord("bc").empty());
  // An empty record and a missing key both read as the string "NULL"; IsExists is what tells them
  // apart.
  EXPECT_EQ(back.GetRecordAsString("bc"), "NULL");
  EXPECT_EQ(back.GetRecordAsString("missing"), "NULL");
  EXPECT_EQ(back.GetRecordAsString("a"), "xyz");
}

TEST(RecordFile, RoundTripKeepsOrderDuplicatesAndBinaryData) {
  TempDir dir;
  CRecordFile f;
  Bytes blob(70000);
  // Since 31 is odd, the low byte runs through all 256 values, zero included. The 70000 bytes also
  // exceed what a 16-bit size could hold.
  for (size_t i = 0; i < blob.size(); ++i) blob[i] = static_cast<uint8_t>(i * 31);
  f.SetRecord("KeyData1", blob.data(), static_cast<uint32_t>(blob.size()));
  f.SetRecordString("Name", "first");
  // A repeated key appends a second record instead of replacing the first, so four records come
  // back, while lookup by key returns the earliest.
  f.SetRecordString("Name", "second");
  f.SetRecordString("name", "other case");
  ASSERT_EQ(f.WriteToFile(dir.internal() + "replay01.dat"), 1);
  // Writing again gives the same bytes (offsets already set are rewritten, not kept).
  ASSERT_EQ(f.WriteToFile(dir.internal() + "replay02.dat"), 1);
  EXPECT_EQ(testsupport::ReadFileBytes(dir.path() / "replay01.dat"),
            testsupport::ReadFileBytes(dir.path() / "replay02.dat"));

  CRecordFile back;
  back.SetRecordString("stale", "gone after read");
  ASSERT_EQ(back.ReadFromFile(dir.internal() + "replay01.dat"), 1);
  EXPECT_EQ(back.GetRecordCount(), 4u);
  EXPECT_FALSE(back.IsExists("stale"));
  EXPECT_EQ(back.GetRecord("KeyData1"), blob);
  EXPECT_EQ(back.GetRecordAsString("Name"), "first");
  EXPECT_EQ(back.GetRecordAsString("name"), "other case");
  EXPECT_FALSE(back.IsExists("NAME"));
}

TEST(RecordFile, BoundedCopyToBuffer) {
  CRecordFile f;
  f.SetRecord("Header", "0123456789", 10);
  f.SetRecord("Empty", nullptr, 0);
  char buf[8];
  std::memset(buf, '#', sizeof(buf));
  EXPECT_EQ(f.GetRecordToBuffer("Missing", buf, 4), nullptr);
  EXPECT_EQ(f.GetRecordToBuffer("Empty", buf, 4), nullptr);
  EXPECT_EQ(std::string(buf, 8), "########");
  // A record longer than the layout copies only the layout's size.
  EXPECT_EQ(f.GetRecordToBuffer("Header", buf, 4), buf);
  EXPECT_EQ(std::string(buf, 8), "0123####");
  f.SetRecord("Short", "ab", 2);
  EXPECT_EQ(f.GetRecordToBuffer("Short", buf, 8), buf);
  // Two bytes are copied with no padding or terminator, so "23####" survives from before. A caller
  // that needs a cleared tail must clear the buffer first.
  EXPECT_EQ(std::string(buf, 8), "ab23####");
}

// Reading stops at the first bad entry and returns 0, but entries accepted before it stay in the
// object, so success must be judged by the return value and not by the record count. The range
// check must not add in 32 bits: 0xFFFFFFF0 + 0x20 would wrap to 16, which lies inside the 27-byte
// image.
TEST(RecordFile, DamagedFilesFailKeepingRecordsBeforeTheDamage) {
  struct Case {
    const char* what;
    std::string image;
    size_t kept;
  } cases[] = {
      {"wrong header", "DATA_FILX" + std::string(4, '\0'), 0},
      {"header only", "DATA_FILE", 0},
      {"count beyond the directory", Image(3, {{"a", 26, 1}}, "A"), 1},
      {"record past the end", Image(2, {{"a", 39, 1}, {"b", 45, 1}}, "A"), 1},
      {"offset beyond the end", Image(1, {{"a", 0xFFFFFFF0, 0x20}}, "A"), 0},
      {"size wrapping around", Image(1, {{"a", 21, 0xFFFFFFFF}}, "A"), 0},
      {"key longer than the file", Image(1, {}, std::string("\xFF\xFF\xFF\x7F", 4) + "abc"), 0},
      // The directory ends at 39 with two one-byte keys.
      {"one range twice", Image(2, {{"a", 39, 3}, {"b", 39, 3}}, "ABC"), 1},
      {"sharing a byte", Image(2, {{"a", 39, 2}, {"b", 40, 2}}, "ABC"), 1},
      {"around an earlier one", Image(2, {{"a", 40, 1}, {"b", 39, 3}}, "ABC"), 1},
      {"inside an earlier one", Image(2, {{"a", 39, 3}, {"b", 40, 1}}, "ABC"), 1},
  };
  for (const Case& c : cases) {
    CRecordFile f;
    EXPECT_EQ(f.ReadFromImage(reinterpret_cast<const uint8_t*>(c.image.data()), c.image.size()), 0)
        << c.what;
    EXPECT_EQ(f.GetRecordCount(), c.kept) << c.what;
  }
  CRecordFile f;
  std::string empty = Image(0, {}, "");
  EXPECT_EQ(f.ReadFromImage(reinterpret_cast<const uint8_t*>(empty.data()), empty.size()), 1);
  TempDir dir;
  EXPECT_EQ(f.ReadFromFile(dir.internal() + "missing.dat"), 0);
}

TEST(RecordFile, RecordsMayLieInAnyOrderAndBeEmptyAnywhere) {
  // Four entries with one-byte keys: the directory ends at 65.
  const std::string image = Image(4, {{"a", 67, 1}, {"b", 65, 2}, {"c", 65, 0}, {"d", 68, 0}}, "BBA");
  CRecordFile f;
  // "BBA" occupies 65 to 67, so "a" lies behind "b" although it is listed first. "c" shares its
  // offset with "b", and "d" sits at 68, the end of the file; a range of zero bytes overlaps
  // nothing.
  ASSERT_EQ(f.ReadFromImage(reinterpret_cast<const uint8_t*>(image.data()), image.size()), 1);
  EXPECT_EQ(f.GetRecordAsString("a"), "A");
  EXPECT_EQ(f.GetRecordAsString("b"), "BB");
  EXPECT_TRUE(f.IsExists("c"));
  EXPECT_TRUE(f.IsExists("d"));
}

TEST(RecordFile, FailedWriteLeavesTheOldFile) {
  TempDir dir;
  dir.Write("keep.dat", "old");
  CRecordFile f;
  f.SetRecordString("k", "v");
  EXPECT_EQ(f.WriteToFile(dir.internal() + "no\\such\\dir.dat"), 0);
  std::filesystem::create_directory(dir.path() / "adir");
  EXPECT_EQ(f.WriteToFile(dir.internal() + "adir"), 0);
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "adir"));
  // Root ignores directory permission bits, so the write would succeed and the expectation below
  // would fail.
  if (geteuid() != 0) {
    // A directory we may not write into.
    chmod(dir.path().c_str(), 0500);
    // Mode 0500 blocks creating or replacing directory entries but not opening a file that already
    // exists, so 0 here means the writer needs a new entry and does not overwrite keep.dat in
    // place.
    EXPECT_EQ(f.WriteToFile(dir.internal() + "keep.dat"), 0);
    chmod(dir.path().c_str(), 0700);
    EXPECT_EQ(testsupport::ReadFileBytes(dir.path() / "keep.dat"), "old");
  }
  ASSERT_EQ(f.WriteToFile(dir.internal() + "keep.dat"), 1);
  CRecordFile back;
  ASSERT_EQ(back.ReadFromFile(dir.internal() + "keep.dat"), 1);
  EXPECT_EQ(back.GetRecordAsString("k"), "v");
}

// Reading only the named records: the directory whole and checked as a full read checks it, the
// named records' bytes, nothing of the others.
TEST(RecordFileNamedRead, ReadsTheFirstRecordOfEachNamedKeyAndNoOther) {
  TempDir dir;
  CRecordFile f;
  Bytes big(70000);
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 7);
  f.SetRecordString("Header", "first");
  f.SetRecord("KeyData", big.data(), static_cast<uint32_t>(big.size()));
  f.SetRecordString("ReplayName", "Seran");
  f.SetRecordString("Header", "second");
  f.SetRecord("Empty", nullptr, 0);
  ASSERT_EQ(f.WriteToFile(dir.internal() + "r.dat"), 1);

  CRecordFile back;
  back.SetRecordString("stale", "gone after read");
  // A name without a record is no error: the call still returns 1 and the count is 3. The order of
  // the names does not matter either, since "ReplayName" is asked for before "Header".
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
  // Keys of 26 to 29 bytes make entries of 38 to 41, so the directory is about 80 KB long, with
  // "Last" as its final entry.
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
    // Both readers get the same bytes and must agree. With "b" past the end, "a" is intact and is
    // the one key named, yet the read fails because the entries nobody asked for are checked too.
    EXPECT_EQ(full.ReadFromImage(reinterpret_cast<const uint8_t*>(c.image.data()), c.image.size()), 0) << c.what;
    EXPECT_EQ(named.ReadRecordsFromFile(dir.internal() + "bad.dat", {"a"}), 0) << c.what;
  }
  CRecordFile f;
  EXPECT_EQ(f.ReadRecordsFromFile(dir.internal() + "missing.dat", {"a"}), 0);
  dir.Write("none.dat", Image(0, {}, ""));
  EXPECT_EQ(f.ReadRecordsFromFile(dir.internal() + "none.dat", {"a"}), 1);
  EXPECT_EQ(f.GetRecordCount(), 0u);
}

}  // namespace
