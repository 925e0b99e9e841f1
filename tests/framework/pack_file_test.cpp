/*
 * Writes small pack archives into a temporary directory, opens them with CPackFile and compares
 * what loads with what went in. Sound archives come from BuildPackArchive; HandArchive puts the
 * same fields together byte by byte, so that counts, name lengths and offsets can lie, and Zipped
 * does the same for a compressed entry's declared size. The tables of cases open a new CPackFile
 * for each case, since an open pack holds on to its directory and the last loaded entry. Tests
 * that count reads or bytes have to do whatever is not to be counted before the measured part.
 */
#include "framework/file/pack_file.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/file/pack_writer.h"
#include "tests/support/read_call_count.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::TempDir;
using Bytes = std::vector<uint8_t>;

// A std::string built with an explicit length keeps its NULs here; a plain literal passed in ends
// at its first one, hence std::string("...", n) for the markers.
Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Least significant byte first, whatever the machine's own order: 1000 (0x3E8) is written as E8 03
// 00 00.
void PutU32(Bytes* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Hand-made archives, so damaged directories can be written too.
struct RawEntry {
  std::string name;
  Bytes stored;
  uint32_t nameLength = UINT32_MAX;  // as stored; default: the name's length
  // Held in 64 bits so that a shift of 1 << 31 fits; the sum is cut to 32 bits when it is stored.
  int64_t offsetShift = 0;           // added to the real offset
};

// Layout: 10 marker bytes with the closing NUL, the count in 4, then for each entry its name
// length, name, offset and size (12 bytes and the name), then the data in the same order. One
// entry named x.bin puts the first data byte at 14 + 12 + 5 = 31. The count is written as given,
// so it may disagree with the entries.
Bytes HandArchive(const std::vector<RawEntry>& entries, uint32_t count) {
  Bytes out = B(std::string("PACK_FILE", 10));
  PutU32(&out, count);
  uint32_t dir = 14;
  for (const RawEntry& e : entries) dir += 12 + static_cast<uint32_t>(e.name.size());
  uint32_t offset = dir;
  for (const RawEntry& e : entries) {
    PutU32(&out, e.nameLength == UINT32_MAX ? static_cast<uint32_t>(e.name.size()) : e.nameLength);
    out.insert(out.end(), e.name.begin(), e.name.end());
    PutU32(&out, static_cast<uint32_t>(offset + e.offsetShift));
    PutU32(&out, static_cast<uint32_t>(e.stored.size()));
    offset += static_cast<uint32_t>(e.stored.size());
  }
  for (const RawEntry& e : entries) out.insert(out.end(), e.stored.begin(), e.stored.end());
  return out;
}

// Compresses for real, then overwrites the size field at bytes 13 to 16, between the 13-byte
// marker and the stream, which starts at byte 17. The stream stays intact, so a false size is the
// one thing wrong.
Bytes Zipped(const Bytes& data, uint32_t declared) {
  Bytes out = CompressPackEntry(data);
  for (int i = 0; i < 4; ++i) out[13 + i] = static_cast<uint8_t>(declared >> (8 * i));
  return out;
}

// After a refused load the size is 0 and this gives an empty string, which the tables use as the
// expected content of refused entries.
std::string Loaded(CPackFile& pack) {
  return std::string(reinterpret_cast<const char*>(pack.GetData()), pack.GetDataSize());
}

TEST(PackFile, LoadsRawAndCompressedEntriesByNameIgnoringCaseAndDirectories) {
  TempDir dir;
  Bytes big(200000);
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>((i * 7) ^ (i >> 9));
  std::vector<PackWriterEntry> entries = {
      {"enemy.txt", B("script text"), false},
      {"Big.bin", big, true},
      {"empty.dat", {}, true},
      {"\xD6\xD0.png", B("gbk"), false},
  };
  Bytes image;
  std::string error;
  ASSERT_TRUE(BuildPackArchive(entries, &image, &error)) << error;
  dir.Write("a.dat", image);

  CPackFile pack;
  ASSERT_EQ(pack.Open(dir.internal() + "a.dat", 1), 1);
  EXPECT_EQ(pack.GetData(), nullptr);
  EXPECT_EQ(pack.LoadEntry("C:\\anything\\ENEMY.TXT"), 1);
  EXPECT_EQ(Loaded(pack), "script text");
  EXPECT_EQ(pack.GetName(), "enemy.txt");
  EXPECT_EQ(pack.LoadEntry("img/big.BIN"), 1);
  EXPECT_EQ(Bytes(pack.GetData(), pack.GetData() + pack.GetDataSize()), big);
  EXPECT_EQ(pack.GetName(), "Big.bin");
  EXPECT_EQ(pack.LoadEntry("empty.dat"), 1);
  // An empty entry that loads has size 0 but a pointer that is not null, while a failed load
  // leaves null; the size alone does not tell the two apart.
  EXPECT_EQ(pack.GetDataSize(), 0u);
  EXPECT_NE(pack.GetData(), nullptr);
  EXPECT_EQ(pack.LoadEntry("\xD6\xD0.PNG"), 1);
  EXPECT_EQ(Loaded(pack), "gbk");

  // A name one letter short must not match as a prefix, and the miss must drop the entry loaded
  // before it, or a caller would go on with stale data.
  EXPECT_EQ(pack.LoadEntry("enemy.tx"), 0);
  EXPECT_EQ(pack.GetData(), nullptr);
  EXPECT_EQ(pack.GetDataSize(), 0u);

  EXPECT_EQ(pack.GetEntryName(0), "enemy.txt");
  EXPECT_EQ(pack.GetEntryName(3), "\xD6\xD0.png");
  EXPECT_EQ(pack.GetEntryName(4), "");
  EXPECT_EQ(pack.GetEntryName(-1), "");
}

TEST(PackFile, ShortAndMarkedEntries) {
  TempDir dir;
  const Bytes payload = B("the payload");
  Bytes markerOnly = B(std::string("COMPRESS_ZIP", 13));
  // The largest size a stream as long as this payload's may declare.
  const uint32_t limit = MaxInflatedPackEntrySize(static_cast<uint32_t>(CompressPackEntry(payload).size()));
  Bytes marker16 = markerOnly;
  marker16.insert(marker16.end(), {1, 0, 0});
  // The declared size is an upper bound on what the stream may yield: the 11-byte payload loads
  // with 11, 1000 or limit declared and comes back as 11 bytes, while 10 is too small. Above limit
  // the declaration is refused although the stream is good. With 16 bytes the entry is one short
  // of marker and size field, 13 + 4.
  struct Case {
    const char* what;
    Bytes stored;
    int ok;
    std::string data;
  } cases[] = {
      {"shorter than the marker is raw", B("COMPRESS_ZI"), 1, "COMPRESS_ZI"},
      {"12 bytes raw", B("abcdefghijkl"), 1, "abcdefghijkl"},
      {"marker alone (13 bytes)", markerOnly, 0, ""},
      {"marker and 3 bytes (16)", marker16, 0, ""},
      {"declared size exact", Zipped(payload, 11), 1, "the payload"},
      {"declared size larger", Zipped(payload, 1000), 1, "the payload"},
      {"declared size smaller", Zipped(payload, 10), 0, ""},
      {"declared size huge", Zipped(payload, 0xFFFFFFFF), 0, ""},
      {"declared size above what the stream can yield", Zipped(payload, limit + 1), 0, ""},
      {"declared size at that limit", Zipped(payload, limit), 1, "the payload"},
  };
  for (const Case& c : cases) {
    dir.Write("p.dat", HandArchive({{"x.bin", c.stored}}, 1));
    CPackFile pack;
    ASSERT_EQ(pack.Open(dir.internal() + "p.dat", 1), 1);
    EXPECT_EQ(pack.LoadEntry("x.bin"), c.ok) << c.what;
    EXPECT_EQ(Loaded(pack), c.data) << c.what;
  }
}

TEST(PackFile, AnEntryLargerThanTheGivenLimitIsRefusedRawOrByItsUnpackedSize) {
  constexpr uint32_t kLimit = 1000;
  // Noise, which deflate stores larger than it is: such an entry within the limit still loads.
  Bytes noise(kLimit + 1);
  uint32_t x = 12345;
  for (uint8_t& b : noise) b = static_cast<uint8_t>((x = x * 1103515245u + 12345u) >> 24);
  const Bytes fits(noise.begin(), noise.end() - 1);
  // The cases stored larger than the limit rest on this; if noise shrank, they would no longer
  // show that the unpacked size is what counts.
  ASSERT_GT(CompressPackEntry(fits).size(), kLimit);
  struct Case {
    const char* what;
    Bytes stored;
    Bytes data;  // empty: refused
  };
  // The last case unpacks to exactly 1000 bytes but declares 1001: with a limit given, the
  // declaration alone is enough to refuse it. Without the limit the same entry loads.
  const Case cases[] = {
      {"raw at the limit", fits, fits},
      {"raw one byte over", noise, {}},
      {"compressed, stored larger, unpacks to the limit", CompressPackEntry(fits), fits},
      {"compressed, stored larger, unpacks past it", CompressPackEntry(noise), {}},
      {"compressed small, unpacks to the limit", CompressPackEntry(Bytes(kLimit, 0)), Bytes(kLimit, 0)},
      {"compressed small, unpacks past it", CompressPackEntry(Bytes(kLimit + 1, 0)), {}},
      {"compressed small, declares past it", Zipped(Bytes(kLimit, 0), kLimit + 1), {}},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir.Write("p.dat", HandArchive({{"x.bin", c.stored}, {"after.txt", B("after")}}, 2));
    CPackFile pack;
    ASSERT_EQ(pack.Open(dir.internal() + "p.dat", 1), 1);
    EXPECT_EQ(pack.LoadEntry("x.bin", kLimit), c.data.empty() ? 0 : 1);
    EXPECT_EQ(Bytes(pack.GetData(), pack.GetData() + pack.GetDataSize()), c.data);
    // Without a limit the entry loads; the archive reads on as before either way.
    EXPECT_EQ(pack.LoadEntry("x.bin"), 1);
    ASSERT_EQ(pack.LoadEntry("after.txt", kLimit), 1);
    EXPECT_EQ(Loaded(pack), "after");
  }
}

TEST(PackFile, TheDeclaredSizeLimitFollowsTheStoredSize) {
  // A tiny entry can never claim hundreds of megabytes, nor any entry more than 1 GiB.
  EXPECT_LT(MaxInflatedPackEntrySize(83), 1u << 20);
  EXPECT_EQ(MaxInflatedPackEntrySize(0xFFFFFFFF), 1u << 30);
  // The most compressible data there is stays within it: 16 MiB of zeros.
  const Bytes stored = CompressPackEntry(Bytes(16u << 20, 0));
  // Deflate shrinks data to about a thousandth at best, so these zeros take some 16 KB stored. A
  // lower limit for that size would refuse an entry the writer itself can make.
  EXPECT_LE(16u << 20, MaxInflatedPackEntrySize(static_cast<uint32_t>(stored.size())));
}

TEST(PackFile, TheDirectoryIsReadOnceInAFewReads) {
  TempDir dir;
  std::vector<PackWriterEntry> entries;
  for (int i = 0; i < 3000; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "entry_%04d.txt", i);
    entries.push_back({name, B(std::string(40, static_cast<char>('a' + i % 26))), i % 2 == 0});
  }
  Bytes image;
  std::string error;
  ASSERT_TRUE(BuildPackArchive(entries, &image, &error)) << error;
  dir.Write("big.dat", image);

  CPackFile pack;
  ASSERT_EQ(pack.Open(dir.internal() + "big.dat", 1), 1);
  const uint64_t before = testsupport::ReadCallCount();
  ASSERT_EQ(pack.LoadEntry("ENTRY_2999.TXT"), 1);
  EXPECT_EQ(Loaded(pack), std::string(40, static_cast<char>('a' + 2999 % 26)));
  const std::vector<std::string> names = pack.GetEntryNames();
  ASSERT_EQ(names.size(), 3000u);
  EXPECT_EQ(names[1234], "entry_1234.txt");
  EXPECT_EQ(pack.GetEntryName(2999), "entry_2999.txt");
  ASSERT_EQ(pack.LoadEntry("entry_0000.txt"), 1);
  // A miss must be answered from the directory in memory too; searching the file again would break
  // the bound of five.
  EXPECT_EQ(pack.LoadEntry("entry_3000.txt"), 0);
  // The directory of about 80 KB in two reads, one read per loaded entry, one for the count itself;
  // reading it field by field took four reads per entry passed.
  EXPECT_LE(testsupport::ReadCallCount() - before, 5u);

  // A new open reads the new file's directory.
  dir.Write("small.dat", HandArchive({{"only.txt", B("O")}}, 1));
  ASSERT_EQ(pack.Open(dir.internal() + "small.dat", 1), 1);
  EXPECT_EQ(pack.GetEntryNames(), std::vector<std::string>{"only.txt"});
  EXPECT_EQ(pack.LoadEntry("entry_0000.txt"), 0);
  pack.Close();
  EXPECT_TRUE(pack.GetEntryNames().empty());
}

