// Loads found by the file a name resolves to: spellings of one image share one decoded texture
// (on disk and in a pack), each under its own name; a shot-data file is read and parsed once; a
// load's file-system work is charged to the running entry, so a loop of missing loads meets the
// budget.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/file/file_key.h"
#include "framework/file/load_work.h"
#include "framework/file/pack_writer.h"
#include "framework/graphics/sprite_list.h"
#include "framework/graphics/texture_manager.h"
#include "platform/file_work.h"
#include "platform/image/bmp_writer.h"
#include "script/run_budget.h"
#include "stg/shot/shot_data_reader.h"
#include "tests/support/headless_graphics.h"
#include "tests/support/program_directory.h"

namespace {

std::vector<unsigned char> Bmp(uint32_t colour) {
  const std::vector<uint32_t> argb(4 * 4, colour);
  const std::vector<uint8_t> bmp = platform::EncodeBmp24(4, 4, argb.data());
  return {bmp.begin(), bmp.end()};
}

class FileKeyedLoadsTest : public testsupport::HeadlessGraphicsSuite {
 protected:
  void SetUp() override {
    ASSERT_NE(graphics_, nullptr) << "no headless device";
    textures_ = std::make_unique<CTextureManager>(graphics_, 0);
    LoadWorkScope::SetPayer(script::run_budget::charge_load);
  }
  void TearDown() override {
    LoadWorkScope::SetPayer(nullptr);
    textures_.reset();
    script::run_budget::set_full_for_testing(0);
  }

