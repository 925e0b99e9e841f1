// The whole way through the menus in the real program: the title, the list, the panel, the player
// select, a play, saving its replay, the list again with the replay listed, the replay played back,
// and the title again until the program ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "framework/file/record_file.h"
#include "front/catalogue/script_index.h"
#include "front/player_select.h"
#include "front/replay_name_entry.h"
#include "front/replay_save_menus.h"
#include "front/script_list.h"
#include "front/script_panel.h"
#include "front/title.h"
#include "platform/codepage.h"
#include "stg/stage/stg_system.h"
#include "tests/front/front_driver.h"

namespace fronttest {
namespace {

constexpr int32_t kR = 0x13;

// GBK bytes in the title: the replay id carries them.
const std::string kStageScript =
    "#\xCB\xF7\xCD\xDF\xC4\xF9[Stage]\n#Title[E2E \xB2\xE2\xCA\xD4]\n#Text[Ends when the test says so.]\n"
    "#ScriptVersion[2]\nscript_stage_main {\n  @MainLoop { }\n}\n";

TEST(FrontFlowE2E, FromTheTitleToAPlayItsReplaySavedAndPlayedBackAndOut) {
  FrontDriver d({{"script/e2e_stage.txt", kStageScript}});
  ASSERT_TRUE(d.driver().Started());

  // 1. Title: All.
  ASSERT_NE(d.Ready<CTitle>(4), nullptr);
  d.Tap(kZ);
  d.Step(3);
  EXPECT_EQ(Task(4), nullptr);
  auto* list = Menu<CSelectScriptA_Base>(6);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->records.size(), 1u);

  // 2. The list passes the focus: one line, normal play.
  ASSERT_NE(d.Ready<CSelectScriptA_Base>(6), nullptr);
  d.Tap(kZ);
  EXPECT_EQ(Task(6)->GetWorkCounter(), 0);
  CSelectScriptB* panel = Menu<CSelectScriptB>(7);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->GetWorkCounter(), 1);
  ASSERT_EQ(panel->GetItems().size(), 1u);
  EXPECT_EQ(panel->GetItems()[0].text, platform::Utf8ToSystem("通常Play"));

  // 3. Nothing remembered: the player select opens, the list and panel stop drawing.
  ASSERT_NE(d.Ready<CSelectScriptB>(7), nullptr);
  d.Tap(kZ);
  d.Step(3);
  ASSERT_NE(Task(5), nullptr);
  EXPECT_EQ(Task(6)->GetRenderCounter(), 0);
  EXPECT_EQ(Task(7)->GetRenderCounter(), 0);

  // 4. The first built-in shot type; the play starts on the third frame after OK.
  auto* select = d.Ready<CSelectPlayer>(5);
  ASSERT_NE(select, nullptr);
  EXPECT_EQ(select->GetEntries()[0].menuText, platform::Utf8ToSystem("甲符　追尾装备"));
  d.Tap(kZ);
  d.Step(3);
  EXPECT_EQ(Task(5), nullptr);
  ASSERT_NE(GetSTGSystem(), nullptr);
  EXPECT_EQ(GetSTGSystem()->recordingFlag, 1);
  d.Step(30);

  // 5. The play ends as a stage clear ends it: the stage's end recorded, then the question through
  // the factory.
  EXPECT_EQ(GetSTGSystem()->EndStage(1), 1);
  ASSERT_EQ(GetGameTaskManager()->AddTaskById(2), 1);
  ASSERT_NE(d.Ready<CBReplaySave>(2), nullptr);
  d.Tap(kZ);
  EXPECT_NE(Task(3), nullptr);
  EXPECT_EQ(Task(2)->GetWorkCounter(), 0);
  auto* slots = d.Ready<CReplaySaveSelect>(3);
  ASSERT_NE(slots, nullptr);
  EXPECT_EQ(slots->slotLines[0], "00 NODATA");
  d.Tap(kZ);
  EXPECT_EQ(Task(2), nullptr);
  EXPECT_EQ(Task(3), nullptr);
  auto* entry = d.Ready<CReplayNameEntry>(1);
  ASSERT_NE(entry, nullptr);
  d.Tap(kUp);
  d.Step(2);
  d.Tap(kLeft);
  d.Step(2);
  EXPECT_TRUE(entry->OnEndCell());
  d.Tap(kZ);
  EXPECT_EQ(entry->name, "NONAME");
  d.Step(2);
  d.Tap(kZ);
  EXPECT_TRUE(std::filesystem::exists(d.driver().dir().path() / "replay" / "e2e_stage_replay00.dat"));
  EXPECT_EQ(Task(1001), nullptr);
  EXPECT_NE(Task(6), nullptr);
  EXPECT_EQ(Task(7), nullptr);
  d.Step(1);
  ASSERT_NE(Menu<CSelectScriptB>(7), nullptr) << "the list makes a new panel on its first frame back";