TEST(PackFile, AnEntryIsHandedOverWithoutACopy) {
  TempDir dir;
  dir.Write("p.dat", HandArchive({{"x.bin", Zipped(B("handed over"), 11)}}, 1));
  CPackFile pack;
  ASSERT_EQ(pack.Open(dir.internal() + "p.dat", 1), 1);
  ASSERT_EQ(pack.LoadEntry("x.bin"), 1);
  // Noted before TakeData, which leaves the pack's own pointer null; the same address afterwards
  // shows that the buffer itself changed owner.
  const uint8_t* inside = pack.GetData();
  std::unique_ptr<uint8_t[]> taken = pack.TakeData();
  EXPECT_EQ(taken.get(), inside);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(taken.get()), 11), "handed over");
  EXPECT_EQ(pack.GetData(), nullptr);
  EXPECT_EQ(pack.GetDataSize(), 0u);
}

TEST(PackFile, DamagedStreamsFail) {
  TempDir dir;
  Bytes good = Zipped(B(std::string(5000, 'q')), 5000);
  Bytes truncated(good.begin(), good.end() - 6);
  Bytes flipped = good;
  flipped[20] ^= 0x55;
  Bytes badChecksum = good;
  badChecksum.back() ^= 1;
  // Three kinds of damage: the end of the stream cut off, a byte near its start changed, and the
  // closing checksum made wrong. In the last case the data itself is whole, and just the final
  // check can tell.
  for (const Bytes& stored : {truncated, flipped, badChecksum}) {
    dir.Write("p.dat", HandArchive({{"x.bin", stored}}, 1));
    CPackFile pack;
    ASSERT_EQ(pack.Open(dir.internal() + "p.dat", 1), 1);
    EXPECT_EQ(pack.LoadEntry("x.bin"), 0);
    EXPECT_EQ(pack.GetData(), nullptr);
  }
}

