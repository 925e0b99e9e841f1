// The player select's entries: the policy by script kind, the #Player tokens (built-ins, files, archive
// entries, FREE), pages, and pictures that are not its own or lie outside the program directory.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "framework/graphics/texture_manager.h"
#include "front/player_select.h"
#include "platform/codepage.h"
#include "tests/front/archive_fixture.h"
#include "tests/front/front_driver.h"
#include "tests/support/config_file_bytes.h"

namespace fronttest {
namespace {

// Builds the text of a player script whose menu name also appears in its description; extra header
// lines go after the usual three.
std::string Player(const std::string& menu, const std::string& extra = "") {
  return "#Sorvane[Player]\n#Menu[" + menu + "]\n#Text[about " + menu + "]\n" + extra;
}

// An empty player text leaves the choice to the policy, which then depends on the type.
CScriptInfo Script(int32_t type, const std::string& player = "") {
  CScriptInfo info;
  info.type = type;
  info.path = "script\\a.txt";
  info.player = player;
  return info;
}

// Keeps the order of the entries, so comparing the result checks both which players are listed and
// where.
std::vector<std::string> Menus(const CSelectPlayer& select) {
  std::vector<std::string> out;
  for (const CPlayerSelectInfo& e : select.GetEntries()) out.push_back(e.menuText);
  return out;
}

// The order matters: the first two belong to SERAN and the last two to TOVELA, and the token cases
// pick them by index. The texts are converted because the entries hold the system code page while
// this source is UTF-8.
const std::vector<std::string>& Builtins() {
  static const std::vector<std::string> menus = {platform::Utf8ToSystem("甲符　追尾装备"), platform::Utf8ToSystem("乙符　速射装备"),
                                                 platform::Utf8ToSystem("丙符　威力重视装备"),
                                                 platform::Utf8ToSystem("丁符　贯通装备")};
  return menus;
}

TEST(PlayerSelect, ThePolicyGivesTheChoicesOfAScriptWithoutPlayerText) {
  struct Case {
    int32_t policy, type;
    bool free;  // every player found; else the four built-ins
    bool none;
  };
  // Each row starts with policy, then type. Policy 1 with type 0 expects five entries, the four
  // built-ins and then Scripted; policy 5 expects an empty menu, and that raises no box either.
  for (const Case& c : {Case{0, 0, false, false}, Case{0, 2, false, false}, Case{1, 0, true, false},
                        Case{1, 1, false, false}, Case{1, 2, false, false}, Case{2, 2, false, false},
                        Case{2, 0, true, false}, Case{2, 1, true, false}, Case{5, 0, false, true}}) {
    // The policy reaches the select through config.dat, so each case needs its own driver, made
    // before the select.
    FrontDriver d({{"config.dat", testsupport::OptionConfigFile(0, c.policy)}, {"player/p.txt", Player("Scripted")}});
    CSelectPlayer select(Script(c.type), 0);
    std::vector<std::string> expect = c.none ? std::vector<std::string>{} : Builtins();
    if (c.free) expect.push_back("Scripted");
    EXPECT_EQ(Menus(select), expect) << c.policy << " " << c.type;
    EXPECT_TRUE(d.Boxes().empty());
  }
}

TEST(PlayerSelect, PlayerTokensGiveBuiltInsFilesAndArchiveEntries) {
  struct Case {
    const char* name;
    std::string tokens;
    std::vector<std::string> menus;
    size_t boxes;
  };
  // Written by hand, player\my ship.txt splits at the blank into player\my and ship.txt, two
  // missing files and so two boxes. player\my-ship.txt becomes the archive player\my with ship.txt
  // unclosed, so it gives neither an entry nor a box. FREE skips the split, and both files arrive
  // whole.
  const std::vector<Case> cases = {
      {"SERAN", "SERAN", {Builtins()[0], Builtins()[1]}, 0},
      {"seran is a file name", "seran", {}, 1},
      {"pack with two entries", "player\\x.dat-a.txt;b.txt;", {"PackA", "PackB"}, 0},
      {"second ; missing", "player\\x.dat-a.txt;b.txt", {"PackA"}, 0},
      {"written, a blank parts tokens", "player\\my ship.txt", {}, 2},
      {"written, a dash makes a pack token", "player\\my-ship.txt, TOVELA", {Builtins()[2], Builtins()[3]}, 0},
      {"FREE carries names with blanks and dashes whole", "FREE",
       {Builtins()[0], Builtins()[1], Builtins()[2], Builtins()[3], "Blank", "InPack", "Dash", "PackA", "PackB"}, 0},
  };
  for (const Case& c : cases) {
    // FREE lists the found files by name, and a blank sorts before a dash: my ship.txt,
    // my-pack.dat, my-ship.txt, x.dat. The stage script in x.dat lacks the player marker and is
    // left out.
    FrontDriver d({{"player/my-ship.txt", Player("Dash")},
                   {"player/my ship.txt", Player("Blank")},
                   {"player/my-pack.dat", ArchiveBytes({{"in.txt", Player("InPack")}})},
                   {"player/x.dat", ArchiveBytes({{"a.txt", Player("PackA")}, {"b.txt", Player("PackB")},
                                                  {"s.txt", "#Sorvane[Stage]\n"}})}});
    CSelectPlayer select(Script(0, c.tokens), 0);
    EXPECT_EQ(Menus(select), c.menus) << c.name;
    // This assertion must stop the test on a mismatch, since the first box is read next.
    ASSERT_EQ(d.Boxes().size(), c.boxes) << c.name;
    if (c.boxes == 1) {  // the lower-case built-in name read as a file
      EXPECT_EQ(d.Boxes()[0].first, "自机脚本错误");
      EXPECT_EQ(d.Boxes()[0].second, platform::SystemToUtf8(GetGameApp()->GetCurrentDirectory()) + "seran\n没找到");
    }
  }
}

TEST(PlayerSelect, MissingPlayerFilesShowEachFileOnceAndAFewAtMost) {
  struct Case {
    const char* name;
    std::string tokens;
    std::vector<std::string> missing;  // the boxes, by the files they name
  };
  // In the second case the repeated a.txt uses up none of the three boxes, so c.txt is still
  // shown; d.txt and whatever follows it are not.
  const std::vector<Case> cases = {
      {"one file named three times", "player\\a.txt, player\\a.txt, player\\a.txt", {"a.txt"}},
      {"a header naming many", "player\\a.txt, player\\b.txt, player\\a.txt, player\\c.txt, player\\d.txt, player\\e.txt",
       {"a.txt", "b.txt", "c.txt"}},
  };
  for (const Case& c : cases) {
    FrontDriver d({{"player/p.txt", Player("P")}});
    std::string tokens = c.tokens;
    // Only the case with several missing files grows, by 500 further names. The single-file case
    // has to stay at one distinct name.
    for (int i = 0; i < 500 && c.missing.size() > 1; ++i) tokens += ", player\\more" + std::to_string(i) + ".txt";
    CSelectPlayer select(Script(0, tokens), 0);
    ASSERT_EQ(d.Boxes().size(), c.missing.size()) << c.name;
    for (size_t i = 0; i < c.missing.size(); ++i) {
      EXPECT_EQ(d.Boxes()[i].first, "自机脚本错误");
      EXPECT_EQ(d.Boxes()[i].second,
                platform::SystemToUtf8(GetGameApp()->GetCurrentDirectory()) + "player\\" + c.missing[i] + "\n没找到");
    }
    // The menu opened again shows them again, under the same rule.
    CSelectPlayer again(Script(0, tokens), 0);
    EXPECT_EQ(d.Boxes().size(), 2 * c.missing.size()) << c.name;
  }
}

// Four built-ins and three files make seven entries, six on page 0 and one on page 1. The
// remembered row 4 does not exist on page 1 and falls back to row 0, so the entry shown is 1 * 6 +
// 0 = 6. The memory must be set before the select is constructed, which is when it is read.
TEST(PlayerSelect, SevenEntriesMakeTwoPagesAndTheRememberedCursorIsClamped) {
  FrontDriver d({{"player/a.txt", Player("A")}, {"player/b.txt", Player("B")}, {"player/c.txt", Player("C")}});
  d.Memory().playerSelectPage = 1;
  d.Memory().playerSelectCursor = 4;
  CSelectPlayer select(Script(0, "FREE"), 0);
  ASSERT_EQ(select.GetEntries().size(), 7u);
  EXPECT_EQ(select.pageCount, 2);
  EXPECT_EQ(select.page, 1);
  EXPECT_EQ(select.rowCount, 1);
  EXPECT_EQ(select.row, 0);
  EXPECT_EQ(select.shownEntry, 6);
}

TEST(PlayerSelect, APlayerFileOutsideTheProgramDirectoryIsNotRead) {
  FrontDriver d;
  // The process id in the name keeps test processes running at the same time from sharing this
  // file.
  const std::filesystem::path outside =
      d.driver().dir().path().parent_path() / ("sorvane_outside_" + std::to_string(getpid()) + ".txt");
  {
    std::FILE* f = std::fopen(outside.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    const std::string text = Player("Outside");
    std::fwrite(text.data(), 1, text.size(), f);
    // Closing flushes the text, so the file is complete before the select looks for it.
    std::fclose(f);
  }
  const std::string token = "..\\..\\..\\" + outside.filename().string();
  CSelectPlayer select(Script(0, token), 0);
  // The entries are built in the constructor, so the file can go now; removing it before the
  // checks means a failed one leaves nothing behind.
  std::filesystem::remove(outside);
  EXPECT_TRUE(select.GetEntries().empty());
  ASSERT_EQ(d.Boxes().size(), 1u);
  EXPECT_EQ(d.Boxes()[0].first, "自机脚本错误");
}

TEST(PlayerSelect, APictureNamingASystemImageIsLeftLoadedWhenTheMenuCloses) {
  FrontDriver d({{"player/p.txt", Player("P", "#Image[img\\System.png]\n")}});
  // The image is loaded before the menu exists, so it does not belong to the menu.
  ASSERT_NE(GetTextureManager()->FindTexture("img\\System.png"), nullptr);
  {
    // The inner block ends the select's life before the last check, which therefore sees what its
    // destruction left loaded.
    CSelectPlayer select(Script(0, "player\\p.txt"), 0);
    ASSERT_EQ(select.GetEntries().size(), 1u);
    EXPECT_EQ(select.GetEntries()[0].picture, "img\\System.png");
    select.Work();  // the first frame shows the picture
  }
  EXPECT_NE(GetTextureManager()->FindTexture("img\\System.png"), nullptr);
}

}  // namespace
}  // namespace fronttest