  // 6. The replay is listed and plays back at once.
  ASSERT_NE(d.Ready<CSelectScriptA_Base>(6), nullptr);
  d.Tap(kZ);
  panel = Menu<CSelectScriptB>(7);
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(panel->GetItems().size(), 2u);
  const std::string line = panel->GetItems()[1].text;
  EXPECT_EQ(line.substr(0, 15), "No.00 NONAME   ");
  EXPECT_NE(line.find("SeranA"), std::string::npos) << line;
  ASSERT_NE(d.Ready<CSelectScriptB>(7), nullptr);
  d.Tap(kDown);
  EXPECT_EQ(panel->row, 1);
  d.Step(2);
  d.Tap(kZ);
  EXPECT_EQ(panel->toPlayerSelect, 0);
  d.Step(3);
  EXPECT_EQ(Task(5), nullptr);
  for (const auto& box : d.Boxes()) ADD_FAILURE() << box.first << ": " << box.second;
  ASSERT_NE(GetSTGSystem(), nullptr);
  EXPECT_EQ(GetSTGSystem()->playbackFlag, 1);
  d.Step(10);

  // 7. R goes back to the title, whose cancel and OK end the program.
  d.Tap(kR);
  d.Step(1);
  ASSERT_NE(d.Ready<CTitle>(4), nullptr);
  EXPECT_EQ(Task(1001), nullptr);
  d.Tap(kX);
  d.Step(1);
  EXPECT_EQ(Menu<CTitle>(4)->row, 6);
  d.Tap(kZ);
  d.Step(1);
  EXPECT_TRUE(d.driver().Ended());

  // The cache holds the one script.
  const std::string cache = testsupport::ReadFileBytes(d.driver().dir().path() / "script_index.dat");
  std::optional<std::vector<ScriptIndexEntry>> index = ParseScriptIndex(cache);
  ASSERT_TRUE(index);
  ASSERT_EQ(index->size(), 1u);
  EXPECT_EQ((*index)[0].type, 2);
  EXPECT_EQ((*index)[0].scriptVersion, 2);
  EXPECT_EQ((*index)[0].path, "script\\e2e_stage.txt");
  EXPECT_EQ((*index)[0].title, "E2E \xB2\xE2\xCA\xD4");
  EXPECT_EQ((*index)[0].bgm, "bgm\\bgm.wav");
  // The replay's records and header.
  CRecordFile replay;
  ASSERT_EQ(replay.ReadFromFile((d.driver().dir().path() / "replay" / "e2e_stage_replay00.dat").string()), 1);
  EXPECT_EQ(replay.GetRecordAsString("PlayerFileName"), "SERAN");
  EXPECT_EQ(replay.GetRecordAsString("ReplayName"), "SeranA");
  const std::vector<uint8_t> header = replay.GetRecord("Header");
  ASSERT_EQ(header.size(), 1004u);
  const std::string id = "sorvan010ve2e_stage.txtE2E \xB2\xE2\xCA\xD4";
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(header.data()), id.size() + 1), id + std::string(1, '\0'));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(header.data() + 528), 8), std::string("NONAME\0\0", 8));
  EXPECT_TRUE(d.Boxes().empty());
}

}  // namespace
}  // namespace fronttest