TEST(PackFile, DamagedDirectories) {
  TempDir dir;
  const std::string base = dir.internal();
  // Open returns 1 for these files as well: the damage shows at the lookups, not at opening. A
  // failed ASSERT in here leaves the lambda, not the test.
  auto open = [&](const Bytes& image, CPackFile& pack) {
    dir.Write("d.dat", image);
    ASSERT_EQ(pack.Open(base + "d.dat", 1), 1);
  };
  {
    // Not an archive at all, and a header without its NUL.
    for (const char* text : {"just a text file", "PACK_FILEX\1\0\0\0"}) {
      CPackFile pack;
      open(B(text), pack);
      EXPECT_EQ(pack.LoadEntry("x"), 0);
      EXPECT_EQ(pack.GetEntryName(0), "");
    }
  }
  {
    // A count beyond the entries present: the entries that are there still work.
    CPackFile pack;
    // Two entries of 12 + 5 bytes end the directory at 48, and two data bytes follow. A third
    // entry would need 4 bytes for its name length alone, so parsing has to stop there.
    open(HandArchive({{"a.txt", B("A")}, {"b.txt", B("B")}}, 1000000), pack);
    EXPECT_EQ(pack.LoadEntry("b.txt"), 1);
    EXPECT_EQ(pack.GetEntryName(1), "b.txt");
    EXPECT_EQ(pack.GetEntryName(2), "");
    EXPECT_EQ(pack.LoadEntry("c.txt"), 0);
  }
  {
    // An over-long name length is damage from that entry on.
    CPackFile pack;
    RawEntry bad{"b.txt", B("B")};
    // One more than the longest name the writer accepts. Where an entry starts is known just from
    // the lengths before it, so after a wrong one the rest cannot be found, c.txt included; a.txt,
    // before it, still loads.
    bad.nameLength = 256;
    open(HandArchive({{"a.txt", B("A")}, bad, {"c.txt", B("C")}}, 3), pack);
    EXPECT_EQ(pack.LoadEntry("a.txt"), 1);
    EXPECT_EQ(pack.LoadEntry("c.txt"), 0);
    EXPECT_EQ(pack.GetEntryName(1), "");
  }
  {
    // Stored data reaching past the end of the file, or lying entirely beyond it.
    for (int64_t shift : {int64_t{1}, int64_t{4}, int64_t{1} << 31}) {
      CPackFile pack;
      RawEntry e{"a.txt", B("AAAA")};
      // The four data bytes start at 31 and end the file at 35. A shift of 1 lets them run one
      // byte past it, 4 starts them right at the end, and 1 << 31 makes an offset that would be
      // negative in a signed 32-bit integer.
      e.offsetShift = shift;
      open(HandArchive({e}, 1), pack);
      EXPECT_EQ(pack.LoadEntry("a.txt"), 0) << shift;
      EXPECT_EQ(pack.GetData(), nullptr);
    }
  }
  {
    // A name ends at its first NUL.
    CPackFile pack;
    // The stored length is 10 and covers the NUL and the junk, which belong to the entry, but the
    // name kept is the first 5 bytes.
    open(HandArchive({{std::string("n.txt\0junk", 10), B("N")}}, 1), pack);
    EXPECT_EQ(pack.GetEntryName(0), "n.txt");
    EXPECT_EQ(pack.LoadEntry("n.txt"), 1);
    EXPECT_EQ(pack.GetName(), "n.txt");
  }
}

