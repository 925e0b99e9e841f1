// The dialogue text layout of both generations and of choice answers: one table of texts and the
// lines (bytes and colour code) they give.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stg/event/event_text_layout.h"

namespace {

using stg::event::kFirstGenerationCodeBase;
using stg::event::kSecondGenerationCodeBase;
using stg::event::LayoutEventAnswer;
using stg::event::LayoutEventText;
using stg::event::TextLine;

struct Expected {
  std::string text;
  // The base plus a colour offset: red adds 0, green 1, untagged text 2 and white 6. Untagged text
  // is therefore 4 on base 2 and 6 on base 4, and white on base 4 is 10.
  int32_t code;
};

struct LayoutCase {
  const char* what;
  int32_t base;
  std::string text;
  // A line has a single code, so a tag also colours the text before it on that line and carries on
  // to later lines. An automatic cut opens the next line at once, so a \n right after 39 bytes
  // leaves an empty line between.
  std::vector<Expected> lines;
  // One uncut line with each \n removed. Its code always counts from base 2, whatever the row's
  // base.
  Expected answer;  // the same text as a choice answer
};

const std::string k45(45, 'a');
// One byte short of the 39-byte cut, so a following double-byte character straddles it and must
// stay whole, making a 40-byte line.
const std::string k38(38, 'b');
// Kept as its own literal because a hex escape would swallow following letters such as the "cd"
// joined to it below.
const std::string kHan = "\xB0\xA1";        // a GBK character
// Followed by "n", its second byte would look like a \n break to a scan that ignored lead bytes.
const std::string kTrail5C = "\x95\x5C";    // a GBK character whose trail byte is a backslash
const std::string k600(600, 'z');

std::vector<LayoutCase> Cases() {
  return {
      {"empty text", 2, "", {{"", 4}}, {"", 4}},
      {"45 single bytes", 2, k45, {{std::string(39, 'a'), 4}, {std::string(6, 'a'), 4}}, {k45, 4}},
      {"a double-byte character across the cut", 2, k38 + kHan + "cd",
       {{k38 + kHan, 4}, {"cd", 4}}, {k38 + kHan + "cd", 4}},
      {"\\n after an automatic cut", 2, std::string(39, 'c') + "\\nd",
       {{std::string(39, 'c'), 4}, {"", 4}, {"d", 4}}, {std::string(39, 'c') + "d", 4}},
      {"red at the start, second generation", 2, "\\c[RED]hot", {{"hot", 2}}, {"hot", 2}},
      {"red at the start, first generation", 4, "\\c[RED]hot", {{"hot", 4}}, {"hot", 2}},
      {"white, first generation", 4, "\\c[WHITE]w", {{"w", 10}}, {"w", 8}},
      {"an unknown name leaves the colour", 2, "\\c[PINK]p", {{"p", 4}}, {"p", 4}},
      {"text before a tag stays and takes the closing colour", 2, "ab\\c[GREEN]cd\\nef",
       {{"abcd", 3}, {"ef", 3}}, {"abcdef", 3}},
      {"bytes between \\c and [ are dropped", 2, "\\cX[RED]r", {{"r", 2}}, {"r", 2}},
      {"\\c without ] shows as text", 2, "\\c[RED", {{"\\c[RED", 4}}, {"\\c[RED", 4}},
      {"a backslash before x, and at the end", 2, "a\\xb\\", {{"a\\xb\\", 4}}, {"a\\xb\\", 4}},
      {"tabs, line feeds and returns between double-byte characters", 2, kHan + "\t\n\r" + kHan,
       {{kHan + kHan, 4}}, {kHan + kHan, 4}},
      {"a trail byte 0x5C before n breaks nothing", 2, kTrail5C + "n", {{kTrail5C + "n", 4}}, {kTrail5C + "n", 4}},
      {"a lead byte as the last byte", 2, "ab\xB0", {{"ab\xB0", 4}}, {"ab\xB0", 4}},
      {"a format directive shows as is", 2, "100%d%s", {{"100%d%s", 4}}, {"100%d%s", 4}},
      {"a 20-byte colour name never matches", 2, "\\c[REDREDREDREDREDREDRE]x", {{"x", 4}}, {"x", 4}},
      {"answers consume \\n", 2, "yes\\nno", {{"yes", 4}, {"no", 4}}, {"yesno", 4}},
  };
}

TEST(EventTextLayout, TextsGiveTheirLines) {
  for (const LayoutCase& c : Cases()) {
    const std::vector<TextLine> lines = LayoutEventText(c.text, c.base);
    // Must be fatal, since the loop below indexes both vectors by the same i.
    ASSERT_EQ(lines.size(), c.lines.size()) << c.what;
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].text, c.lines[i].text) << c.what << " line " << i;
      EXPECT_EQ(lines[i].code, c.lines[i].code) << c.what << " line " << i;
    }
    const TextLine answer = LayoutEventAnswer(c.text);
    EXPECT_EQ(answer.text, c.answer.text) << c.what << " as an answer";
    EXPECT_EQ(answer.code, c.answer.code) << c.what << " as an answer";
  }
}

TEST(EventTextLayout, LongTextsAreLaidOutWhole) {
  const std::vector<TextLine> lines = LayoutEventText(k600, kSecondGenerationCodeBase);
  ASSERT_EQ(lines.size(), 16u);  // 15 lines of 39 and one of 15
  size_t total = 0;
  for (const TextLine& l : lines) total += l.text.size();
  // Together with the line count, this shows that no byte is lost or repeated at a cut.
  EXPECT_EQ(total, 600u);
  EXPECT_EQ(lines.back().text.size(), 15u);
  EXPECT_EQ(LayoutEventText(k600, kFirstGenerationCodeBase).front().code, 6);
}

}  // namespace
