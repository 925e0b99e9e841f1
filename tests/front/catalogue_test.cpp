// The script catalogue: header reading, the recursive and one-level scans over a program directory
// with plain files and an archive, the cache script_index.dat (reuse, invalidation, damaged files)
// and the sort.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/front/archive_fixture.h"
#include "front/catalogue/script_header.h"
#include "front/catalogue/script_index.h"
#include "front/catalogue/script_scan.h"
#include "platform/little_endian.h"
#include "framework/file/pack_directory.h"
#include "framework/file/pack_writer.h"
#include "tests/support/program_directory.h"
#include "tests/support/read_call_count.h"
#include "tests/support/sparse_files.h"

namespace {

// Runs the script catalogue against header texts, a temporary program directory and hand-built
// cache bytes. ParseScriptHeader turns the head of a text into a record or into nothing.
// ScanScripts and ScanDirectory collect such records, and ScriptIndexLists spares the first of
// them from rereading files whose time has not changed. The tests of the cache need a fixed order:
// Load fills the old index, the scan looks entries up there and fills the new one, and Save
// follows. File times are set by hand, because the time and not the content decides whether a
// cached entry is used.
#define CJK "\xCB\xF7\xCD\xDF\xC4\xF9"  // the program's name in GBK

// One header text and the record expected from it. With isScript false the parser must return
// nothing, so the fields after it are not compared. The type is 0 for single, 1 for plural and 2
// for stage.
struct HeaderCase {
  const char* name;
  std::string text;
  std::string path;
  bool isScript;
  int32_t type;
  std::string title, image, bgm;
  int32_t version;
};

// A missing key and a malformed one differ: without #ScriptVersion the version is 1, while "abc"
// gives 0. A title whose bracket is never closed comes back empty, but the text still counts as a
// script.
TEST(ScriptHeader, MarkersAndKeysGiveTheRecord) {
  // The music a script gets when it has no #BGM key; player scripts and texts without a marker
  // give no record at all.
  const std::string def = "bgm\\bgm.wav";
  // A value that starts with ".\" is resolved against the folder of the path: ".\img\face.png" in
  // script\a\b.txt becomes script\a\img\face.png. Without that prefix it stays as written. Markers
  // are searched in the whole text, comments included, and Stage wins over Plural even when it
  // comes later.
  const std::vector<HeaderCase> cases = {
      {"latin script", "#Sorvane\n#Title[A]", "script\\a.txt", true, 0, "A", "", def, 1},
      {"cjk script", "#" CJK "\n#Title[A]", "script\\a.txt", true, 0, "A", "", def, 1},
      {"latin single", "#Sorvane[Single]", "script\\a.txt", true, 0, "", "", def, 1},
      {"cjk single", "#" CJK "[Single]", "script\\a.txt", true, 0, "", "", def, 1},
      {"latin player", "#Sorvane[Player]", "script\\a.txt", false, 0, "", "", "", 0},
      {"cjk player", "#" CJK "[Player]", "script\\a.txt", false, 0, "", "", "", 0},
      {"player named in a comment", "#Sorvane\n// not a #" CJK "[Player]", "script\\a.txt", false, 0, "", "", "", 0},
      {"no marker", "#Title[A]", "script\\a.txt", false, 0, "", "", "", 0},
      {"latin plural", "#Sorvane[Plural]", "s\\a.txt", true, 1, "", "", def, 1},
      {"cjk plural", "#" CJK "[Plural]", "s\\a.txt", true, 1, "", "", def, 1},
      {"latin stage", "#Sorvane[Stage]", "s\\a.txt", true, 2, "", "", def, 1},
      {"cjk stage", "#" CJK "[Stage]", "s\\a.txt", true, 2, "", "", def, 1},
      {"stage before plural", "#Sorvane[Plural]\n#Sorvane[Stage]", "s\\a.txt", true, 2, "", "", def, 1},
      {"continuous, gbk", "#Sorvane(\xDF\x42\xBE\x41\xD4\xD9\xC9\xFA)", "s\\a.txt", true, 1, "", "", def, 1},
      {"continuous, cjk name", "#" CJK "(\xDF\x42\xBE\x41\xD4\xD9\xC9\xFA)", "s\\a.txt", true, 1, "", "", def, 1},
      {"continuous in shift-jis is single", "#Sorvane(\x98\x41\x91\xB1\x8D\xC4\x90\xB6)", "s\\a.txt", true, 0, "", "",
       def, 1},
      {"first occurrence in a comment wins", "#Sorvane\n// #Title[Old]\n#Title[New]", "s\\a.txt", true, 0, "Old", "",
       def, 1},
      {"nested brackets", "#Sorvane\n#Title[a[b]c]", "s\\a.txt", true, 0, "a[b]c", "", def, 1},
      {"bracket inside a string", "#Sorvane\n#Title[\"x]y\"]", "s\\a.txt", true, 0, "\"x]y\"", "", def, 1},
      {"bracket inside a comment", "#Sorvane\n#Title[a /* ] */ b]", "s\\a.txt", true, 0, "a /* ] */ b", "", def, 1},
      {"unbalanced bracket", "#Sorvane\n#Title[abc", "s\\a.txt", true, 0, "", "", def, 1},
      {"relative image and bgm", "#Sorvane\n#Image[.\\img\\face.png]\n#BGM[.\\bgm\\x.ogg]", "script\\a\\b.txt", true, 0,
       "", "script\\a\\img\\face.png", "script\\a\\bgm\\x.ogg", 1},
      {"relative image in an archive", "#Sorvane\n#Image[.\\face.png]", "script\\p.dat", true, 0, "",
       "script\\face.png", def, 1},
      {"image as written", "#Sorvane\n#Image[img\\face.png]", "script\\a\\b.txt", true, 0, "", "img\\face.png", def,
       1},
      {"version abc", "#Sorvane\n#ScriptVersion[abc]", "s\\a.txt", true, 0, "", "", def, 0},
      {"version 2", "#Sorvane\n#ScriptVersion[2]", "s\\a.txt", true, 0, "", "", def, 2},
  };
  for (const HeaderCase& c : cases) {
    std::optional<CScriptInfo> info = ParseScriptHeader(c.text, c.path, "", 0);
    ASSERT_EQ(info.has_value(), c.isScript) << c.name;
    // Non-scripts end here: the assertion above has already shown that there is no record to read.
    if (!info) continue;
    EXPECT_EQ(info->type, c.type) << c.name;
    EXPECT_EQ(info->title, c.title) << c.name;
    EXPECT_EQ(info->image, c.image) << c.name;
    EXPECT_EQ(info->bgm, c.bgm) << c.name;
    EXPECT_EQ(info->scriptVersion, c.version) << c.name;
    EXPECT_EQ(info->path, c.path) << c.name;
  }
}

TEST(ScriptHeader, AValueLongerThanTheBufferIsCutWholeCharactersOnly) {
  // 65,534 single bytes and then a double-byte character: the character does not fit whole.
  const std::string value = std::string(65534, 'a') + "\xB0\xA1" + "zz";
  // A cut by bytes alone could leave the lone first half of the double-byte character at the end.
  // The single-byte "zz" behind it must not move up into the gap either, so exactly 65,534 bytes
  // remain.
  std::optional<CScriptInfo> info = ParseScriptHeader("#Sorvane\n#Text[" + value + "]", "s\\a.txt", "", 0);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->text, std::string(65534, 'a'));
}

