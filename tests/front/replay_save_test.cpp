// Saving the replay after a play: the question and its notice, the slot lines, the name entry's typing
// and the file it writes.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/file/record_file.h"
#include "front/replay_name_entry.h"
#include "front/replay_save_menus.h"
#include "platform/codepage.h"
#include "stg/stage/stg_system.h"
#include "tests/front/front_driver.h"
#include "tests/front/replay_fixture.h"
#include "tests/front/replay_save_scene.h"

namespace fronttest {
namespace {

// The 4 in the time is the day of the week, so the slot line shows 2026/01/02 03:45.
std::string SlotFile(const std::string& id, const std::string& name, int32_t score, const char* replayName) {
  return ReplayFileBytes({.id = id, .name = name, .score = score, .replayName = replayName, .time = {2026, 1, 4, 2, 3, 45},
                          .fps = 60.0f});
}

class ReplaySave : public ReplaySaveScene {};

// With the flag at 0 the question has no items. Cancel is ignored, and OK ends both the question
// and the stage scene without writing a file.
TEST_F(ReplaySave, AfterAContinueOnlyTheNoticeShowsAndOkReturnsToTheList) {
  Open(0);
  CBReplaySave* question = d_->Ready<CBReplaySave>(2);
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(question->canSave, 0);
  EXPECT_TRUE(question->GetItems().empty());
  d_->Tap(kX);
  d_->Step(1);
  ASSERT_NE(Task(2), nullptr) << "cancel does not leave the notice";
  d_->Tap(kZ);
  EXPECT_EQ(Task(2), nullptr);
  EXPECT_EQ(Task(1001), nullptr);
  EXPECT_FALSE(std::filesystem::exists(d_->driver().dir().path() / "replay" / "boss_replay00.dat"));
}

TEST_F(ReplaySave, TheSlotsShowTheScriptsReplaysAndNodataForAnyOther) {
  // The id ends in the script's file name and its title. Slot 2 differs only in the title and slot
  // 3 is no record file; both must read NODATA, just like the absent slot 0.
  const std::string id = "sorvan010vboss.txtBoss";
  Open(1, {{"replay/boss_replay01.dat", SlotFile(id, "TYPED", 4321, "SeranB")},
           {"replay/boss_replay02.dat", SlotFile("sorvan010vboss.txtAnother", "OTHER", 1, "SeranA")},
           {"replay/boss_replay03.dat", "damaged"}});
  ASSERT_NE(d_->Ready<CBReplaySave>(2), nullptr);
  d_->Tap(kZ);
  // The question is kept while the slots are open, but neither works nor draws, so that cancel can
  // bring it back.
  EXPECT_EQ(Task(2)->GetWorkCounter(), 0);
  EXPECT_EQ(Task(2)->GetRenderCounter(), 0);
  CReplaySaveSelect* slots = d_->Ready<CReplaySaveSelect>(3);
  ASSERT_NE(slots, nullptr);
  EXPECT_EQ(slots->slotLines[0], "00 NODATA");
  EXPECT_EQ(slots->slotLines[1], "01 TYPED    000004321 SeranB   (60.00fps) [2026/01/02 03:45]");
  EXPECT_EQ(slots->slotLines[2], "02 NODATA");
  EXPECT_EQ(slots->slotLines[3], "03 NODATA");
  // Slot 1 with no name remembered: its typed name is offered.
  d_->Tap(kDown);
  d_->Step(2);
  d_->Tap(kZ);
  EXPECT_EQ(Task(2), nullptr);
  EXPECT_EQ(Task(3), nullptr);
  auto* entry = Menu<CReplayNameEntry>(1);
  ASSERT_NE(entry, nullptr);
  // Nothing is remembered in this program, so the name comes from the replay already in the slot.
  EXPECT_EQ(entry->name, "TYPED");
  EXPECT_EQ(entry->fileName, "replay\\boss_replay01.dat");
}

TEST_F(ReplaySave, CancelInTheSlotSelectBringsTheQuestionBackDeafForFiveFrames) {
  Open(1);
  ASSERT_NE(d_->Ready<CBReplaySave>(2), nullptr);
  d_->Tap(kZ);
  ASSERT_NE(d_->Ready<CReplaySaveSelect>(3), nullptr);
  d_->Tap(kX);
  EXPECT_EQ(Task(3), nullptr);
  auto* question = Menu<CBReplaySave>(2);
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(question->GetWorkCounter(), 1);
  EXPECT_EQ(question->GetRenderCounter(), 1);
  // The frame count starts again from 0, and with it the time in which keys are ignored. Without
  // that, the key that closed the slots could also act on the question.
  EXPECT_EQ(question->frameCount, 0);
  d_->Step(2);
  d_->Tap(kZ);
  EXPECT_EQ(Task(3), nullptr) << "keys are ignored in its first five frames";
  // Waits until the question takes keys again; the taps before this had no effect.
  d_->Ready<CBReplaySave>(2);
  d_->Tap(kDown);
  d_->Step(2);
  d_->Tap(kZ);  // "否"
  EXPECT_EQ(Task(2), nullptr);
  EXPECT_EQ(Task(1001), nullptr);
}

// One run of the name entry: the name it starts with, the keys tapped from the top left cell, and
// the name expected at the end.
struct TypingCase {
  const char* name;
  std::string remembered;
  std::vector<int32_t> keys;  // taps, in order
  std::string expect;
};

TEST_F(ReplaySave, TheNameIsSpelledOnTheGrid) {
  // The cursor wraps at the edges: up from row 0 reaches row 5, and left from column 0 reaches
  // column 15, the end cell. So up, up, left, left is row 4, column 14, and up with nine rights is
  // row 5, column 9; both are labelled with a yen sign but type different characters. In the limit
  // case seven letters leave room for one more, and the later presses add nothing.
  const std::vector<TypingCase> cases = {
      {"A then B", "", {kZ, kRight, kZ}, "AB"},
      {"limit of eight", "ABCDEFG", {kZ, kZ, kZ}, "ABCDEFGA"},
      {"erase", "ABC", {kX, kX}, "A"},
      {"erase on empty", "", {kX}, ""},
      {"NONAME on the end cell", "", {kUp, kLeft, kZ}, "NONAME"},
      {"blank cells", "", {kUp, kLeft, kLeft, kZ, kLeft, kZ}, "  "},
      {"0 repeated", "", {kUp, kUp, kRight, kRight, kRight, kRight, kRight, kRight, kRight, kRight, kRight, kRight, kZ},
       "0"},
      {"quote under the yen label", "", {kUp, kUp, kLeft, kLeft, kZ}, "\""},
      {"backslash under the yen label", "", {kUp, kRight, kRight, kRight, kRight, kRight, kRight, kRight, kRight, kRight,
                                              kZ}, "\\"},
  };
  for (const TypingCase& c : cases) {
    // Each case starts a new program, so no name or cursor position carries over from the one
    // before.
    Open(1);
    ASSERT_NE(d_->Ready<CBReplaySave>(2), nullptr);
    d_->Tap(kZ);
    ASSERT_NE(d_->Ready<CReplaySaveSelect>(3), nullptr);
    d_->Memory().lastReplayName = c.remembered;
    d_->Tap(kZ);
    CReplayNameEntry* entry = d_->Ready<CReplayNameEntry>(1);
    ASSERT_NE(entry, nullptr) << c.name;
    EXPECT_EQ(entry->name, c.remembered) << c.name;
    for (int32_t key : c.keys) {
      d_->Tap(key);
      // The pause lets the release register; a key tapped again at once would read as held, and
      // repeated keys would be lost.
      d_->Step(2);
    }
    EXPECT_EQ(entry->name, c.expect) << c.name;
  }
}

TEST_F(ReplaySave, FinishingWritesTheSlotsFileAndReturnsToTheList) {
  Open(1);
  ASSERT_NE(d_->Ready<CBReplaySave>(2), nullptr);
  d_->Tap(kZ);
  ASSERT_NE(d_->Ready<CReplaySaveSelect>(3), nullptr);
  // Two steps down from slot 0 choose slot 2, hence boss_replay02.dat below.
  d_->Tap(kDown);
  d_->Step(2);
  d_->Tap(kDown);
  d_->Step(2);
  d_->Tap(kZ);
  ASSERT_NE(d_->Ready<CReplayNameEntry>(1), nullptr);
  for (int32_t key : {kUp, kLeft}) {
    d_->Tap(key);
    d_->Step(2);
  }
  // On the end cell OK does not save an empty name: it fills in "NONAME", and a second OK saves.
  d_->Tap(kZ);  // "NONAME"
  d_->Step(2);
  d_->Tap(kZ);  // saved
  EXPECT_EQ(Task(1), nullptr);
  EXPECT_EQ(Task(1001), nullptr);
  EXPECT_EQ(d_->Memory().lastReplayName, "NONAME");
  CRecordFile written;
  ASSERT_EQ(written.ReadFromFile((d_->driver().dir().path() / "replay" / "boss_replay02.dat").string()), 1);
  const std::vector<uint8_t> header = written.GetRecord("Header");
  // The name takes the eight bytes from 528, so the header must reach 536 before they are
  // compared.
  ASSERT_GE(header.size(), 536u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(header.data()), 22), "sorvan010vboss.txtBoss");
  // The length is given so that the two zero bytes padding the name are compared too.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(header.data() + 528), 8), std::string("NONAME\0\0", 8));
  EXPECT_TRUE(d_->Boxes().empty());
}

TEST_F(ReplaySave, AFailingSaveShowsTheScenesBoxOnceAndStillReturns) {
  Open(1);
  // A directory under the name of slot 0's file makes the write fail. It is made after Open, which
  // sets up the program's directory.
  std::filesystem::create_directories(d_->driver().dir().path() / "replay" / "boss_replay00.dat");
  ASSERT_NE(d_->Ready<CBReplaySave>(2), nullptr);
  d_->Tap(kZ);
  ASSERT_NE(d_->Ready<CReplaySaveSelect>(3), nullptr);
  // With a name already present, a single OK on the end cell goes straight to saving.
  d_->Memory().lastReplayName = "ME";
  d_->Tap(kZ);
  ASSERT_NE(d_->Ready<CReplayNameEntry>(1), nullptr);
  for (int32_t key : {kUp, kLeft}) {
    d_->Tap(key);
    d_->Step(2);
  }
  d_->Tap(kZ);
  // The entry closes although the save failed, so the user is not held in the menu.
  EXPECT_EQ(Task(1), nullptr);
  ASSERT_EQ(d_->Boxes().size(), 1u);
  EXPECT_EQ(d_->Boxes()[0].first, "error");
  EXPECT_NE(d_->Boxes()[0].second.find("Replay保存失败！"), std::string::npos);
}

}  // namespace
}  // namespace fronttest
