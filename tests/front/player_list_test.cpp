// The #Player list: the text a script's header or the player policy gives, split into typed
// choices, with "FREE" expanded into the players found at start-up after the split.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "front/player_list.h"
#include "front/player_select.h"
#include "tests/front/front_driver.h"

namespace fronttest {
namespace {

// These helpers build whole expected values, so a case compares kind, text and pack entries
// together; a built-in or a file carries an empty entry list.
PlayerChoice Builtin(const std::string& name) { return {PlayerChoiceKind::Builtin, name, {}}; }
PlayerChoice File(const std::string& path) { return {PlayerChoiceKind::File, path, {}}; }
PlayerChoice Pack(const std::string& path, std::vector<std::string> entries) {
  return {PlayerChoiceKind::PackEntries, path, std::move(entries)};
}

TEST(PlayerList, NamesBecomeTypedChoices) {
  // FREE lists these in this order. The names hold a blank, a dash and 0x01 bytes, which would
  // split them if the expansion were parsed again as text. The last literal is cut after \x01
  // because a hex escape takes every hex digit that follows it, the 0 included.
  const std::vector<PlayerScriptEntry> found = {{"player\\my ship.txt", {}},
                                                {"player\\x-y.dat", {"a.txt", "b c.txt"}},
                                                {"player\\\x01" "0\x01.txt", {}}};
  struct Case {
    const char* name;
    std::string text;
    std::vector<PlayerChoice> choices;
  };
  // In the double-semicolon case the text before the first dash is the archive, player\x.dat.
  // Semicolons close a.txt and b.txt, the empty entry between them is dropped, and c.txt is
  // dropped because nothing closes it.
  const std::vector<Case> cases = {
      {"empty", "", {}},
      {"built-ins, blanks and commas part names", " SERAN,,TOVELA\t", {Builtin("SERAN"), Builtin("TOVELA")}},
      {"a built-in name is exact", "seran SERANA", {File("seran"), File("SERANA")}},
      {"a file", "player\\p.txt", {File("player\\p.txt")}},
      {"an archive's entries end with ;", "player\\x.dat-a.txt;;b.txt;c.txt",
       {Pack("player\\x.dat", {"a.txt", "b.txt"})}},
      {"the archive ends at the first dash", "a-b-c;", {Pack("a", {"b-c"})}},
      {"FREE is the built-ins and every found player, whole",
       "FREE",
       {Builtin("SERAN"), Builtin("TOVELA"), File("player\\my ship.txt"), Pack("player\\x-y.dat", {"a.txt", "b c.txt"}),
        File("player\\\x01" "0\x01.txt")}},
      {"FREE twice expands twice", "FREE,FREE", [&] {
         std::vector<PlayerChoice> once = {Builtin("SERAN"), Builtin("TOVELA"), File("player\\my ship.txt"),
                                           Pack("player\\x-y.dat", {"a.txt", "b c.txt"}), File("player\\\x01" "0\x01.txt")};
         std::vector<PlayerChoice> twice = once;
         // The source is a separate copy because insert may not take its range from the vector it
         // grows.
         twice.insert(twice.end(), once.begin(), once.end());
         return twice;
       }()},
      {"FREE inside a name is part of the name", "player\\FREEDOM.txt,xFREE",
       {File("player\\FREEDOM.txt"), File("xFREE")}},
      {"bytes that once marked found players are a file name", "\x01" "7\x01", {File("\x01" "7\x01")}},
      {"so is a mark around no number", "\x01x\x01,\x01\x01", {File("\x01x\x01"), File("\x01\x01")}},
      {"a mark spelling a found player's place is still a file name", "\x01" "2\x01", {File("\x01" "2\x01")}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParsePlayerList(c.text, found), c.choices) << c.name;
}

// A FREE gives the 2 built-ins and the 100 found players, 102 choices. The same limit also cuts
// the entries of one pack: 10000 entries still make a single choice, with a shortened list.
TEST(PlayerList, AListGivesAtMostItsLimitOfChoices) {
  std::vector<PlayerScriptEntry> found;
  for (int i = 0; i < 100; ++i) found.push_back({"player\\p" + std::to_string(i) + ".txt", {}});
  struct Case {
    std::string text;
    size_t choices;
  };
  std::string manyFree, manyEntries = "player\\x.dat-";
  for (int i = 0; i < 10000; ++i) manyFree += "FREE ";
  for (int i = 0; i < 10000; ++i) manyEntries += "e.txt;";
  const Case cases[] = {
      {"FREE", 102},                       // within the limit: every found player
      {"FREE FREE", 204},                  // a second FREE lists them again, as it always did
      {manyFree, kMaxPlayerChoices},       // ten thousand: cut at the limit
      {manyEntries, 1},
  };
  for (const Case& c : cases) {
    const std::vector<PlayerChoice> choices = ParsePlayerList(c.text, found);
    // Only the start of the text is printed, as the long cases run to 50000 characters and more.
    EXPECT_EQ(choices.size(), c.choices) << c.text.substr(0, 20);
  }
  EXPECT_EQ(ParsePlayerList(manyEntries, found)[0].packEntries.size(), kMaxPlayerChoices);
  // The cut may fall inside an expansion. Built-ins take its first two places, so p51 is the 54th
  // of 102; the limit must therefore leave 54 when divided by 102. Changing the limit or the
  // number of found players moves this name.
  EXPECT_EQ(ParsePlayerList(manyFree, found).back(), File("player\\p51.txt"));
}

TEST(PlayerList, FreeWithNoPlayerFoundIsTheBuiltIns) {
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(ParsePlayerList("FREE", {}), (std::vector<PlayerChoice>{Builtin("SERAN"), Builtin("TOVELA")}));
}

// A script's own text wins over the policy. Without it, policy 1 gives FREE to type 0 alone and
// policy 2 to types 0 and 1; the policies 3 and -1 give an empty list.
TEST(PlayerList, TheScriptsTextOrElseThePolicysByType) {
  struct Case {
    std::string player;
    int32_t type, policy;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"player\\p.txt", 0, 1, "player\\p.txt"}, {"", 0, 0, "SERAN,TOVELA"}, {"", 2, 0, "SERAN,TOVELA"},
      {"", 0, 1, "FREE"},                      {"", 1, 1, "SERAN,TOVELA"}, {"", 2, 1, "SERAN,TOVELA"},
      {"", 0, 2, "FREE"},                      {"", 1, 2, "FREE"},         {"", 2, 2, "SERAN,TOVELA"},
      {"", 0, 3, ""},                          {"", 0, -1, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PlayerListText(c.player, c.type, c.policy), c.text) << c.player << " " << c.type << " " << c.policy;
}

// Header text with the marker bytes the select once used for found players: each is a file that is
// not there, one box each, and the menu opens.
TEST(PlayerList, AHeaderWithMarkerBytesOpensTheSelectWithABoxPerName) {
  for (const std::string& header : {std::string("\x01" "7\x01"), std::string("\x01x\x01"), std::string("\x01" "2\x01")}) {
    // A new driver for each header starts with no boxes, so the one counted below belongs to this
    // header. The two entries both come from SERAN.
    FrontDriver d;
    CScriptInfo script;
    script.path = "script\\a.txt";
    script.player = header + ",SERAN";
    CSelectPlayer select(script, 0);
    EXPECT_EQ(select.GetEntries().size(), 2u);
    ASSERT_EQ(d.Boxes().size(), 1u);
    EXPECT_EQ(d.Boxes()[0].first, "自机脚本错误");
  }
}

}  // namespace
}  // namespace fronttest