// Writes a file below the program directory and gives it a last-write time (seconds since 1970).
void WriteAt(const testsupport::TempDir& dir, const std::string& relative, const std::string& bytes, time_t seconds) {
  // The time is set after the write, since writing would set it to the present again.
  const std::filesystem::path p = dir.Write(relative, bytes);
  const timespec times[2] = {{seconds, 0}, {seconds, 0}};
  // The second element of times is the modification time, the first the access time. A failed
  // ASSERT leaves only this helper, so the calling test would run on with the wrong time.
  ASSERT_EQ(utimensat(AT_FDCWD, p.c_str(), times, 0), 0);
}

// Title and text both carry the given name, so a test can tell from the title alone which version
// of a file a record came from. The marker decides the type, or makes the file a player script.
std::string Script(const std::string& title, const std::string& marker = "#Sorvane") {
  return marker + "\n#Title[" + title + "]\n#Text[about " + title + "]\nscript_enemy_main {}\n";
}

using fronttest::ArchiveBytes;

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// One run of the program's catalogue: a new object starts with empty lists, so whatever it knows
// of earlier scans came from script_index.dat.
struct Catalogue {
  std::vector<ScriptIndexEntry> oldIndex, newIndex;
  // The lists work on the two vectors above, which therefore have to be declared first; tests read
  // the outcome of Load and of the scan straight from them.
  ScriptIndexLists lists{oldIndex, newIndex};
  std::vector<CScriptInfo> records;
  // Load, scan and save, as the list over the whole catalogue does; then sorted.
  void Scan() {
    // Loading has to come before the scan, which looks up old entries, and saving after it, once
    // the new index is filled. Sorting touches only the records, so the cache keeps the scan's
    // order.
    records.clear();
    lists.Load();
    ScanScripts("script\\", lists, records);
    lists.Save();
    SortScriptRecords(records);
  }
  std::vector<std::string> Titles() const {
    std::vector<std::string> out;
    for (const CScriptInfo& r : records) out.push_back(r.title);
    return out;
  }
};