TEST(PackFile, AHeadIsReadAndInflatedOnlyAsFarAsAsked) {
  constexpr uint32_t kHead = 100;
  const Bytes text = B(std::string(300000, 'h'));
  Bytes zipped = CompressPackEntry(text);
  // Inflating stops once the 100 bytes are there, so damage further on goes unnoticed: a head that
  // loads says nothing about the rest of the entry.
  Bytes damagedLate = zipped;
  damagedLate[damagedLate.size() - 40] ^= 0x55;  // deep in the stream, after the head
  Bytes damagedEarly = zipped;
  damagedEarly[17] ^= 0xFF;                      // the stream's header
  struct Case {
    const char* what;
    Bytes stored;
    // Bounds the entry's whole unpacked size, not the head: at 1000 the 300000-byte entries are
    // refused although just 100 bytes are asked for.
    uint32_t maxSize;
    std::string head;  // empty: refused
  };
  const std::string h(kHead, 'h');
  const Case cases[] = {
      {"raw, longer than the head", text, UINT32_MAX, h},
      {"raw, shorter than the head", B("short"), UINT32_MAX, "short"},
      {"raw, larger as a whole than allowed", text, 1000, ""},
      {"compressed", zipped, UINT32_MAX, h},
      {"compressed, damaged after the head", damagedLate, UINT32_MAX, h},
      {"compressed, damaged before it", damagedEarly, UINT32_MAX, ""},
      {"compressed, unpacking to more than allowed", zipped, 1000, ""},
      {"compressed, shorter than the head", CompressPackEntry(B("tiny")), UINT32_MAX, "tiny"},
      {"marker without its size field", B(std::string("COMPRESS_ZIP", 13)), UINT32_MAX, ""},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir.Write("p.dat", HandArchive({{"x.txt", c.stored}}, 1));
    CPackFile pack;
    ASSERT_EQ(pack.Open(dir.internal() + "p.dat", 1), 1);
    // Read beforehand so that the bytes measured below are those of the head alone.
    pack.ReadDirectory();
    int loaded = 0;
    // A head reads at most one piece of the stream, whatever the entry's size.
    EXPECT_LE(testsupport::ReadBytesOf([&] { loaded = pack.LoadEntryHead(0, kHead, c.maxSize); }), 65536u + 17u);
    EXPECT_EQ(loaded, c.head.empty() ? 0 : 1);
    EXPECT_EQ(Loaded(pack), c.head);
  }
}

