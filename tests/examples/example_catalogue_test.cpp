// The example content as a user meets it: the title's All list shows every example with the title,
// type, picture and player list of its header (and nothing of the files that are only parts of an
// example), the scan of the player folder finds the example player, and the player select offers
// it beside the built-in characters with the texts of its header.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "front/player_select.h"
#include "front/script_list.h"
#include "front/script_panel.h"
#include "front/system_task.h"
#include "front/title.h"
#include "tests/examples/example_files.h"
#include "tests/front/front_driver.h"

namespace exampletest {
namespace {

using fronttest::FrontDriver;
using fronttest::kZ;
using fronttest::Menu;
using fronttest::Task;

constexpr const char* kPlayers = "SERAN,TOVELA,player\\examples\\kite\\kite.txt";

struct ListedExample {
  const char* path;
  int32_t type;
  int32_t scriptVersion;
  const char* title;
  const char* image;
};

// In the list's order (by path).
const ListedExample kListed[] = {
    {"script\\examples\\best_score\\glass_wind.txt", 0, 2, "Example: Glass Wind (object bullets, best score)",
     "img\\CutIn_Warden.png"},
    {"script\\examples\\first_generation\\paper_lantern.txt", 0, 1, "Example: Paper Lantern (first generation)",
     "img\\CutIn_Warden.png"},
    {"script\\examples\\plural\\warden_trio.txt", 1, 2, "Example: Warden Trio (plural)", "img\\CutIn_Warden.png"},
    {"script\\examples\\single_boss\\lantern_warden.txt", 0, 2, "Example: Lantern Warden", "img\\CutIn_Warden.png"},
    {"script\\examples\\stage\\lantern_road.txt", 2, 2, "Example: Lantern Road (stage)",
     "img\\CutIn_PlayerChar01.png"},
};

TEST(ExampleCatalogue, TheAllListShowsEveryExampleWithItsHeaderAndThePlayerSelectOffersTheExamplePlayer) {
  FrontDriver d(ExampleFiles());
  ASSERT_TRUE(d.driver().Started());
  // The player folder's scan, made when the program started.
  const std::vector<std::string> players = GetSystemTask()->GetPlayerList();
  EXPECT_NE(std::find(players.begin(), players.end(), "player\\examples\\kite\\kite.txt"), players.end());

  ASSERT_NE(d.Ready<CTitle>(4), nullptr);
  d.Tap(kZ);
  d.Step(3);
  auto* list = Menu<CSelectScriptA_Base>(6);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->records.size(), std::size(kListed));
  for (size_t i = 0; i < std::size(kListed); ++i) {
    const CScriptInfo& record = list->records[i];
    const ListedExample& expected = kListed[i];
    SCOPED_TRACE(expected.path);
    EXPECT_EQ(record.path, expected.path);
    EXPECT_EQ(record.type, expected.type);
    EXPECT_EQ(record.scriptVersion, expected.scriptVersion);
    EXPECT_EQ(record.title, expected.title);
    EXPECT_EQ(record.image, expected.image);
    EXPECT_EQ(record.player, kPlayers);
    EXPECT_EQ(record.bgm, "bgm\\bgm.wav");
    EXPECT_FALSE(record.text.empty());
    EXPECT_EQ(record.inPack, 0);
  }

  // The first example's panel, then its player select: the four built-in shot types and Kite.
  ASSERT_NE(d.Ready<CSelectScriptA_Base>(6), nullptr);
  d.Tap(kZ);
  ASSERT_NE(d.Ready<CSelectScriptB>(7), nullptr);
  d.Tap(kZ);
  d.Step(3);
  auto* select = d.Ready<CSelectPlayer>(5);
  ASSERT_NE(select, nullptr);
  const std::vector<CPlayerSelectInfo>& entries = select->GetEntries();
  ASSERT_EQ(entries.size(), 5u);
  EXPECT_EQ(entries[0].replayName, "SeranA");
  EXPECT_EQ(entries[3].replayName, "TovelaB");
  EXPECT_EQ(entries[4].playerFile, "player\\examples\\kite\\kite.txt");
  EXPECT_EQ(entries[4].builtInType, -1);
  EXPECT_EQ(entries[4].menuText, "Kite (example player)");
  EXPECT_EQ(entries[4].replayName, "Kite");
  EXPECT_NE(entries[4].description.find("Paper Storm"), std::string::npos);
  EXPECT_TRUE(d.Boxes().empty());
}

}  // namespace
}  // namespace exampletest