// A small program directory with one example of each thing a scan takes or passes over. GoogleTest
// builds a new fixture for each test, so changes made by one test do not reach the next, and each
// starts without a cache file.
class CatalogueScan : public ::testing::Test {
 protected:
  // The files that must be passed over mostly hold a valid script text, so only their extension,
  // their directory or the player marker can keep them out. All get the same time, which later
  // tests put back to imitate an unchanged file.
  void SetUp() override {
    const auto& d = program_.dir();
    WriteAt(d, "script/b.txt", Script("B"), 1000000000);
    WriteAt(d, "script/A.txt", Script("A"), 1000000000);
    WriteAt(d, "script/_under.txt", Script("Under"), 1000000000);
    WriteAt(d, "script/sub/c.txt", Script("C", "#Sorvane[Stage]"), 1000000000);
    WriteAt(d, "script/short.txt", "#Sorvane\n", 1000000000);  // 9 bytes
    WriteAt(d, "script/music.ogg", Script("Music"), 1000000000);
    WriteAt(d, "script/player.txt", Script("Player", "#Sorvane[Player]"), 1000000000);
    WriteAt(d, "script/IMG/hidden.txt", Script("InImg"), 1000000000);
    WriteAt(d, "script/Bgm/hidden.txt", Script("InBgm"), 1000000000);
    // The entries are deliberately out of name order, z before a, to show that the archive's own
    // order is kept. The picture entry starts with a marker, yet its name rules it out.
    WriteAt(d, "script/pack.dat",
            ArchiveBytes({{"z.txt", Script("PackZ")}, {"face.png", "#Sorvane not a script"}, {"a.txt", Script("PackA")},
                     {"m.txt", Script("PackM", "#Sorvane[Plural]")}}),
            1000000000);
  }
  testsupport::ProgramDirectory program_;
};

TEST_F(CatalogueScan, FindsPlainScriptsAndArchiveEntriesAndSortsThem) {
  Catalogue c;
  c.Scan();
  // "_" sorts before letters, letter case is folded, an archive's entries keep their order, and
  // media files, short files, player scripts and the media directories give nothing.
  EXPECT_EQ(c.Titles(), (std::vector<std::string>{"Under", "A", "B", "PackZ", "PackA", "PackM", "C"}));
  // The sorted list holds three plain files, then the archive's three entries at 3 to 5, then the
  // script of the subdirectory at 6. All entries of an archive share its path and differ in
  // packEntry.
  const CScriptInfo& packM = c.records[5];
  EXPECT_EQ(packM.path, "script\\pack.dat");
  EXPECT_EQ(packM.packEntry, "m.txt");
  EXPECT_EQ(packM.inPack, 1);
  EXPECT_EQ(packM.type, 1);
  EXPECT_EQ(c.records[6].path, "script\\sub\\c.txt");
  EXPECT_EQ(c.records[6].type, 2);
  // The index has one entry for each record, so the archive takes three of the seven.
  EXPECT_EQ(c.newIndex.size(), 7u);
}