TEST(PackFile, ADirectoryReadWithALimitParsesNoMoreEntriesThanIt) {
  TempDir dir;
  std::vector<RawEntry> entries;
  for (int i = 0; i < 50; ++i) entries.push_back({"e" + std::to_string(i) + ".txt", B("E")});
  dir.Write("p.dat", HandArchive(entries, 50));
  struct Case {
    uint32_t limit;
    CPackDirectory::PastLimit past;
    size_t parsed;
    bool passed;
  };
  const Case cases[] = {
      {50, CPackDirectory::PastLimit::kReadNone, 50, false},
      {49, CPackDirectory::PastLimit::kKeepFirst, 49, true},
      {49, CPackDirectory::PastLimit::kReadNone, 0, true},
      {0, CPackDirectory::PastLimit::kKeepFirst, 0, true},
  };
  for (const Case& c : cases) {
    CPackFile pack;
    ASSERT_EQ(pack.Open(dir.internal() + "p.dat", 1), 1);
    const CPackDirectory& d = pack.ReadDirectory(c.limit, c.past);
    EXPECT_TRUE(d.IsArchive());
    EXPECT_EQ(d.GetStatedCount(), 50u);
    EXPECT_EQ(d.Size(), c.parsed) << c.limit;
    EXPECT_EQ(d.PassedLimit(), c.passed) << c.limit;
    EXPECT_EQ(pack.FindEntry("e48.txt"), c.parsed > 48 ? 48 : -1) << c.limit;
  }
}

