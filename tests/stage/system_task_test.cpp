// The system task and the system sounds: slow-down, the score board's digits, the frame-rate
// corner, the "Option" record, the player list, the images it owns, and the sound table.
#include "front/system_task.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "framework/file/pack_writer.h"
#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/texture_manager.h"
#include "front/game_task_manager.h"
#include "front/system_sound.h"
#include "tests/stage/app_fixtures.h"

namespace {

using stagetest::ConfigDat;
using testsupport::HeadlessDriver;

// IsSlowFrame is called once per simulated frame and answers true when that frame's logic is to be
// skipped.
TEST(SystemTaskTest, SlowDownRunsLogicOnOneFrameInLevelPlusOne) {
  struct Case {
    int32_t player, enemy;
    std::vector<bool> skipped;  // IsSlowFrame over the first frames
  };
  // Level n skips n frames and then lets one through, so level 2 gives skip, skip, run. The two
  // requests are not added: player 1 with enemy 3 behaves as level 3.
  const Case cases[] = {
      {0, 0, {false, false, false}},
      {2, 0, {true, true, false, true, true, false}},  // logic on counts 3, 6
      {0, 1, {true, false, true, false}},
      {1, 3, {true, true, true, false, true}},          // the larger request rules
      {0, -4, {false, false}},                          // stored as 0
  };
  CSystem system;
  // One CSystem serves all the cases, so each pair of SetSlow calls must fully replace the
  // requests and the count left by the case before.
  for (const Case& c : cases) {
    system.SetSlow(0, c.player);
    system.SetSlow(1, c.enemy);
    std::vector<bool> skipped;
    for (size_t i = 0; i < c.skipped.size(); ++i) skipped.push_back(system.IsSlowFrame());
    EXPECT_EQ(skipped, c.skipped) << c.player << "," << c.enemy;
  }
  // The last case asked for -4, and the request reads back as 0.
  EXPECT_EQ(system.GetSlowRequest(1), 0);
  // SetSlow restarts the count.
  system.SetSlow(0, 2);
  // Moves the counter off its start, so that the 0 below can only come from the second SetSlow.
  system.IsSlowFrame();
  system.SetSlow(0, 2);
  EXPECT_EQ(system.GetSlowCounter(), 0);
  EXPECT_EQ(system.SetSlow(0, 1), 1);
}

// The quads drawn with one texture, as screen rectangles (left, top, right, bottom) and the source
// cell's left texel.
struct Quad {
  int left, top, right, bottom, srcLeft;
  uint32_t colour;
  // Comparing whole vectors of quads also fixes how many were drawn and in which order.
  bool operator==(const Quad&) const = default;
};

// Finds the quads by the texture their draw record used. The result is empty both when nothing was
// drawn with the texture and when the texture is not loaded, so a check for an empty result means
// something only while the texture is loaded.
std::vector<Quad> QuadsOf(const platform::GraphicsDevice& device, const std::string& textureName) {
  CTexture* texture = GetTextureManager()->GetTexture(textureName);
  std::vector<Quad> quads;
  if (texture == nullptr) return quads;
  for (const platform::DrawRecord& r : device.GetDrawLog()) {
    if (r.texture != texture->GetDeviceTexture()) continue;
    std::vector<platform::ScreenVertex> v = r.ScreenVertices();
    if (v.size() < 4) continue;
    // The extremes over all the vertices give the rectangle whatever order the vertices come in.
    float minX = v[0].x, minY = v[0].y, maxX = v[0].x, maxY = v[0].y, minU = v[0].u;
    for (const auto& p : v) {
      minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
      minU = std::min(minU, p.u);
    }
    // Adding half a pixel turns a vertex at 99.5 into edge 100. The u coordinate is scaled by the
    // texture's width to give a texel, and the colour is taken from the first vertex alone.
    quads.push_back({int(std::lround(minX + 0.5f)), int(std::lround(minY + 0.5f)), int(std::lround(maxX + 0.5f)),
                     int(std::lround(maxY + 0.5f)), int(std::lround(minU * float(texture->GetWidth()))), v[0].diffuse});
  }
  return quads;
}

class SystemDrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed assertion here ends SetUp and skips the test body, but TearDown still runs. That is
    // why TearDown checks device for null.
    ASSERT_TRUE(driver.Started());
    device = GetDirectGraphics()->GetDevice();
    ASSERT_NE(GetTextureManager()->GetTexture("img\\Font.png"), nullptr);
    // Without this image loaded, QuadsOf would return nothing for it and the checks that no frame
    // quad was drawn would pass for the wrong reason.
    GetTextureManager()->LoadTexture("img\\STG_Frame.png", 0xFF000000, 21);
    device->ClearDrawLog();
    device->SetDrawRecording(true);
  }
  void TearDown() override {
    if (device) device->SetDrawRecording(false);
  }
  HeadlessDriver driver;
  platform::GraphicsDevice* device = nullptr;
};

