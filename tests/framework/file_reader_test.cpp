/*
 * Checks where a file reader finds its bytes and what it refuses. Each test builds a temporary
 * directory with loose files and archives, loads a path and compares the text and the archive it
 * came from. Some tests pass the directory and archive list to Load directly, while others rely on
 * a registered application to supply them. Further tests bound the memory used and the bytes read,
 * so a correct result obtained wastefully also fails.
 */
#include "framework/file/file_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <list>
#include <string>
#include <vector>

#include "framework/app/game_app_base.h"
#include "framework/file/pack_writer.h"
#include "framework/file/parsed_file_limit.h"
#include "platform/native_file.h"
#include "platform/program_directory.h"
#include "tests/support/program_directory.h"
#include "tests/support/peak_memory.h"
#include "tests/support/read_call_count.h"
#include "tests/support/sparse_files.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::TempDir;
using Bytes = std::vector<uint8_t>;

Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }

// ASSERT_TRUE returns only from this helper, so after a failed build the calling test carries on
// without the archive.
void WritePack(const TempDir& dir, const std::string& name, const std::vector<PackWriterEntry>& entries) {
  Bytes image;
  std::string error;
  ASSERT_TRUE(BuildPackArchive(entries, &image, &error)) << error;
  dir.Write(name, image);
}

// Takes the length from the reader rather than from a terminator, so zero bytes in the data are
// kept.
std::string Text(const CFileReader& r) {
  return std::string(reinterpret_cast<const char*>(r.GetData()), r.GetSize());
}

TEST(FileReader, DiskFirstThenPacksInRegistrationOrder) {
  TempDir dir;
  const std::string app = dir.internal();
  WritePack(dir, "first.dat", {{"shared.txt", B("from first"), true}, {"only1.txt", B("one"), false}});
  // The same name in other letter case sits in both archives with different text, so the result
  // shows which archive was asked first.
  WritePack(dir, "second.dat", {{"SHARED.TXT", B("from second"), false}, {"only2.txt", B("two"), true}});
  dir.Write("script/loose.txt", "on disk");
  dir.Write("script/only1.txt", "disk wins");
  dir.Write("empty.txt", "");
  // The first name has no file behind it, and the lookup has to pass over it to reach the others.
  const std::list<std::string> packs = {"missing.dat", "first.dat", "second.dat"};

  CFileReader r;
  ASSERT_EQ(r.Load(app + "script\\loose.txt", app, packs), 1);
  EXPECT_EQ(Text(r), "on disk");
  EXPECT_EQ(r.IsFromPack(), 0);
  EXPECT_EQ(r.GetPackPath(), "");
  EXPECT_EQ(r.GetCursor(), r.GetData());
  EXPECT_EQ(r.GetEnd(), r.GetData() + r.GetSize());

  CFileReader disk;
  ASSERT_EQ(disk.Load(app + "script\\only1.txt", app, packs), 1);
  EXPECT_EQ(Text(disk), "disk wins");
  EXPECT_EQ(disk.IsFromPack(), 0);

  // Archive lookups go by the file name alone, ignoring directory and letter case:
  // nowhere\Shared.txt matches the entry shared.txt in first.dat. The bare only1.txt also comes
  // from the archive, because the loose copy lies under script.
  struct Case {
    std::string path;
    std::string text;
    std::string pack;
  } cases[] = {
      {app + "nowhere\\Shared.txt", "from first", "first.dat"},
      {"img\\only2.TXT", "two", "second.dat"},
      {"only1.txt", "one", "first.dat"},
  };
  for (const Case& c : cases) {
    CFileReader p;
    ASSERT_EQ(p.Load(c.path, app, packs), 1) << c.path;
    EXPECT_EQ(Text(p), c.text);
    EXPECT_EQ(p.IsFromPack(), 1);
    EXPECT_EQ(p.GetPackPath(), app + c.pack);
  }

  CFileReader none;
  EXPECT_EQ(none.Load(app + "absent.txt", app, packs), 0);
  EXPECT_EQ(none.GetData(), nullptr);

  CFileReader empty;
  // An empty file counts as loaded, so the return value and not the size tells it from a missing
  // one.
  ASSERT_EQ(empty.Load(app + "empty.txt", app, packs), 1);
  EXPECT_EQ(empty.GetSize(), 0u);
}