TEST_F(CatalogueScan, AWarmScanTakesUnchangedFilesFromTheCacheAndRereadsChangedOnes) {
  Catalogue cold;
  cold.Scan();
  // Another title, the old time put back: still the cached title. A new time: read again.
  WriteAt(program_.dir(), "script/A.txt", Script("A2"), 1000000000);
  WriteAt(program_.dir(), "script/b.txt", Script("B2"), 1000000100);
  // The new archive has one entry, but its time is the old one, so the three cached entries are
  // still given: an archive's run is taken whole or not at all.
  WriteAt(program_.dir(), "script/pack.dat", ArchiveBytes({{"only.txt", Script("Only")}}), 1000000000);
  Catalogue warm;
  warm.Scan();
  EXPECT_EQ(warm.Titles(), (std::vector<std::string>{"Under", "A", "B2", "PackZ", "PackA", "PackM", "C"}));
  EXPECT_EQ(warm.oldIndex.size(), 7u);
  // A file that is gone drops out of the file.
  std::filesystem::remove(program_.dir().path() / "script/sub/c.txt");
  // The scan builds the new index only from files it meets, so the removed script is missing from
  // the records here and from the file that the next object loads.
  Catalogue third;
  third.Scan();
  EXPECT_EQ(third.records.size(), 6u);
  Catalogue fourth;
  fourth.lists.Load();
  EXPECT_EQ(fourth.oldIndex.size(), 6u);
}

// Marker bytes behind the last entry show whether Save wrote the file: they survive when it left
// the file alone and vanish when it wrote it.
TEST_F(CatalogueScan, AnUnchangedCatalogueLeavesTheCacheFileAndEveryChangeRewritesIt) {
  const auto& d = program_.dir();
  const std::filesystem::path file = d.path() / "script_index.dat";
  struct Case {
    const char* name;
    std::function<void()> change;
    bool rewritten;
  };
  // The changes add up from case to case, as the directory is not reset between them.
  const std::vector<Case> cases = {
      {"nothing changed", [] {}, false},
      {"a script edited", [&] { WriteAt(d, "script/b.txt", Script("B2"), 1000000100); }, true},
      {"a script removed", [&] { std::filesystem::remove(d.path() / "script/A.txt"); }, true},
      {"a script added", [&] { WriteAt(d, "script/new.txt", Script("New"), 1000000000); }, true},
  };
  for (const Case& c : cases) {
    // This scan brings the cache in line with what the previous case left behind, so that the
    // case's own change is the only difference the second scan can find. Marker bytes left by an
    // unchanged case do no harm, since parsing ignores them.
    Catalogue settle;
    settle.Scan();
    // Bytes after the last entry are not read back: they stay only while the file is not written.
    const std::string marked = testsupport::ReadFileBytes(file) + "MARK";
    d.Write("script_index.dat", marked);
    c.change();
    Catalogue again;
    again.Scan();
    const std::string after = testsupport::ReadFileBytes(file);
    if (c.rewritten) {
      // The expected bytes come from the new index in scan order, which also proves that the
      // marker is gone.
      EXPECT_EQ(after, SerializeScriptIndex(again.newIndex)) << c.name;
    } else {
      EXPECT_EQ(after, marked) << c.name;
    }
  }
}