TEST_F(SystemDrawingTest, DrawNumberLaysDigitsSizeHalvesApartWithTheirFontCells) {
  struct Case {
    int64_t value;
    int32_t digits;
    std::vector<int> shown;
  };
  // The digit count is a minimum: 7 in four digits is padded to 0007, while 12345 keeps all five.
  // Zero still shows one digit and a minus sign is dropped. INT64_MIN is the edge case, as its
  // magnitude 9223372036854775808 does not fit in an int64_t.
  const Case cases[] = {{7, 4, {0, 0, 0, 7}}, {12345, 4, {1, 2, 3, 4, 5}}, {0, 0, {0}}, {-42, 0, {4, 2}},
                        {INT64_MIN, 0, {9, 2, 2, 3, 3, 7, 2, 0, 3, 6, 8, 5, 4, 7, 7, 5, 8, 0, 8}}};
  for (const Case& c : cases) {
    device->ClearDrawLog();
    // The fractions check that the position is cut, not rounded: 100.7 and 50.9 must land on 100
    // and 50.
    GetSystemTask()->DrawNumber(100.7f, 50.9f, c.value, 24, c.digits, 1, 0xFF80FF80);
    std::vector<Quad> expected;
    for (size_t k = 0; k < c.shown.size(); ++k) {
      // At size 24 each digit is 12 wide and 24 high. For 12345 the third digit, 3, spans 124 to
      // 136 on screen, and its font cell starts at texel 3 * 36 = 108.
      const int left = 100 + int(k) * 12;
      expected.push_back({left, 50, left + 12, 74, 36 * c.shown[k], 0xFF80FF80});
    }
    EXPECT_EQ(QuadsOf(*device, "img\\Font.png"), expected) << c.value;
    // No stage scene: no frame image under the digits.
    EXPECT_TRUE(QuadsOf(*device, "img\\STG_Frame.png").empty());
  }
}

TEST_F(SystemDrawingTest, WithAStageTheBackingAndTheFpsCornerDrawTheFrameImageFirst) {
  GetSystemTask()->Render();
  EXPECT_TRUE(QuadsOf(*device, "img\\STG_Frame.png").empty());  // no stage: the corner is not cleared
  // A plain task is enough: what counts as a stage here is a listed task with id 1001, not its
  // type.
  driver.app().GetTaskManager()->AddTask(new CTaskWorkSpace, 1001, 0, 7);
  device->ClearDrawLog();
  GetSystemTask()->Render();
  // The source starts at texel 560, the same as the screen's left edge, so the corner gets back
  // the piece of the frame image that belongs there.
  EXPECT_EQ(QuadsOf(*device, "img\\STG_Frame.png"), (std::vector<Quad>{{560, 460, 640, 480, 560, 0xFFFFFFFF}}));
  device->ClearDrawLog();
  // Value 5 in two digits is drawn as 05, so two backing quads are expected, 12 apart, each taken
  // from the image at its own screen position.
  GetSystemTask()->DrawNumber(10, 20, 5, 24, 2, 1, 0xFFFFFFFF);
  EXPECT_EQ(QuadsOf(*device, "img\\STG_Frame.png"),
            (std::vector<Quad>{{10, 20, 22, 44, 10, 0xFFFFFFFF}, {22, 20, 34, 44, 22, 0xFFFFFFFF}}));
  device->ClearDrawLog();
  GetSystemTask()->DrawNumber(10, 20, 5, 24, 2, 0, 0xFFFFFFFF);  // without backing
  EXPECT_TRUE(QuadsOf(*device, "img\\STG_Frame.png").empty());
}

