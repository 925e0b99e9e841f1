#include "platform/codepage.h"

#include <gtest/gtest.h>

namespace {

TEST(CodePage, LeadBytesAreTheDoubleByteRange) {
  EXPECT_FALSE(platform::IsDBCSLeadByte(0x00));
  EXPECT_FALSE(platform::IsDBCSLeadByte(0x5C));
  EXPECT_FALSE(platform::IsDBCSLeadByte(0x80));
  EXPECT_TRUE(platform::IsDBCSLeadByte(0x81));
  EXPECT_TRUE(platform::IsDBCSLeadByte(0xFE));
  EXPECT_FALSE(platform::IsDBCSLeadByte(0xFF));
}

TEST(CodePage, SystemTextConvertsBothWays) {
  struct Case {
    const char* system;
    const char* utf8;
  } cases[] = {
      {"plain ascii\\path.txt", "plain ascii\\path.txt"},
      {"\xD6\xD0\xCE\xC4", "\xE4\xB8\xAD\xE6\x96\x87"},                                    // 中文
      {"Sorvane\xA1\xAB" "v1.00a\xA1\xAB", "Sorvane\xEF\xBD\x9E" "v1.00a\xEF\xBD\x9E"},  // ～
      {"\x81\x5C.txt", "\xE4\xB9\x97.txt"},  // a trail byte that looks like a backslash
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::SystemToUtf8(c.system), c.utf8) << c.utf8;
    EXPECT_EQ(platform::Utf8ToSystem(c.utf8), c.system) << c.utf8;
  }
}

TEST(CodePage, UnconvertibleTextIsReplacedNotDropped) {
  // A lone lead byte at the end and a byte GBK never uses.
  EXPECT_EQ(platform::SystemToUtf8("a\xD6"), "a\xEF\xBF\xBD");
  EXPECT_EQ(platform::SystemToUtf8("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
  // A character outside the code page, and a broken UTF-8 sequence, each become one '?'.
  EXPECT_EQ(platform::Utf8ToSystem("x\xF0\x9F\x98\x80y"), "x?y");
  EXPECT_EQ(platform::Utf8ToSystem("x\xE4\xB8y"), "x??y");
}

TEST(CodePage, CodePointsForTextDrawing) {
  struct Case {
    const char* system;
    std::u32string points;
  } cases[] = {
      {"A\xD6\xD0\xCE\xC4z", U"A\u4E2D\u6587z"},
      {"\x80", U"\u20AC"},          // the euro sign of the system code page, as file names decode it
      {"x\x81", U"x?"},              // a lead byte without its trail byte
      {"\xFF!", U"?!"},
      {"\x81\x20" "a", U"?a"},       // a double-byte sequence that does not decode is one character
      {"\x81\x5C", U"\u4E57"},      // a trail byte that looks like a backslash
  };
  for (const Case& c : cases) EXPECT_EQ(platform::SystemToCodePoints(c.system, U'?'), c.points) << c.system;
  EXPECT_EQ(platform::SystemToUtf8("\x80"), "\xE2\x82\xAC");
}

TEST(CodePage, OtherCodePagesByNumber) {
  // Shift-JIS "アプリ" as the engine's Japanese status texts are written.
  EXPECT_EQ(platform::CodePageToUtf8("\x83\x41\x83\x76\x83\x8A", 932),
            "\xE3\x82\xA2\xE3\x83\x97\xE3\x83\xAA");
  EXPECT_EQ(platform::CodePageToUtf8("\xD6\xD0", 936), "\xE4\xB8\xAD");
  EXPECT_EQ(platform::CodePageToUtf8("ok \xE4\xB8\xAD", 65001), "ok \xE4\xB8\xAD");
  EXPECT_EQ(platform::CodePageToUtf8("ok \xE4", 65001), "ok \xEF\xBF\xBD");
}

}  // namespace
