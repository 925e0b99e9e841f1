/*
 * Checks three string helpers against literal results: printf-style formatting with a byte limit,
 * taking the file name off a path, and resolving a path against a base file. The two path tests
 * walk tables and print the failing input. Double-byte strings recur because a trail byte can
 * equal the backslash.
 */
#include "framework/file/string_util.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(StringUtil, FormatIsPrintfStyleAndCutAt255Bytes) {
  EXPECT_EQ(Format("%s[%d]%.2f", "KeyData", 3, 1.5), "KeyData[3]1.50");
  std::string longText(300, 'a');
  EXPECT_EQ(Format("%s", longText.c_str()), std::string(255, 'a'));
  // A double-byte character that would straddle the limit is dropped whole.
  std::string straddle = std::string(254, 'a') + "\xD6\xD0" + "tail";
  EXPECT_EQ(Format("%s", straddle.c_str()), std::string(254, 'a'));
  // 253 single bytes and one two-byte character make exactly 255, so the character stays and the
  // cut falls before "tail".
  std::string fits = std::string(253, 'a') + "\xD6\xD0" + "tail";
  EXPECT_EQ(Format("%s", fits.c_str()), std::string(253, 'a') + "\xD6\xD0");
}

TEST(StringUtil, FileNameWithExtension) {
  struct Case {
    const char* path;
    const char* name;
  } cases[] = {
      {"C:\\game\\script\\enemy.txt", "enemy.txt"},
      {"script/sub\\Boss.TXT", "Boss.TXT"},
      {"dir.with.dots\\noext", "noext"},
      {"D:name.dat", "name.dat"},
      {"folder\\", ""},
      {"plain.png", "plain.png"},
      {"", ""},
      {"img\\\x81\x5C.png", "\x81\x5C.png"},  // 0x5C as a trail byte does not split
      {"\x81\x5C\\x.png", "x.png"},
  };
  for (const Case& c : cases) EXPECT_EQ(GetFileNameWithExt(c.path), c.name) << c.path;
}

// Only a path containing ".\" is joined to the base's directory. "..\x.png" matches at its second
// dot, so it lands in script\a and does not climb a level.
TEST(StringUtil, ResolveRelativePath) {
  struct Case {
    const char* base;
    const char* path;
    const char* resolved;
  } cases[] = {
      {"script\\a\\b.txt", "img\\x.png", "img\\x.png"},
      {"script\\a\\b.txt", ".\\img\\x.png", "script\\a\\img\\x.png"},
      {"script\\a\\b.txt", "..\\x.png", "script\\a\\x.png"},
      {"script\\a\\b.txt", "sub\\.\\x.png", "script\\a\\x.png"},  // whatever stands before ".\" goes
      {"C:\\game\\s.txt", ".\\x.png", "C:\\game\\x.png"},
      {"D:s.txt", ".\\x.png", "D:x.png"},
      {"s.txt", ".\\x.png", "x.png"},
      {"script/a/b.txt", ".\\x.png", "script/a/x.png"},
      {"script\\\x81\x5C.txt", ".\\x.png", "script\\x.png"},  // 0x5C as a trail byte is no separator
      {"script\\a\\b.txt", "./x.png", "./x.png"},
  };
  for (const Case& c : cases) EXPECT_EQ(ResolveRelativePath(c.base, c.path), c.resolved) << c.base << " " << c.path;
}

}  // namespace
