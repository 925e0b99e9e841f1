// What the three replay-saving menus draw: the question (or the notice after a continue), the slot
// select with its heading, script line and ten slot lines, and the name entry's grid, typed name and
// next-character mark; each over the dimmed backdrop, with the highlight on the cursor item.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/file/string_util.h"
#include "front/replay_name_entry.h"
#include "front/replay_save_menus.h"
#include "platform/codepage.h"
#include "tests/front/menu_drawing.h"
#include "tests/front/replay_fixture.h"
#include "tests/front/replay_save_scene.h"
#include "tests/graphics/image_fixtures.h"

namespace fronttest {
namespace {

// Drawn at half strength this leaves about 0x20, 0x40, 0x60 on the screen. The pixel tests lean on
// that dark green for lit against unlit text, and on the blue of 0x60 for the mark after the name.
constexpr uint32_t kBackdropColour = 0xFF4080C0;

// The replay's id must equal the one the scene sets for its script and title, or slot 1 would read
// NODATA. The date and frame rate stay at the fixture's defaults.
std::vector<std::pair<std::string, std::string>> Files() {
  const std::vector<unsigned char> tga = sorvane_test::MakeTga(640, 480, std::vector<uint32_t>(640 * 480, kBackdropColour));
  return {{"img/Menu01.png", std::string(tga.begin(), tga.end())},
          {"replay/boss_replay01.dat", ReplayFileBytes({.id = "sorvan010vboss.txtBoss", .name = "TYPED", .score = 4321,
                                                        .replayName = "SeranB"})}};
}

// The colour's alpha of 0x80 is what dims the picture. The filter is a parameter because the
// question's test accepts any, while the other two menus must use the linear one.
Expected Backdrop(MenuDrawing& m, int filter) {
  return m.Picture("img\\Menu01.png", {0, 0, 640, 480}, {0, 0, 640, 480}, 0x80FFFFFF, 0.5f, filter);
}

// Spreads the menu's current strength over red, green and blue, so 0x40 gives 0xFF404040. The
// strength must fit in one byte, or it would spill into the next channel. Call it after the last
// frame stepped and before rendering, so that both see the same value.
uint32_t Highlight(const CMenuBase& menu) {
  const uint32_t h = static_cast<uint32_t>(menu.highlightAlpha);
  return 0xFF000000 | h << 16 | h << 8 | h;
}

// The labels of the name grid (UTF-8). The minus sign and the wave dash have no form in the system
// code page: the full-width hyphen-minus and tilde stand for them.
const char* const kLabels[6][16] = {
    {"Ａ", "Ｂ", "Ｃ", "Ｄ", "Ｅ", "Ｆ", "Ｇ", "Ｈ", "Ｉ", "Ｊ", "Ｋ", "Ｌ", "Ｍ", "Ｎ", "Ｏ", "Ｐ"},
    {"Ｑ", "Ｒ", "Ｓ", "Ｔ", "Ｕ", "Ｖ", "Ｗ", "Ｘ", "Ｙ", "Ｚ", "．", "，", "：", "；", "＿", "＠"},
    {"ａ", "ｂ", "ｃ", "ｄ", "ｅ", "ｆ", "ｇ", "ｈ", "ｉ", "ｊ", "ｋ", "ｌ", "ｍ", "ｎ", "ｏ", "ｐ"},
    {"ｑ", "ｒ", "ｓ", "ｔ", "ｕ", "ｖ", "ｗ", "ｘ", "ｙ", "ｚ", "＋", "－", "／", "＊", "＝", "％"},
    {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９", "０", "！", "？", "’", "￥", "＄"},
    {"（", "）", "｛", "｝", "［", "］", "＜", "＞", "＆", "￥", "｜", "～", "＾", " ", " ", "終了"},
};

// The helpers chain: NameEntry goes through Slots, and Slots through Question, each pressing OK on
// the item the cursor starts on. A null result means that an earlier menu did not come up. The 30
// frames after each menu let its items finish sliding, since the tests compare final positions.
class ReplaySaveDrawing : public ReplaySaveScene {
 protected:
  // The question, settled: its items in place.
  CBReplaySave* Question(int32_t recording) {
    Open(recording, Files());
    CBReplaySave* question = d_->Ready<CBReplaySave>(2);
    d_->Step(30);
    return question;
  }
  // Opens with the recording flag at 1, because a continued play offers no items and so no way to
  // this menu.
  CReplaySaveSelect* Slots() {
    if (Question(1) == nullptr) return nullptr;
    d_->Tap(kZ);
    CReplaySaveSelect* slots = d_->Ready<CReplaySaveSelect>(3);
    d_->Step(30);
    return slots;
  }
  CReplayNameEntry* NameEntry(const std::string& remembered) {
    if (Slots() == nullptr) return nullptr;
    // Set before the OK that makes the name entry, which starts with the remembered name.
    d_->Memory().lastReplayName = remembered;
    d_->Tap(kZ);
    CReplayNameEntry* entry = d_->Ready<CReplayNameEntry>(1);
    d_->Step(30);
    return entry;
  }
  void HoldArrow(int32_t key) {
    // The key is held for six frames and only four are stepped, so it is still down when the
    // picture is read.
    d_->driver().Hold(key, d_->driver().FramesRun(), 6);  // the highlight at full strength while held
    d_->Step(4);
  }
  Picture Screen() { return Picture{d_->driver().ReadPicture()}; }
};

TEST_F(ReplaySaveDrawing, TheQuestionAndTheNoticeAfterAContinueInTheirPlaces) {
  ASSERT_NE(Question(1), nullptr);
  // Question(1) only brings the scene up. Each pass then replaces the question, so both forms are
  // drawn in the same program.
  for (int32_t recording : {1, 0}) {
    SCOPED_TRACE(recording ? "can save" : "continued");
    // The question as the end of a play with this recording flag makes it.
    CTTaskManager* tasks = GetGameTaskManager();
    // The old question goes first, so that the one found under id 2 afterwards is the new one.
    tasks->DeleteTask(2);
    // The flag must be set before the task is added: the new question takes canSave from it.
    GetSTGSystem()->recordingFlag = recording;
    ASSERT_EQ(tasks->AddTaskById(2), 1);
    CBReplaySave* question = d_->Ready<CBReplaySave>(2);
    ASSERT_NE(question, nullptr);
    ASSERT_EQ(question->canSave, recording);
    d_->Step(30);
    MenuDrawing m;
    std::vector<Expected> expected = {Backdrop(m, kAnyFilter)};
    if (recording == 1) {
      const std::string yes = platform::Utf8ToSystem("是"), no = platform::Utf8ToSystem("否");
      expected.push_back(m.Line({platform::Utf8ToSystem("是否保存Replay？"), 32, kUsual, false}, 128, 180));
      expected.push_back(m.Texture({yes, 32}, 256, 256, 0xC0FFFFFF));
      expected.push_back(m.Texture({no, 32}, 256, 300, 0xC0FFFFFF));
      // The answer under the cursor is drawn twice in the same place: first like the other one,
      // then again with the highlight colour in the adding blend (2).
      expected.push_back(m.Texture({yes, 32}, 256, 256, Highlight(*question), 2));
    } else {
      // The notice has no items, so neither answers nor a highlight are expected.
      expected.push_back(m.Line({platform::Utf8ToSystem("由于接关过"), 32, kUsual, false}, 96, 180));
      expected.push_back(m.Line({platform::Utf8ToSystem("Replay保存失败！"), 32, kUsual, false}, 96, 220));
    }
    const auto drawn = testsupport::RecordQuads(m.device(), [&] { question->Render(); });
    EXPECT_TRUE(m.UsualColourIsBack());
    m.Check(drawn, expected);
  }
}

TEST_F(ReplaySaveDrawing, TheSlotSelectsHeadingScriptLineAndSlotsInTheirPlaces) {
  CReplaySaveSelect* slots = Slots();
  ASSERT_NE(slots, nullptr);
  MenuDrawing m;
  std::vector<Expected> expected = {
      Backdrop(m, kLinear), m.Line({platform::Utf8ToSystem("请选择保存位置"), 24, kUsual, false}, 32, 8),
      m.Line({platform::Utf8ToSystem("Script：boss.txt"), 24, kUsual, false}, 64, 32)};
  std::vector<std::string> lines;
  for (int i = 0; i < 10; ++i) lines.push_back(Format("%.2d NODATA", i));
  // Slot 1 as formatted from the fixture: the name padded to eight characters, 4321 to nine
  // digits, 59.5 to two decimals. The time array holds the day of the week (2) between month and
  // day, and the line leaves it out, hence 12/15.
  lines[1] = "01 TYPED    000004321 SeranB   (59.50fps) [2026/12/15 21:07]";
  for (int i = 0; i < 10; ++i) expected.push_back(m.Texture({lines[i], 16}, 48, 64 + 20 * i, 0xC0FFFFFF));
  // The cursor starts on slot 0, so that line is drawn a second time with the highlight.
  expected.push_back(m.Texture({lines[0], 16}, 48, 64, Highlight(*slots), 2));
  const auto drawn = testsupport::RecordQuads(m.device(), [&] { slots->Render(); });
  EXPECT_TRUE(m.UsualColourIsBack());
  m.Check(drawn, expected);
}

TEST_F(ReplaySaveDrawing, TheNameEntrysGridNameAndNextCharacterMarkInTheirPlaces) {
  CReplayNameEntry* entry = NameEntry("AB");
  ASSERT_NE(entry, nullptr);
  // One step right puts the cursor on "Ｂ", which shows that the highlight follows the column.
  d_->Tap(kRight);
  d_->Step(2);
  ASSERT_EQ(entry->column, 1);
  for (const std::string& name : {std::string("AB"), std::string()}) {
    SCOPED_TRACE("name \"" + name + "\"");
    // The first pass needs no key; the second erases "AB" with two cancels. The limit of four ends
    // the loop if erasing does nothing, and the assertion below then fails.
    for (int i = 0; i < 4 && entry->name != name; ++i) {  // cancel erases
      d_->Tap(kX);
      d_->Step(2);
    }
    ASSERT_EQ(entry->name, name);
    MenuDrawing m;
    std::vector<Expected> expected = {Backdrop(m, kLinear)};
    for (int r = 0; r < 6; ++r)
      for (int c = 0; c < 16; ++c)
        expected.push_back(
            m.Texture({platform::Utf8ToSystem(kLabels[r][c]), 18, kGrey}, 152 + 20 * c, 256 + 20 * r, 0xC0FFFFFF));
    // An empty name draws no text at all, only the mark.
    if (!name.empty()) expected.push_back(m.Line({name, 48, kUsual, false}, 160, 128));
    // The mark moves 24 pixels for each character: x is 208 after "AB" and 160 for the empty name.
    expected.push_back(m.Line({"_", 48, kUsual, false}, 160 + 24 * static_cast<int>(name.size()), 128, 0x80FFFFFF));
    // Column 1 of row 0: 152 + 20 = 172 across, 256 down.
    expected.push_back(m.Texture({platform::Utf8ToSystem("Ｂ"), 18, kGrey}, 172, 256, Highlight(*entry), 2));
    const auto drawn = testsupport::RecordQuads(m.device(), [&] { entry->Render(); });
    EXPECT_TRUE(m.UsualColourIsBack());
    m.Check(drawn, expected);
  }
}

TEST_F(ReplaySaveDrawing, TheUserSeesTheQuestionWithTheAnswerUnderTheCursorLit) {
  ASSERT_NE(Question(1), nullptr);
  HoldArrow(kDown);
  ASSERT_EQ(Menu<CBReplaySave>(2)->row, 1);
  const Picture p = Screen();
  // A point no text covers, so it gives the dimmed backdrop to compare the other areas with.
  const uint32_t backdrop = p.At(600, 40);
  EXPECT_GT(p.CountDiffering(128, 180, 400, 212, backdrop), 200) << "no question";
  // An unlit item has alpha 0xC0 over a backdrop green of about 64, so it reaches at most about
  // 192 + 16 = 208, under the limit of 215. Only the added highlight can lift it to 250.
  EXPECT_GE(p.BrightestGreen(256, 300, 300, 332), 250) << "the answer under the cursor";
  const int other = p.BrightestGreen(256, 256, 300, 288);
  EXPECT_GE(other, 140);
  EXPECT_LE(other, 215);
}

TEST_F(ReplaySaveDrawing, TheUserSeesTheSlotsWithTheOneUnderTheCursorLit) {
  ASSERT_NE(Slots(), nullptr);
  HoldArrow(kDown);
  ASSERT_EQ(Menu<CReplaySaveSelect>(3)->row, 1);
  const Picture p = Screen();
  const uint32_t backdrop = p.At(600, 40);
  EXPECT_GT(p.CountDiffering(32, 8, 200, 32, backdrop), 100) << "no heading";
  EXPECT_GT(p.CountDiffering(64, 32, 260, 56, backdrop), 100) << "no script line";
  for (int row = 0; row < 10; ++row) {
    // The band is 16 pixels high in a step of 20, so a lit neighbour cannot count for this row.
    const int brightest = p.BrightestGreen(48, 64 + 20 * row, 400, 80 + 20 * row);
    if (row == 1) {
      EXPECT_GE(brightest, 250) << "the slot under the cursor";
    } else {
      EXPECT_GE(brightest, 140) << row;
      EXPECT_LE(brightest, 215) << row;
    }
  }
}

TEST_F(ReplaySaveDrawing, TheUserSeesTheTypedNameTheMarkAfterItAndTheCellUnderTheCursorLit) {
  ASSERT_NE(NameEntry("AB"), nullptr);
  // Down from the first cell leads to row 1, column 0, whose corner is at 152, 276.
  HoldArrow(kDown);
  ASSERT_EQ(Menu<CReplayNameEntry>(1)->row, 1);
  const Picture p = Screen();
  const uint32_t backdrop = p.At(600, 40);
  // "AB" in large letters, then the half-transparent mark: the text's blue is full from top to bottom,
  // so opaque letters reach 255 and the mark half-way between the backdrop's blue and 255.
  EXPECT_GT(p.CountDiffering(160, 128, 208, 176, backdrop), 150) << "no name";
  // The box is exactly two letters of 24 pixels wide, which keeps the mark, starting at 208, out
  // of it.
  EXPECT_GE(p.BrightestBlue(160, 128, 208, 176), 250);
  EXPECT_GT(p.CountDiffering(208, 128, 256, 180, backdrop), 20) << "no mark";
  // With a backdrop blue near 96 the expected value is (255 + 96) / 2 = 175. An opaque mark would
  // give about 255.
  EXPECT_NEAR(p.BrightestBlue(208, 128, 256, 180), (255 + Picture::Blue(backdrop)) / 2, 8)
      << "the mark is not half transparent";
  // The cell under the cursor ("Ｑ") lit; its neighbours shown, not lit.
  EXPECT_GE(p.BrightestGreen(152, 276, 170, 294), 250);
  // The cell to the right, "Ｒ", and the one above, "Ａ", which the cursor has just left.
  for (const auto& [x, y] : {std::pair{172, 276}, std::pair{152, 256}}) {
    const int shown = p.BrightestGreen(x, y, x + 18, y + 18);
    EXPECT_GE(shown, 140) << x << "," << y;
    EXPECT_LE(shown, 215) << x << "," << y;
  }
}

}  // namespace
}  // namespace fronttest