TEST(FileReader, DamagedEntryMovesOnToTheNextArchive) {
  TempDir dir;
  const std::string app = dir.internal();
  Bytes broken = CompressPackEntry(B(std::string(3000, 'z')));
  // Dropping the last four bytes leaves a stream that starts correctly and fails only near its
  // end, after inflating has begun.
  broken.resize(broken.size() - 4);
  {
    // The writer never stores a broken stream: put it in place of a raw entry of the same length.
    Bytes image;
    std::string error;
    ASSERT_TRUE(BuildPackArchive({{"x.txt", Bytes(broken.size(), 'x'), false}}, &image, &error));
    // With a single entry its data are the last bytes of the image, so this overwrites them and
    // leaves the directory, with its matching length, untouched.
    std::copy(broken.begin(), broken.end(), image.end() - static_cast<std::ptrdiff_t>(broken.size()));
    dir.Write("bad.dat", image);
  }
  WritePack(dir, "good.dat", {{"x.txt", B("intact"), true}});
  CFileReader r;
  ASSERT_EQ(r.Load("x.txt", app, {"bad.dat", "good.dat"}), 1);
  EXPECT_EQ(Text(r), "intact");
  EXPECT_EQ(r.GetPackPath(), app + "good.dat");
}

TEST(FileReader, ACompressedEntryIsInflatedOnceAndNotCopied) {
  // The largest entry the reader takes, of zeros, stored in about 16 KiB. Inflating into a vector and
  // copying it twice more took three times the entry's size; inflating into the buffer that is handed
  // on takes it once.
  TempDir dir;
  constexpr uint32_t kSize = kMaxParsedFileSize;
  WritePack(dir, "z.dat", {{"zeros.bin", Bytes(kSize, 0), true}});
  CFileReader r;
  const int64_t growthKb = testsupport::PeakMemoryGrowthKb([&] { r.Load("zeros.bin", dir.internal(), {"z.dat"}); });
  ASSERT_GE(growthKb, 0);
  // The limit is one and a half times the entry's size in KiB, which leaves room for one full
  // buffer and some overhead but not for a second copy.
  EXPECT_LT(growthKb, int64_t{kSize} / 1024 * 3 / 2);
  // Loaded again outside the measurement, because the measured call's return value is dropped.
  ASSERT_EQ(r.Load("zeros.bin", dir.internal(), {"z.dat"}), 1);
  EXPECT_EQ(r.GetSize(), kSize);
  EXPECT_EQ(r.GetData()[kSize - 1], 0);
}