// Unlike ScanScripts, this scan covers one level: it does not enter sub, but it lists it, and the
// two media directories as well. It takes no index lists and leaves no cache file.
TEST_F(CatalogueScan, TheDirectoryScanListsEveryDirectoryAndShortFilesButNoCache) {
  std::vector<CScriptInfo> records;
  ScanDirectory("script\\", records);
  SortScriptRecords(records);
  std::vector<std::string> paths;
  for (const CScriptInfo& r : records) paths.push_back(r.path);
  // A directory's path begins with a space, which sorts before every letter, so directories come
  // ahead of the files. pack.dat appears three times, once for each script in it.
  EXPECT_EQ(paths, (std::vector<std::string>{" Bgm", " IMG", " sub", "script\\_under.txt", "script\\A.txt",
                                              "script\\b.txt", "script\\pack.dat", "script\\pack.dat",
                                              "script\\pack.dat", "script\\short.txt"}));
  EXPECT_EQ(records[1].title, "[DIR.] IMG");
  EXPECT_EQ(records[1].type, 4);
  EXPECT_EQ(records[1].isDirectory, 1);
  EXPECT_FALSE(std::filesystem::exists(program_.dir().path() / "script_index.dat"));
}

TEST(CatalogueLimits, OnlyTheHeadOfEachFileAndEntryIsReadForItsHeader) {
  testsupport::ProgramDirectory program;
  const auto& d = program.dir();
  // The padding is as long as the whole head, so whatever follows it lies outside, however short
  // the text before it is.
  const std::string past(kScriptHeaderBytes, ' ');  // pushes what follows out of the head
  d.Write("script/early.txt", "#Sorvane\n#Title[Early]\n" + past + "#Text[late]");
  d.Write("script/late_title.txt", "#Sorvane\n" + past + "#Title[Late]");
  d.Write("script/late_marker.txt", past + "#Sorvane\n#Title[Never]");
  d.Write("script/player_late.txt", "#Sorvane\n#Title[Listed]\n" + past + "// #Sorvane[Player]");
  // The same limit applies to entries inside an archive: the first has its header in the head and
  // 4 MiB behind it, the second has its marker only after the padding.
  std::vector<PackWriterEntry> entries = {
      {"zipped.txt", Bytes("#Sorvane\n#Title[Zipped]\n" + past + std::string(4u << 20, 'x')), true},
      {"zipped_late.txt", Bytes(past + "#Sorvane\n#Title[NeverZipped]"), true},
  };
  std::vector<uint8_t> image;
  std::string error;
  ASSERT_TRUE(BuildPackArchive(entries, &image, &error)) << error;
  d.Write("script/pack.dat", image);
  // Large files, of which the head only is read: a script's header and then a hole.
  for (int i = 0; i < 20; ++i)
    testsupport::WriteSparseFile(d.path() / "script" / ("big" + std::to_string(i) + ".txt"),
                                 "#Sorvane\n#Title[Big]\n", uint64_t{15} << 20);
  Catalogue c;
  // Taken after the files are written, so that only what the scan itself reads is counted.
  const uint64_t before = testsupport::ReadByteCount();
  c.Scan();
  // There are 25 files, and the bound allows 30 heads with 64 KiB extra for each. Reading the
  // twenty big files whole would come to about 300 MiB and break it by far.
  EXPECT_LE(testsupport::ReadByteCount() - before, 30u * (kScriptHeaderBytes + 65536u));
  std::vector<std::string> titles;
  for (const CScriptInfo& r : c.records)
    if (r.title != "Big") titles.push_back(r.title + "|" + r.text);
  // The bare "|" is late_title.txt: its marker is in the head but its title is not, so it is
  // listed without one. late_marker.txt is missing because its marker comes too late, and
  // player_late.txt is listed because its player marker does.
  EXPECT_EQ(titles, (std::vector<std::string>{"Early|", "|", "Zipped|", "Listed|"}));
  // Twenty big scripts and the four above.
  EXPECT_EQ(c.records.size(), 24u);
}

