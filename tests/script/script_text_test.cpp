// The script token reader and the balanced-bracket extractor: results as strings, every step bounded
// by the end of the text.
#include "script/script_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

TEST(ScriptText, ReadScriptToken) {
  struct Case {
    std::string text;
    size_t from;
    std::optional<ScriptToken> expected;
  };
  const Case cases[] = {
      {"  script_enemy_main {", 0, ScriptToken{19, "script_enemy_main"}},
      {"\t\n#include_function \"x\"", 0, ScriptToken{19, "#include_function"}},
      {"\r\nword ", 0, ScriptToken{0, ""}},                // a carriage return is not a blank
      {"// note\nword;", 0, ScriptToken{12, "word"}},    // a comment, then the token
      {"/* a\n b */name(", 0, ScriptToken{14, "name"}},
      {"/**/ word;", 0, ScriptToken{4, ""}},              // blanks after a comment are not skipped
      {"a-b.c\\d$e@f_g#h+", 0, ScriptToken{15, "a-b.c\\d$e@f_g#h"}},
      {"one two;", 3, ScriptToken{7, "two"}},
      {"token", 0, std::nullopt},                         // the run reaches the end
      {"   \n\t", 0, std::nullopt},
      {"// no line feed", 0, std::nullopt},
      {"/* open", 0, std::nullopt},
      {"/*", 0, std::nullopt},
      {"/", 0, ScriptToken{0, ""}},
      {"ab", 5, std::nullopt},
  };
  for (const Case& c : cases) {
    std::optional<ScriptToken> got = ReadScriptToken(c.text, c.from);
    ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.text;
    if (!got) continue;
    EXPECT_EQ(got->token, c.expected->token) << c.text;
    EXPECT_EQ(got->position, c.expected->position) << c.text;
  }
}

TEST(ScriptText, ReadScriptTokenStopsAtTheViewsEnd) {
  // The bytes after the view are not read: the token would end there, but the view ends first.
  const std::string text = "name ";
  EXPECT_FALSE(ReadScriptToken(std::string_view(text).substr(0, 4)));
  EXPECT_EQ(ReadScriptToken(text)->token, "name");
}

TEST(ScriptText, PastCharacterTakesADoubleByteCharacterWholeAndStopsAtTheEnd) {
  struct Case {
    std::string text;
    size_t position, expected;
  };
  const std::vector<Case> cases = {
      {"a,b", 1, 2},
      {"a\x81\x40" "b", 1, 3},  // lead and trail byte
      {"a\x81", 1, 2},          // a lead byte at the end takes only itself
      {"ab", 2, 2},              // at the end
      {"ab", 7, 2},              // beyond it
  };
  for (const Case& c : cases) EXPECT_EQ(PastCharacter(c.text, c.position), c.expected) << c.text << " " << c.position;
}

TEST(ScriptText, ExtractBracketBlock) {
  struct Case {
    std::string text, open, close;
    std::optional<BracketBlock> expected;
  };
  const Case cases[] = {
      {"#Title[A[B]C]", "[", "]", BracketBlock{7, "A[B]C"}},  // position counted from "["
      {"[A[B]C]rest", "[", "]", BracketBlock{7, "A[B]C"}},
      {"{ a = \"}\"; }", "{", "}", BracketBlock{12, " a = \"}\"; "}},
      {"{ // }\n x }", "{", "}", BracketBlock{11, " // }\n x "}},
      {"{ /* } */ }", "{", "}", BracketBlock{11, " /* } */ "}},
      {"{ \xB0\x7D }", "{", "}", BracketBlock{6, " \xB0\x7D "}},  // a GBK trail byte equal to '}'
      {"[\x81\x5D]", "[", "]", BracketBlock{4, "\x81\x5D"}},
      {"{ \"\xB0\" }", "{", "}", std::nullopt},  // the quote after a lead byte is its trail byte
      {"x { a { b }", "{", "}", std::nullopt},       // unclosed
      {"{ \"}", "{", "}", std::nullopt},             // unclosed string
      {"{ /* }", "{", "}", std::nullopt},            // unclosed comment
      {"{ // }", "{", "}", std::nullopt},            // comment without a line feed
      {"{ \x81", "{", "}", std::nullopt},            // a lead byte at the last position
      {"{", "{", "}", std::nullopt},
      {"no block", "{", "}", std::nullopt},
      {"[[x]]", "[[", "]]", BracketBlock{5, "[x]"}},  // only the first characters count
  };
  for (const Case& c : cases) {
    std::optional<BracketBlock> got = ExtractBracketBlock(c.text, c.open, c.close);
    ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.text;
    if (!got) continue;
    EXPECT_EQ(got->text, c.expected->text) << c.text;
    EXPECT_EQ(got->position, c.expected->position) << c.text;
  }
}

TEST(ScriptText, ExtractBracketBlockStopsAtTheViewsEnd) {
  const std::string text = "{ a } tail";
  EXPECT_FALSE(ExtractBracketBlock(std::string_view(text).substr(0, 4), "{", "}"));
  // A lead byte whose trail byte lies beyond the view takes only itself; the scan ends there.
  const std::string gbk = "{\x81}";
  EXPECT_FALSE(ExtractBracketBlock(std::string_view(gbk).substr(0, 2), "{", "}"));
  EXPECT_FALSE(ExtractBracketBlock(gbk, "{", "}"));  // within the text the '}' is the trail byte
}

}  // namespace