TEST(PackFile, NamesFindTheFirstOfTheirFoldingAndHoldOnlyTheirExactSelves) {
  TempDir dir;
  dir.Write("p.dat", HandArchive({{"Same.txt", B("1")},
                                  {"same.TXT", B("2")},
                                  {"\x82\x61.txt", B("3")},  // a double-byte character whose second byte is 'a'
                                  {"", B("4")},
                                  {"after.txt", B("5")}},
                                 5));
  CPackFile pack;
  ASSERT_EQ(pack.Open(dir.internal() + "p.dat", 1), 1);
  const CPackDirectory& d = pack.ReadDirectory();
  // Directories are dropped and case is folded, and of two names that fold alike the earlier one
  // wins, here entry 0 over entry 1.
  EXPECT_EQ(d.Find("dir\\SAME.txt"), 0);
  EXPECT_EQ(d.Find("\x82\x61.TXT"), 2);
  EXPECT_EQ(d.Find("\x82\x41.txt"), -1) << "a second byte is not folded";
  EXPECT_EQ(d.Find("after.txt"), 4);
  EXPECT_EQ(d.GetNamedCount(), 3u) << "the names registered end at the empty one";
  EXPECT_TRUE(d.HoldsName("Same.txt"));
  EXPECT_TRUE(d.HoldsName("same.TXT"));
  EXPECT_FALSE(d.HoldsName("same.txt"));
  EXPECT_FALSE(d.HoldsName("after.txt")) << "past the empty name";
  EXPECT_GE(d.GetHeldBytes(), 14u + 5 * 12 + 30);
}