TEST_F(SystemDrawingTest, DigitsReachTheScreenInTheirCellsOnly) {
  device->SetDrawRecording(false);
  GetDirectGraphics()->BeginScene();
  // With a black target, a pixel with any colour in it must come from the digits.
  device->Clear(0, nullptr, platform::D3DCLEAR_TARGET, 0xFF000000, 1.0f);
  GetDirectGraphics()->SetBlendMode(1);
  GetSystemTask()->DrawNumber(200, 100, 88, 32, 2, 0, 0xFFFFFFFF);
  std::vector<uint32_t> pixels;
  // The window starts 10 pixels up and left of the number. Two digits of size 32 are 16 wide each,
  // so together they cover 32 by 32 pixels, which is 10 to 41 in window coordinates, with a margin
  // of 10 on every side to catch spills.
  ASSERT_TRUE(device->ReadPixels(nullptr, 190, 90, 52, 52, &pixels));
  int inside = 0, outside = 0;
  for (int y = 0; y < 52; ++y) {
    for (int x = 0; x < 52; ++x) {
      // The mask drops alpha, which is set even on the cleared background.
      if ((pixels[y * 52 + x] & 0xFFFFFF) == 0) continue;
      const bool inCells = x >= 10 && x < 42 && y >= 10 && y < 42;
      ++(inCells ? inside : outside);
    }
  }
  GetDirectGraphics()->EndScene();
  // Guards against a pass where nothing was drawn at all.
  EXPECT_GT(inside, 0);
  EXPECT_EQ(outside, 0);
}

// Lays out a record as a 16-byte tag field padded with zeros, then each value as four bytes,
// lowest first. Two values make 24 bytes. The tag must fit in the 16 bytes, since it is copied
// without a length check.
std::vector<uint8_t> OptionRecord(const char* tag, std::vector<int32_t> values) {
  std::vector<uint8_t> out(16, 0);
  std::memcpy(out.data(), tag, std::strlen(tag));
  for (int32_t v : values) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
  }
  return out;
}

TEST(SystemTaskTest, TheOptionRecordIsTakenOnlyUnderItsTag) {
  struct Case {
    const char* name;
    std::optional<std::vector<uint8_t>> record;
    int32_t skipOption, policy;
  };
  // A wrong tag discards the values even though they are well formed, while a short record fills
  // what it reaches and leaves the rest at 0.
  const Case cases[] = {
      {"no file", std::nullopt, 0, 0},
      {"wrong tag", OptionRecord("OPTION000", {1, 2}), 0, 0},
      {"valid", OptionRecord("OPTION001", {1, 2}), 1, 2},
      {"short", OptionRecord("OPTION001", {1}), 1, 0},
  };
  for (const Case& c : cases) {
    HeadlessDriver::Options options;
    if (c.record) options.files = {{"config.dat", ConfigDat({{"Option", *c.record}})}};
    // The record is read during start-up, so each case needs a driver of its own.
    HeadlessDriver driver(options);
    ASSERT_TRUE(driver.Started());
    EXPECT_EQ(GetSystemTask()->GetPlayerSelectSkipOption(), c.skipOption) << c.name;
    EXPECT_EQ(GetSystemTask()->GetPlayerPolicy(), c.policy) << c.name;
  }
}

