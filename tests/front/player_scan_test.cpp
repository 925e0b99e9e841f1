// The player-script scan: files and archive entries that carry the player marker in either spelling,
// below player\ and its sub-directories but not the media directories.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/front/archive_fixture.h"
#include "front/player_script_scan.h"
#include "tests/support/program_directory.h"
#include "tests/support/sparse_files.h"

namespace {

using fronttest::ArchiveBytes;

TEST(PlayerScan, FindsPlayerScriptsInFilesAndArchivesInEitherSpelling) {
  testsupport::ProgramDirectory program;
  const auto& d = program.dir();
  d.Write("player/a.txt", "#Sorvane[Player]\n#Menu[A]\n");
  d.Write("player/cjk.txt", "#\xCB\xF7\xCD\xDF\xC4\xF9[Player]\n#Menu[C]\n");
  d.Write("player/nohash.txt", "// Sorvane[Player] without its hash\n");
  d.Write("player/stage.txt", "#Sorvane[Stage]\nscript_stage_main {}\n");
  d.Write("player/tiny.txt", "Sorvane[");
  d.Write("player/sub/deep.txt", "#Sorvane[Player]\n");
  d.Write("player/Img/hidden.txt", "#Sorvane[Player]\n");
  d.Write("player/x.dat", ArchiveBytes({{"a.txt", "#Sorvane[Player]\n"},
                                   {"b.txt", "#\xCB\xF7\xCD\xDF\xC4\xF9[Player]\n"},
                                   {"s.txt", "#Sorvane[Stage]\n"}}));
  std::vector<std::string> list;
  ScanPlayerScripts("player\\", list);
  EXPECT_EQ(list, (std::vector<std::string>{"player\\a.txt", "player\\cjk.txt", "player\\nohash.txt",
                                            "player\\sub\\deep.txt", "player\\x.dat-a.txt;b.txt;"}));
}

TEST(PlayerScan, StopsAtItsLimitsOfPlayersFoundAndFilesLookedAt) {
  struct Case {
    size_t players, others;  // files written: those without the marker first by name, then the players
    size_t found;
  };
  const Case cases[] = {
      {kMaxFoundPlayerScripts, 0, kMaxFoundPlayerScripts},       // at the limit: all of them
      {kMaxFoundPlayerScripts + 40, 0, kMaxFoundPlayerScripts},  // past it: the first ones
      {10, kMaxScannedPlayerFiles - 5, 5},  // the players after the first files looked at are not
  };
  for (const Case& c : cases) {
    testsupport::ProgramDirectory program;
    char name[32];
    for (size_t i = 0; i < c.players; ++i) {
      std::snprintf(name, sizeof name, "player/b%05zu.txt", i);
      program.dir().Write(name, "#Sorvane[Player]\n");
    }
    for (size_t i = 0; i < c.others; ++i) {
      std::snprintf(name, sizeof name, "player/a%05zu.txt", i);
      program.dir().Write(name, "no marker here\n");
    }
    std::vector<PlayerScriptEntry> found;
    ScanPlayerScriptEntries("player\\", found);
    ASSERT_EQ(found.size(), c.found) << c.players << " + " << c.others;
    EXPECT_EQ(found.front().path, "player\\b00000.txt");
  }
  // The entries of an archive count as files looked at (the archive itself as one more).
  testsupport::ProgramDirectory program;
  std::vector<std::pair<std::string, std::string>> entries;
  for (size_t i = 0; i < kMaxScannedPlayerFiles + 10; ++i)
    entries.push_back({"e" + std::to_string(i), "#Sorvane[Player]\n"});
  program.dir().Write("player/x.dat", ArchiveBytes(entries));
  std::vector<PlayerScriptEntry> found;
  ScanPlayerScriptEntries("player\\", found);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].packEntries.size(), kMaxScannedPlayerFiles - 1);
}

TEST(PlayerScan, StopsBeforeReadingMoreThanItsBytes) {
  // Files are read whole: four of the largest fit the bytes, the fifth does not, and nothing after it
  // is looked at.
  constexpr uint64_t kLargest = uint64_t{16} << 20;
  static_assert(4 * kLargest == kMaxScannedPlayerBytes);
  testsupport::ProgramDirectory program;
  program.dir().Write("player/c.txt", "#Sorvane[Player]\n");
  for (int i = 0; i < 5; ++i)
    testsupport::WriteSparseFile(program.dir().path() / "player" / ("b" + std::to_string(i) + ".txt"), "#Sorvane[Player]\n",
                                 kLargest);
  std::vector<std::string> list;
  ScanPlayerScripts("player\\", list);
  EXPECT_EQ(list, (std::vector<std::string>{"player\\b0.txt", "player\\b1.txt", "player\\b2.txt", "player\\b3.txt"}));
}

}  // namespace