TEST(FileReader, AFileLargerThanTheParseLimitIsNotRead) {
  // Each file begins with a script and is as large as it says: read whole, it would load.
  TempDir dir;
  const std::string app = dir.internal();
  testsupport::WriteSparseFile(dir.path() / "at.txt", "head", kMaxParsedFileSize);
  testsupport::WriteSparseFile(dir.path() / "over.txt", "head", uint64_t{kMaxParsedFileSize} + 1);
  testsupport::WriteSparsePack(dir.path() / "at.dat", "packed.txt", "head", kMaxParsedFileSize);
  testsupport::WriteSparsePack(dir.path() / "over.dat", "packed.txt", "head", kMaxParsedFileSize + 1);
  struct Case {
    std::string path;
    std::list<std::string> packs;
    int loaded;
  };
  // The limit itself is allowed: a file of exactly kMaxParsedFileSize bytes loads, and one byte
  // more is refused, both on disk and in an archive.
  const Case cases[] = {
      {app + "at.txt", {}, 1},
      {app + "over.txt", {"at.dat"}, 0},  // a file on disk it cannot read hides the archives, as ever
      {"packed.txt", {"at.dat"}, 1},
      {"packed.txt", {"over.dat"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + (c.packs.empty() ? std::string() : " in " + c.packs.front()));
    CFileReader r;
    const uint64_t before = testsupport::ReadByteCount();
    ASSERT_EQ(r.Load(c.path, app, c.packs), c.loaded);
    if (c.loaded) {
      EXPECT_EQ(r.GetSize(), kMaxParsedFileSize);
      // The explicit length of 5 keeps the NUL after the text, which a plain literal would lose,
      // so the check reaches one byte into the filler.
      EXPECT_EQ(Text(r).substr(0, 5), std::string("head\0", 5));
    } else {
      // Less than 1 MiB may be read for a refused file, so the refusal has to come from its stated
      // size and not after reading it through.
      EXPECT_LT(testsupport::ReadByteCount() - before, uint64_t{1} << 20);
      EXPECT_EQ(r.GetData(), nullptr);
    }
  }
}

TEST(FileReader, CursorStaysInsideTheData) {
  TempDir dir;
  dir.Write("c.txt", "abcdef");
  CFileReader r;
  ASSERT_EQ(r.Load(dir.internal() + "c.txt", dir.internal(), {}), 1);
  r.SetCursor(r.GetData() + 2);
  EXPECT_EQ(*r.GetCursor(), 'c');
  // Position 100 lies past the six bytes of the file, and the cursor is held at the end.
  r.SetCursor(r.GetData() + 100);
  EXPECT_EQ(r.GetCursor(), r.GetEnd());
}

TEST(FileReader, WithoutAnApplicationRelativePathsUseTheProgramDirectory) {
  TempDir dir;
  dir.Write("script/s.txt", "rel");
  platform::SetApplicationDirectory(dir.internal());
  CFileReader r;
  int ok = r.Load("SCRIPT\\s.txt");
  // Reset before the assertion, which would otherwise leave the function early and pass this
  // directory on to later tests.
  platform::SetApplicationDirectory("");
  ASSERT_EQ(ok, 1);
  EXPECT_EQ(Text(r), "rel");
}

}  // namespace

namespace {

TEST(FileReader, UsesTheApplicationsRegisteredPacks) {
  TempDir dir;
  WritePack(dir, "sorvan.dat", {{"builtin.png", B("built in"), true}});
  WritePack(dir, "later.dat", {{"extra.txt", B("extra"), false}});
  platform::SetApplicationDirectory(dir.internal());
  {
    // The inner scope destroys the application before the program directory is reset below. While
    // it lives, Load without a directory or list takes both from it.
    CGameAppBase app;
    app.Init(nullptr);
    app.AddPackFile("sorvan.dat");
    app.AddPackFile("later.dat");
    CFileReader r;
    ASSERT_EQ(r.Load("img\\BuiltIn.png"), 1);
    EXPECT_EQ(Text(r), "built in");
    EXPECT_EQ(r.GetPackPath(), dir.internal() + "sorvan.dat");
    app.RemovePackFile("later.dat");
    // The archive is still on disk, so only its removal from the application's list makes this
    // load fail.
    EXPECT_EQ(r.Load("extra.txt"), 0);
  }
  platform::SetApplicationDirectory("");
}

}  // namespace