TEST(SystemTaskTest, ThePlayerListHoldsTheBuiltInPlayersThenThePlayerScriptsInNameOrder) {
  std::vector<uint8_t> archive;
  std::string error;
  ASSERT_TRUE(BuildPackArchive({{"b.txt", {'S', 'o', 'r', 'v', 'a', 'n', 'e', '[', 'P', 'l', 'a', 'y', 'e', 'r', ']'}, true},
                                {"stage.txt", {'#', 'S', 'o', 'r', 'v', 'a', 'n', 'e'}, true},
                                {"a.txt", {'#', 'S', 'o', 'r', 'v', 'a', 'n', 'e', '[', 'P', 'l', 'a', 'y', 'e', 'r', ']'}, false}},
                               &archive, &error))
      << error;
  // This marker sorts the loose files: plain.txt lacks it and is left out, while shot.png carries
  // it and is left out all the same, as is the file under Img.
  const std::string marker = "#Sorvane[Player]\n#Menu[x]\n";
  HeadlessDriver::Options options;
  options.files = {{"player/Zed.txt", marker},
                   {"player/b-x.txt", marker},
                   {"player/a b.txt", marker},
                   {"player/plain.txt", "no marker here"},
                   {"player/sub/deep.txt", marker},
                   {"player/Img/skipped.txt", marker},
                   {"player/shot.png", marker},
                   {"player/x.dat", std::string(archive.begin(), archive.end())}};
  HeadlessDriver driver(options);
  ASSERT_TRUE(driver.Started());
  // The order ignores case, since Zed comes after x.dat. The archive gives a single entry that
  // names its two player members in archive order, separated by semicolons; stage.txt has no
  // player marker and is missing from it. The marker in b.txt has no leading # and still counts.
  EXPECT_EQ(GetSystemTask()->GetPlayerList(),
            (std::vector<std::string>{"SERAN", "TOVELA", "player\\a b.txt", "player\\b-x.txt",
                                      "player\\sub\\deep.txt", "player\\x.dat-b.txt;a.txt;", "player\\Zed.txt"}));
}

TEST(SystemTaskTest, ItDeletesOnlyTheSystemImagesItsOwnLoadsMade) {
  HeadlessDriver driver;
  ASSERT_TRUE(driver.Started());
  CTextureManager* textures = GetTextureManager();
  CTTaskManager* tasks = driver.app().GetTaskManager();
  // Deleting the task start-up made must take its images with it, which gives the rest of the test
  // a clean start.
  tasks->DeleteTask(0);
  for (const char* name : {"img\\System.png", "img\\Font.png", "img\\SystemText.png", "img\\Menu01.png"})
    EXPECT_FALSE(textures->IsTextureLoaded(name)) << name;
  EXPECT_TRUE(textures->IsTextureLoaded("B7"));  // the digits stay with the texture manager
  ASSERT_EQ(textures->LoadTexture("img\\Font.png", 0xFF000000, 21), 1);  // someone else's
  // The new task finds Font.png already loaded by the call above and so must not count it as its
  // own; System.png it has to load itself.
  tasks->AddTask(new CSystem, 0, 3, 7);
  EXPECT_TRUE(textures->IsTextureLoaded("img\\System.png"));
  tasks->DeleteTask(0);
  EXPECT_TRUE(textures->IsTextureLoaded("img\\Font.png"));
  EXPECT_FALSE(textures->IsTextureLoaded("img\\System.png"));
}

TEST(SystemSoundTest, TheTableAndPlaySystemSE) {
  HeadlessDriver driver;
  ASSERT_TRUE(driver.Started());
  CSystemSound* sound = GetSystemSound();
  ASSERT_NE(sound, nullptr);
  std::vector<int32_t> ids;
  for (const CSystemSound::Row& row : sound->GetTable()) ids.push_back(row.id);
  // Row order differs from id order: 12 stands before 11, so index 11 below is the row with id 12.
  EXPECT_EQ(ids, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 11, 13, 14, 15, 16}));
  EXPECT_EQ(sound->GetTable()[11].file, "seScore.wav");
  // The system task loaded every one from the built-in pack.
  for (const CSystemSound::Row& row : sound->GetTable())
    EXPECT_NE(sound->FindSound("se\\" + row.file), nullptr) << row.file;
  for (int32_t id : {0, 12, 16}) EXPECT_EQ(sound->PlaySystemSE(id), 1) << id;
  // An id without a row answers 0, unlike a row whose sound is missing.
  for (int32_t id : {17, -1}) EXPECT_EQ(sound->PlaySystemSE(id), 0) << id;
  // A row whose file did not load still answers 1 and plays nothing.
  sound->AddSystemSE("seMissing.wav", 40);
  // Loading again after the new row was added makes the attempt for the missing file, which must
  // fail without a message box.
  sound->LoadSystemSEs();
  EXPECT_EQ(sound->FindSound("se\\seMissing.wav"), nullptr);
  EXPECT_EQ(sound->PlaySystemSE(40), 1);
  EXPECT_TRUE(driver.Boxes().empty());
}

}  // namespace