TEST(PackFile, AKeptDirectoryServesOnlyTheFileItWasReadFrom) {
  TempDir dir;
  dir.Write("p.dat", HandArchive({{"a.txt", B("first")}}, 1));
  std::shared_ptr<const CPackDirectory> kept;
  {
    CPackFile pack;
    ASSERT_EQ(pack.Open(dir.internal() + "p.dat", 1), 1);
    kept = pack.ShareDirectory();
  }
  {
    // The same file: nothing of the directory is read again, only the entry.
    CPackFile pack;
    ASSERT_EQ(pack.Open(dir.internal() + "p.dat", kept), 1);
    int loaded = 0;
    // 5 is the length of "first": not even the header or the count may be read again.
    EXPECT_EQ(testsupport::ReadBytesOf([&] { loaded = pack.LoadEntry("a.txt"); }), 5u);
    ASSERT_EQ(loaded, 1);
    EXPECT_EQ(Loaded(pack), "first");
  }
  // Rewritten with another layout: its own directory is read.
  dir.Write("p.dat", HandArchive({{"zz.txt", B("other")}, {"a.txt", B("second")}}, 2));
  CPackFile pack;
  // The kept directory puts a.txt at offset 31 with 5 bytes, which in the new file falls inside
  // the directory. Loading by it would give wrong bytes, so it must not be used once the file has
  // changed.
  ASSERT_EQ(pack.Open(dir.internal() + "p.dat", kept), 1);
  ASSERT_EQ(pack.LoadEntry("a.txt"), 1);
  EXPECT_EQ(Loaded(pack), "second");
}

TEST(PackFile, TheUnpackedSizeIsToldFromTheHeaderAlone) {
  TempDir dir;
  dir.Write("p.dat", HandArchive({{"raw.txt", B("twelve bytes")},
                                  {"zip.bin", Zipped(B(std::string(5000, 'z')), 5000)},
                                  {"marker.bin", B(std::string("COMPRESS_ZIP", 13))},
                                  {"huge.bin", Zipped(B("x"), 0xFFFFFFFF)}},
                                 4));
  CPackFile pack;
  ASSERT_EQ(pack.Open(dir.internal() + "p.dat", 1), 1);
  pack.ReadDirectory();
  std::vector<std::optional<uint32_t>> sizes;
  const uint64_t read = testsupport::ReadBytesOf([&] {
    for (size_t i = 0; i < 5; ++i) sizes.push_back(pack.GetUnpackedSize(i));
  });
  EXPECT_EQ(sizes[0], 12u);
  EXPECT_EQ(sizes[1], 5000u);
  EXPECT_EQ(sizes[2], std::nullopt);
  EXPECT_EQ(sizes[3], std::nullopt) << "more than its stream can yield";
  EXPECT_EQ(sizes[4], std::nullopt);
  // Marker and size field, 17 bytes, are enough to answer for an entry; the bound comes to 4 * 17
  // + 13 = 81.
  EXPECT_LE(read, 4u * 17u + 13u);
}

}  // namespace