namespace {

TEST(FileReader, PathsFromOutsideThatLeaveTheProgramDirectoryAreNotLookedFor) {
  testsupport::ProgramDirectory program("game");
  const TempDir& dir = program.dir();
  dir.Write("script/in.txt", "inside");
  WritePack(dir, "data.pak", {{"packed.txt", B("packed"), false}});
  program.app().AddPackFile("data.pak");
  const std::filesystem::path top = dir.path().parent_path();
  // This file really exists next to the program directory, so a load that finds nothing was
  // refused for its path. The Engine cases confirm it by reading the same file.
  std::ofstream(top / "beside.txt") << "beside";
  const std::string besideAbsolute = platform::InternalDirectoryForm(top.string()) + "beside.txt";
  struct Case {
    std::string path;
    PathOrigin origin;
    const char* text;  // null: not found
  } cases[] = {
      {"script\\in.txt", PathOrigin::Outside, "inside"},
      {dir.internal() + "script\\in.txt", PathOrigin::Outside, "inside"},
      {"script\\packed.txt", PathOrigin::Outside, "packed"},
      {"..\\beside.txt", PathOrigin::Outside, nullptr},
      {"script\\..\\..\\beside.txt", PathOrigin::Outside, nullptr},
      {besideAbsolute, PathOrigin::Outside, nullptr},
      {"..\\packed.txt", PathOrigin::Outside, nullptr},  // not in the packs either
      {besideAbsolute, PathOrigin::Engine, "beside"},
      {"..\\packed.txt", PathOrigin::Engine, "packed"},
  };
  // The refusal comes before the archives are searched: ..\packed.txt would match packed.txt by
  // name, as it does for Engine, yet finds nothing when it comes from Outside.
  for (const Case& c : cases) {
    CFileReader r;
    ASSERT_EQ(r.Load(c.path, c.origin), c.text ? 1 : 0) << c.path;
    if (c.text) EXPECT_EQ(Text(r), c.text) << c.path;
  }
}

}  // namespace

namespace {

TEST(FileReader, ALookupInRegisteredArchivesReadsOnlyTheEntry) {
  // Archives of 200 and 3,000 entries registered: a lookup of the last entry of the larger reads that
  // entry and nothing of either directory, and one of a missing name reads nothing at all.
  testsupport::ProgramDirectory program;
  for (int n : {200, 3000}) {
    std::vector<PackWriterEntry> entries;
    // The archive size is part of each name, so e3000_2999.txt exists only in the larger archive
    // and is its last entry.
    for (int i = 0; i < n; ++i) entries.push_back({"e" + std::to_string(n) + "_" + std::to_string(i) + ".txt", B("entry"), false});
    WritePack(program.dir(), "p" + std::to_string(n) + ".dat", entries);
    program.app().AddPackFile("p" + std::to_string(n) + ".dat");
  }
  struct Case {
    const char* path;
    int loaded;
    // Five is the length of the stored text "entry", so there is no allowance for reading any part
    // of a directory.
    uint64_t mostBytes;
  } cases[] = {
      {"script\\e3000_2999.txt", 1, 5},
      {"script\\E200_0.TXT", 1, 5},
      {"script\\missing.txt", 0, 0},
  };
  for (const Case& c : cases) {
    CFileReader r;
    int loaded = 0;
    // The result leaves the measured call through a variable, which keeps the check on it outside
    // the count.
    EXPECT_LE(testsupport::ReadBytesOf([&] { loaded = r.Load(c.path); }), c.mostBytes) << c.path;
    EXPECT_EQ(loaded, c.loaded) << c.path;
  }
}

TEST(FileReader, AnArchiveChangedSinceItsRegistrationIsReadAsItIsNow) {
  testsupport::ProgramDirectory program;
  WritePack(program.dir(), "p.dat", {{"a.txt", B("first"), false}});
  program.app().AddPackFile("p.dat");
  // The padding entry comes first and a.txt is now longer and compressed, so a position and size
  // remembered from registration would no longer fit. The load has to notice that the archive
  // changed and use its new directory.
  WritePack(program.dir(), "p.dat", {{"padding.txt", B("padding"), false}, {"a.txt", B("rewritten"), true}});
  CFileReader r;
  ASSERT_EQ(r.Load("a.txt"), 1);
  EXPECT_EQ(Text(r), "rewritten");
}

}  // namespace