  testsupport::ProgramDirectory program_;
  std::unique_ptr<CTextureManager> textures_;
};

TEST_F(FileKeyedLoadsTest, SpellingsOfOneImageShareOneTextureEachUnderItsOwnName) {
  program_.dir().Write("img/Pic.bmp", Bmp(0xFF20C040));
  program_.dir().Write("img/other.bmp", Bmp(0xFF2040C0));
  std::vector<uint8_t> pack;
  std::string error;
  const std::vector<unsigned char> packed = Bmp(0xFFC02040);
  ASSERT_TRUE(BuildPackArchive({{"Packed.bmp", std::vector<uint8_t>(packed.begin(), packed.end())}}, &pack, &error))
      << error;
  program_.dir().Write("data.pak", std::vector<unsigned char>(pack.begin(), pack.end()));
  program_.app().AddPackFile("data.pak");

  struct Case {
    const char* what;
    std::vector<std::string> spellings;  // all of one file
  };
  const Case cases[] = {
      {"disk file, case and dots", {"img/Pic.bmp", "IMG\\pic.BMP", "img/./sub/../PIC.bmp"}},
      {"pack entry, any directory", {"Packed.bmp", "x\\PACKED.BMP", "y/packed.bmp"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FileKeyOf(c.spellings[0]), FileKeyOf(c.spellings[1]));
    EXPECT_NE(FileKeyOf(c.spellings[0]), "");
    EXPECT_NE(FileKeyOf(c.spellings[0]), FileKeyOf("img/other.bmp"));
    for (const std::string& name : c.spellings) ASSERT_EQ(textures_->LoadTexture(name, 0xFF000000, 21), 1) << name;
    // A name already listed is refused as before.
    EXPECT_EQ(textures_->LoadTexture(c.spellings[1], 0xFF000000, 21), 0);
    const CTexture* first = textures_->FindTexture(c.spellings[0]);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->GetDeviceTexture(), nullptr);
    for (const std::string& name : c.spellings) {
      const CTexture* texture = textures_->FindTexture(name);
      ASSERT_NE(texture, nullptr) << name;
      EXPECT_EQ(texture->GetName(), name);
      EXPECT_EQ(texture->GetDeviceTexture(), first->GetDeviceTexture()) << name << " decoded again";
      EXPECT_EQ(texture->GetWidth(), 4);
    }
    // Deleting the first spelling leaves the others showing the image; after the last, a new load
    // decodes it afresh.
    EXPECT_EQ(textures_->DeleteTexture(c.spellings[0]), 1);
    EXPECT_EQ(textures_->FindTexture(c.spellings[1])->GetWidth(), 4);
    EXPECT_NE(textures_->FindTexture(c.spellings[2])->GetDeviceTexture(), nullptr);
    for (size_t i = 1; i < c.spellings.size(); ++i) EXPECT_EQ(textures_->DeleteTexture(c.spellings[i]), 1);
    ASSERT_EQ(textures_->LoadTexture(c.spellings[1], 0xFF000000, 21), 1);
    EXPECT_NE(textures_->FindTexture(c.spellings[1])->GetDeviceTexture(), nullptr);
    EXPECT_EQ(textures_->DeleteTexture(c.spellings[1]), 1);
  }
  // The other picture, and one colour key apart, stay images of their own.
  ASSERT_EQ(textures_->LoadTexture("img/Pic.bmp", 0xFF000000, 21), 1);
  ASSERT_EQ(textures_->LoadTexture("img/other.bmp", 0xFF000000, 21), 1);
  ASSERT_EQ(textures_->LoadTexture("img/PIC.bmp", 0, 21), 1);
  EXPECT_NE(textures_->FindTexture("img/Pic.bmp")->GetDeviceTexture(),
            textures_->FindTexture("img/other.bmp")->GetDeviceTexture());
  EXPECT_NE(textures_->FindTexture("img/Pic.bmp")->GetDeviceTexture(),
            textures_->FindTexture("img/PIC.bmp")->GetDeviceTexture());
}

TEST_F(FileKeyedLoadsTest, AShotDataFileIsReadAndParsedOnceUnderAnySpellingAndIntoEitherTable) {
  program_.dir().Write("script/shot.txt", "#UserShotData\nShotData { id = 3 rect = (0, 0, 8, 8) alpha = 9 }\n");
  ShotDataFiles cache;
  ShotDataTable user{}, player{};
  ASSERT_TRUE(LoadShotDataFile("script\\shot.txt", user, {}, &cache));
  EXPECT_EQ(user[3].alpha, 9);
  // Changed on disk: what was read stays, and nothing of the file is read again.
  program_.dir().Write("script/shot.txt", "#UserShotData\nShotData { id = 3 alpha = 77 }\n");
  const uint64_t bytesBefore = platform::ThisThreadFileWork().bytes;
  for (const char* spelling : {"SCRIPT\\Shot.txt", "script/./shot.TXT", "script\\shot.txt"}) {
    ShotDataTable table{};
    ASSERT_TRUE(LoadShotDataFile(spelling, table, {}, &cache)) << spelling;
    EXPECT_EQ(table[3].alpha, 9) << spelling;
    EXPECT_EQ(table[3].rect, (SourceRect{0, 0, 8, 8}));
  }
  ASSERT_TRUE(LoadShotDataFile("Script\\SHOT.txt", player, {}, &cache));
  EXPECT_EQ(player[3].alpha, 9);
  EXPECT_EQ(platform::ThisThreadFileWork().bytes, bytesBefore) << "read again";
  EXPECT_EQ(cache.Size(), 1u);
  // Without the cache (or with another one) the file is read as it is now.
  ShotDataTable fresh{};
  ASSERT_TRUE(LoadShotDataFile("script\\shot.txt", fresh, {}));
  EXPECT_EQ(fresh[3].alpha, 77);
  // A missing file is missing under every spelling, and its error box rule is untouched.
  EXPECT_FALSE(LoadShotDataFile("script\\none.txt", fresh, {}, &cache));
  EXPECT_EQ(cache.Size(), 1u);
  EXPECT_TRUE(program_.boxes().empty());
}

TEST_F(FileKeyedLoadsTest, LoadsOfMissingFilesAreChargedUntilTheEntrysBudgetIsSpent) {
  // A folder of many names: a name that matches none exactly makes every load read it whole.
  for (int i = 0; i < 200; ++i) program_.dir().Write("img/f" + std::to_string(i) + ".txt", "x");
  // Outside every entry nothing is charged, however many loads are made.
  for (int i = 0; i < 100; ++i) ASSERT_EQ(textures_->LoadTexture("img/missing.png", 0xFF000000, 21), 0);
  EXPECT_FALSE(script::run_budget::spent());

  struct Case {
    const char* what;
    std::string name;
    int atMost;  // loads before the budget of a full entry is spent
  };
  const Case cases[] = {
      {"missing file in a large folder", "img/missing.png", 20'000},
      // A path looked up, the archives' kept directories asked.
      {"missing folder", "nowhere/missing.png", 160'000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    script::run_budget::entry entry;
    int loads = 0;
    while (!script::run_budget::spent() && loads < c.atMost) {
      EXPECT_EQ(textures_->LoadTexture(c.name, 0xFF000000, 21), 0);
      ++loads;
    }
    EXPECT_TRUE(script::run_budget::spent()) << "still running after " << loads << " loads";
    EXPECT_GT(loads, 10) << "a load costs a few lookups, not the budget";
  }

  // A found file is charged too: its lookups and its bytes.
  program_.dir().Write("img/Real.bmp", Bmp(0xFF20C040));
  script::run_budget::set_full_for_testing(1'000'000);
  {
    script::run_budget::entry entry;
    ASSERT_EQ(textures_->LoadTexture("IMG/real.bmp", 0xFF000000, 21), 1);
    EXPECT_LT(script::run_budget::left(), 1'000'000u - script::run_budget::kPerLookup);
  }
}

}  // namespace