TEST(CatalogueLimits, AScanLooksAtNoMoreFilesAndEntriesThanItsLimit) {
  testsupport::ProgramDirectory program;
  // Three archives of the most entries one may register, and one more entry in the first: the
  // entries past an archive's limit, and everything past the scan's, are not looked at.
  for (int a = 0; a < 3; ++a)
    testsupport::WriteSharedDataPack(program.dir().path() / "script" / ("c" + std::to_string(a) + ".dat"),
                                     kMaxPackEntries + (a == 0 ? 1 : 0),
                                     [a](size_t i) { return "s" + std::to_string(a) + "_" + std::to_string(i) + ".txt"; },
                                     Script("Crowd"));
  // Each archive file counts as one, then each entry: c0 gives its first kMaxPackEntries, c1 what
  // the budget has left, c2 nothing.
  const size_t expected = kMaxScannedScriptFiles - 2;
  // The second pass finds the cache saved by the first. Entries taken from it must use up the
  // budget just as read ones do, or the warm list would reach further than the cold one.
  for (const char* pass : {"cold", "warm"}) {
    Catalogue c;
    c.Scan();
    EXPECT_EQ(c.records.size(), expected) << pass;
    EXPECT_EQ(c.newIndex.size(), expected) << pass;
    EXPECT_EQ(c.records.back().path, "script\\c1.dat") << pass;
  }
  // The one-level scan keeps to the same budget without any cache.
  std::vector<CScriptInfo> level;
  ScanDirectory("script\\", level);
  EXPECT_EQ(level.size(), expected);
}

// Paths that are equal once case is folded also keep their scan order: B.txt was scanned before
// b.txt, and dir1\a.txt before dir1\A.txt. The sort therefore has to be stable, which an archive's
// entries depend on, as they all have the same path.
TEST(ScriptRecordSort, PutsEveryRecordInNameOrderAndKeepsTheScanOrderOfEqualPaths) {
  // Scrambled so that the records move in cycles of several lengths; the titles tell equal paths apart.
  const std::vector<std::pair<std::string, std::string>> scanned = {
      {"script\\dir10\\a.txt", "dir10"}, {"script\\p.dat", "p first"}, {"script\\B.txt", "B"},
      {"script\\dir1\\a.txt", "dir1"},   {"script\\_.txt", "_"},       {"script\\p.dat", "p second"},
      {"script\\a.txt", "a"},            {"script\\p.dat", "p third"}, {"script\\c.txt", "c"},
      {"script\\dir1\\A.txt", "dir1 A"}, {"script\\b.txt", "b"}};
  std::vector<CScriptInfo> records;
  for (const auto& [path, title] : scanned) {
    CScriptInfo info;
    info.path = path;
    info.title = title;
    records.push_back(info);
  }
  SortScriptRecords(records);
  std::vector<std::string> titles;
  for (const CScriptInfo& r : records) titles.push_back(r.title);
  // Case is folded and "\\" sorts after "0", so dir10's scripts come before dir1's.
  EXPECT_EQ(titles, (std::vector<std::string>{"_", "a", "B", "b", "c", "dir10", "dir1", "dir1 A", "p first",
                                              "p second", "p third"}));
}

// The link makes script/sub/up lead back to script. A scan that followed it without end would
// never return, and one that followed it even once would list files twice; the count stays at the
// seven of the plain directory.
TEST_F(CatalogueScan, ALinkBackToAParentEndsTheScan) {
  std::filesystem::create_directory_symlink(program_.dir().path() / "script", program_.dir().path() / "script/sub/up");
  Catalogue c;
  c.Scan();
  EXPECT_EQ(c.records.size(), 7u);
}

// An entry with every number set. The two halves of the time differ, so swapping them would show
// in the bytes, and packEntry is filled only for an entry that lies in an archive.
ScriptIndexEntry Entry(const std::string& path, const std::string& title, int32_t inPack = 0) {
  ScriptIndexEntry e;
  e.fileTimeLow = 0x01020304;
  e.fileTimeHigh = 0x05060708;
  e.type = 2;
  e.scriptVersion = 2;
  e.inPack = inPack;
  e.path = path;
  e.packEntry = inPack ? "e.txt" : "";
  e.title = title;
  e.bgm = "bgm\\bgm.wav";
  return e;
}

// The number as four bytes in a string, so that expected files can be put together with "+".
std::string U32(uint32_t v) {
  std::vector<uint8_t> out;
  PutU32(&out, v);
  return std::string(out.begin(), out.end());
}

