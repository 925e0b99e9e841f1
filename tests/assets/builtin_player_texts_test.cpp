// The texts of the built-in player types: GBK bytes that read as the intended Chinese, the player
// select's four-line description, and cut-in titles equal to the description's spell-card names.
#include "stg/player/builtin_player_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/codepage.h"

namespace {

struct Expected {
  int32_t type;
  const char* shots;  // first line, UTF-8
  const char* spellA;
  const char* spellB;
};

const Expected kTypes[] = {
    {0, "追踪光符　集束光珠", "光珠「八方回旋」", "光珠「追迹流星」"},
    {1, "疾风银针　爆裂光弹", "封印「四方结界」", "封印「三重光轮」"},
    {10, "彗星飞弹　重型飞弹", "星符「星辰迸发」", "星符「流星之雨」"},
    {11, "双翼光线　贯通光束", "光符「旋转光束」", "光符「七色光扇」"},
};

std::vector<std::string> Lines(const std::string& s) {
  std::vector<std::string> out(1);
  for (char c : s) {
    if (c == '\n') out.emplace_back();
    else out.back() += c;
  }
  return out;
}

TEST(BuiltinPlayerTexts, GbkTitlesAndFourLineDescriptions) {
  std::vector<std::string> allTitles;
  for (const Expected& e : kTypes) {
    SCOPED_TRACE(e.type);
    const std::string a = GetBuiltinSpellCardTitle(e.type, BuiltinBomb::SpellA);
    const std::string b = GetBuiltinSpellCardTitle(e.type, BuiltinBomb::SpellB);
    EXPECT_EQ(platform::SystemToUtf8(a), e.spellA);
    EXPECT_EQ(platform::SystemToUtf8(b), e.spellB);
    // Stored in the system code page, not as UTF-8: the bytes round-trip through GBK.
    EXPECT_EQ(platform::Utf8ToSystem(e.spellA), a);
    EXPECT_NE(a, std::string(e.spellA));

    const std::string description = GetBuiltinPlayerDescription(e.type);
    EXPECT_EQ(description.find('\r'), std::string::npos);
    const std::vector<std::string> lines = Lines(description);
    ASSERT_EQ(lines.size(), 4u) << platform::SystemToUtf8(description);
    EXPECT_EQ(platform::SystemToUtf8(lines[0]), e.shots);
    EXPECT_TRUE(lines[1].empty());
    // The spell-card lines are the cut-in titles, SpellA's first, each a sign and a name in 「」.
    EXPECT_EQ(lines[2], a);
    EXPECT_EQ(lines[3], b);
    for (const std::string& spell : {lines[2], lines[3]}) {
      const std::string u = platform::SystemToUtf8(spell);
      const size_t open = u.find("「");
      ASSERT_NE(open, std::string::npos) << u;
      EXPECT_GT(open, 0u) << "no sign before the name: " << u;
      EXPECT_EQ(u.find("「", open + 1), std::string::npos) << u;
      EXPECT_EQ(u.rfind("」"), u.size() - std::string("」").size()) << u;
      EXPECT_GT(u.size() - open, std::string("「」").size()) << "empty name: " << u;
    }
    allTitles.push_back(a);
    allTitles.push_back(b);
  }
  for (size_t i = 0; i < allTitles.size(); ++i)
    for (size_t j = i + 1; j < allTitles.size(); ++j) EXPECT_NE(allTitles[i], allTitles[j]) << i << " " << j;
}

TEST(BuiltinPlayerTexts, OtherTypesHaveNone) {
  for (int32_t type : {-1, 2, 9, 12, 100}) {
    EXPECT_EQ(GetBuiltinSpellCardTitle(type, BuiltinBomb::SpellA), "") << type;
    EXPECT_EQ(GetBuiltinSpellCardTitle(type, BuiltinBomb::SpellB), "") << type;
    EXPECT_EQ(GetBuiltinPlayerDescription(type), "") << type;
  }
}

}  // namespace
