// The staging folder holds exactly the catalogued entries (they become the pack's bare names), and
// the generator makes the same bytes every time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <set>
#include <string>

#include "tests/assets/asset_files.h"
#include "tests/support/temp_dir.h"

namespace assettest {
namespace {

// Checks a folder of generated assets against a fixed catalogue and checks the generator that
// fills it. The catalogue is compared as a set with both the folder's own listing and its real
// contents, so a missing or extra name fails either way. The other two tests run the generator as
// a separate process on a temporary folder, one comparing bytes with the staged files and one
// planting a leftover first. An added or removed asset means changing this table and both counts
// of 50.
const char* const kEntries[] = {
    "Shot.png", "Item.png", "Font.png", "System.png", "Effect.png", "STG_Frame.png", "MagicCircle.png",
    "PowerOfAurelith.png", "Bomb1A.png", "Bomb1B1.png", "Bomb1B2.png", "Bomb2A.png", "Bomb2B.png",
    "STG_Player01.png", "STG_Player11.png", "CutIn_PlayerChar01.png", "CutIn_PlayerChar11.png",
    "Select_Player01.png", "Select_Player11.png", "STG_Warden.png", "CutIn_Warden.png", "Title.png", "Menu01.png", "BackGroundDefault01.png",
    "BackGroundDefault02.png", "SystemText.png", "EnemyChar.png", "BackGround_Default_01.x",
    "BackGround_IceMountain.x", "BackGround_Default_Pool.png", "BackGround_IceMountain.png",
    "sePlayerShot01.wav", "sePlayerSpellCard.wav", "sePlayerCollision.wav", "seBomb_SeranA.wav",
    "seBomb_SeranB.wav", "seBomb_TovelaA.wav", "seBomb_TovelaA_Star.wav", "seBomb_TovelaB.wav",
    "seEnemyExplode01.wav", "seExplode01.wav", "seGraze.wav", "se1UP.wav", "seScore.wav", "seUseSpellCard.wav",
    "seGetSpellCardBonus.wav", "seAurelith1.wav", "seAurelith2.wav", "bgm.wav", "stage0.txt",
};

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Splits the listing at newlines and skips blank lines. A carriage return would stay in the name
// and break the comparison with the catalogue.
std::set<std::string> ListedNames() {
  std::vector<uint8_t> b = ReadBytes(StagingDir() / "files.txt");
  std::set<std::string> names;
  std::string line;
  for (uint8_t c : b) {
    if (c == '\n') {
      if (!line.empty()) {
        EXPECT_TRUE(names.insert(line).second) << "listed twice: " << line;
      }
      line.clear();
    } else {
      line += static_cast<char>(c);
    }
  }
  // Text still held here means the last line had no newline, and that name was never added to the
  // set.
  EXPECT_TRUE(line.empty());
  return names;
}

TEST(Manifest, ExactlyTheCataloguedEntries) {
  std::set<std::string> expected(std::begin(kEntries), std::end(kEntries));
  // The set merges repeats, so a name entered twice in the table would give 49 here.
  ASSERT_EQ(expected.size(), 50u);
  std::set<std::string> lowered;
  // Names that differ only in case would be one file on a case-insensitive file system.
  for (const std::string& n : expected) EXPECT_TRUE(lowered.insert(Lower(n)).second) << "case clash: " << n;

  EXPECT_EQ(ListedNames(), expected);
  std::set<std::string> on_disk;
  // The listing sits in the folder it describes but is not an entry, so it is left out.
  for (const auto& e : std::filesystem::directory_iterator(StagingDir()))
    if (e.path().filename() != "files.txt") on_disk.insert(e.path().filename().string());
  EXPECT_EQ(on_disk, expected);
  for (const std::string& n : expected) {
    EXPECT_EQ(n.find_first_of("/\\"), std::string::npos) << n;  // bare names only
    EXPECT_LE(n.size(), 255u);
  }
}

TEST(Manifest, GeneratorIsDeterministic) {
  testsupport::TempDir dir;
  std::string cmd = "\"" + GeneratorPath().string() + "\" \"" + dir.path().string() + "\"";
  // Stops here on a failed run, since there would be no complete output to compare.
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  int compared = 0;
  for (const char* n : kEntries) {
    EXPECT_EQ(ReadBytes(dir.path() / n), ReadBytes(StagingDir() / n)) << n;
    ++compared;
  }
  EXPECT_EQ(compared, 50);
}

TEST(Manifest, StaleFilesLeaveTheStagingFolder) {
  // A file left from an earlier generation must not reach the pack.
  testsupport::TempDir dir;
  // This name is not in the catalogue, so the generator has to remove it while still writing the
  // real entries.
  dir.Write("readme.txt", "left over");
  std::string cmd = "\"" + GeneratorPath().string() + "\" \"" + dir.path().string() + "\"";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "readme.txt"));
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "Shot.png"));
}

}  // namespace
}  // namespace assettest