TEST(ScriptIndexFile, RoundTripsAgainstGoldenBytes) {
  const std::vector<ScriptIndexEntry> entries = {Entry("script\\a.txt", "T")};
  // After the 17-byte magic and the count come five numbers for each entry: time low, time high,
  // type, version and in-pack flag. Then follow the strings, each behind its length and without a
  // terminator: 12 for the path, 0 for the empty packEntry, 1 for "T".
  std::string golden = "SCRIPT_INDEX_v005" + U32(1) + U32(0x01020304) + U32(0x05060708) + U32(2) + U32(2) + U32(0);
  golden += U32(12) + "script\\a.txt" + U32(0) + U32(1) + "T" + U32(0) + U32(0) + U32(11) + "bgm\\bgm.wav" + U32(0) +
            U32(0);
  EXPECT_EQ(SerializeScriptIndex(entries), golden);
  // Bytes after the counted entries must not make the file invalid; the test that marks the cache
  // file relies on this.
  std::optional<std::vector<ScriptIndexEntry>> back = ParseScriptIndex(golden + "trailing bytes are ignored");
  ASSERT_TRUE(back);
  ASSERT_EQ(back->size(), 1u);
  EXPECT_EQ(SerializeScriptIndex(*back), golden);
}

// Damage anywhere discards the whole file: even when only the last byte is missing and the first
// entry is intact, nothing of it is used.
TEST(ScriptIndexFile, ADamagedFileGivesNoOldIndexAndIsRewrittenWhole) {
  const std::string good = SerializeScriptIndex({Entry("script\\a.txt", "T"), Entry("script\\p.dat", "P", 1)});
  // 17 bytes of magic and 4 of count. From here the type is at +8, the in-pack flag at +16, the
  // path's length at +20 and its text at +24, which the offsets below use.
  const size_t firstEntry = 21;
  std::vector<std::pair<std::string, std::string>> damaged = {
      {"bad magic", "SCRIPT_INDEX_v004" + good.substr(17)},
      {"count beyond the file", good.substr(0, 17) + U32(3) + good.substr(21)},
      {"length above 65535", good.substr(0, firstEntry + 20) + U32(65536) + good.substr(firstEntry + 24)},
      {"length past the end", good.substr(0, firstEntry + 20) + U32(1000) + good.substr(firstEntry + 24)},
      {"type 3", good.substr(0, firstEntry + 8) + U32(3) + good.substr(firstEntry + 12)},
      {"in-pack flag 2", good.substr(0, firstEntry + 16) + U32(2) + good.substr(firstEntry + 20)},
  };
  // Cut inside every field of the first entry and inside the count.
  for (size_t cut : {size_t{19}, firstEntry + 2, firstEntry + 6, firstEntry + 10, firstEntry + 14, firstEntry + 18,
                     firstEntry + 22, firstEntry + 28, good.size() - 1}) {
    // The last cut removes a single byte from the end of the second entry, so the parser must
    // check lengths up to the very end.
    damaged.push_back({"cut at " + std::to_string(cut), good.substr(0, cut)});
  }
  for (const auto& [name, bytes] : damaged) {
    testsupport::ProgramDirectory program;
    program.dir().Write("script_index.dat", bytes);
    WriteAt(program.dir(), "script/a.txt", Script("Fresh"), 1000000000);
    // The steps of Scan are done one by one here, to check what Load returned and left behind
    // before the scan goes on.
    Catalogue c;
    c.records.clear();
    EXPECT_EQ(c.lists.Load(), 0) << name;
    EXPECT_TRUE(c.oldIndex.empty()) << name;
    ScanScripts("script\\", c.lists, c.records);
    c.lists.Save();
    std::optional<std::vector<ScriptIndexEntry>> written =
        ParseScriptIndex(testsupport::ReadFileBytes(program.dir().path() / "script_index.dat"));
    ASSERT_TRUE(written) << name;
    // Only a.txt exists on disk, so the damaged file's p.dat entry must not reappear in the new
    // one.
    ASSERT_EQ(written->size(), 1u) << name;
    EXPECT_EQ((*written)[0].title, "Fresh") << name;
  }
}

}  // namespace
