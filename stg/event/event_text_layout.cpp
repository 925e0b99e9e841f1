/*
 * Turns raw script bytes into coloured lines and sets the renderer's gradient from a line's colour
 * code. Text first passes through Clean, then one Scan loop copies characters and consumes tags,
 * with line breaks for LayoutEventText and without for LayoutEventAnswer. A code is the base plus
 * an index into kColours, so SetTextColorCode needs the same base as the layout.
 */
#include "stg/event/event_text_layout.h"

#include <array>
#include <optional>

#include "platform/codepage.h"
#include "script/script_text.h"
#include "stg/effect/text_gradient.h"

namespace stg::event {

namespace {

struct TagColour {
  std::string_view name;
  int32_t red, green, blue;
};

// In code order from the base.
constexpr std::array<TagColour, 7> kColours = {{
    {"RED", 255, 64, 64},
    {"GREEN", 64, 255, 64},
    {"BLUE", 64, 64, 255},
    {"YELLOW", 255, 255, 64},
    {"PURPLE", 255, 64, 255},
    {"AQUA", 64, 255, 255},
    {"WHITE", 64, 64, 64},
}};

bool IsLead(char byte) { return platform::IsDBCSLeadByte(static_cast<unsigned char>(byte)); }

// The text without bytes 9, 10 and 13; a lead byte keeps the byte after it, whatever it is.
std::string Clean(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    if (IsLead(text[i]) && i + 1 < text.size()) {
      out.append(text.substr(i, 2));
      i += 2;
      continue;
    }
    const char c = text[i++];
    if (c != '\t' && c != '\n' && c != '\r') out.push_back(c);
  }
  return out;
}

// A "\c" at `at`: the position after its "[...]" block and the colour the block names (none for an
// unknown name), or nothing when no complete block follows.
struct ColourTag {
  size_t end;
  std::optional<int32_t> offset;
};
std::optional<ColourTag> ReadColourTag(std::string_view text, size_t at) {
  const std::string_view rest = text.substr(at + 2);
  // The bracket need not follow directly: characters between \c and [ are skipped together with
  // the tag.
  const size_t open = rest.find('[');
  if (open == std::string_view::npos) return std::nullopt;
  const std::optional<BracketBlock> block = ExtractBracketBlock(rest, "[", "]");
  if (!block) return std::nullopt;
  ColourTag tag{at + 2 + open + block->position, std::nullopt};
  for (size_t i = 0; i < kColours.size(); ++i)
    if (block->text == kColours[i].name) tag.offset = static_cast<int32_t>(i);
  return tag;
}

// The scan shared by lines and answers.
std::vector<TextLine> Scan(std::string_view raw, int32_t codeBase, bool breakLines) {
  const std::string text = Clean(raw);
  const size_t n = text.size();
  std::vector<TextLine> lines;
  TextLine line{{}, codeBase + kBlueOffset};
  // Only the text is cleared, so the current colour carries over to the next line.
  auto close = [&] {
    lines.push_back(line);
    line.text.clear();
  };
  for (size_t q = 0; q < n;) {
    // Checked before the next character or tag is read: 38 bytes plus a double-byte character make
    // 40, and a colour tag after a full line colours the following one.
    if (breakLines && line.text.size() >= kLineCutBytes) {
      close();
      continue;
    }
    if (text[q] == '\\' && q + 1 < n && text[q + 1] == 'n') {
      if (breakLines) close();
      q += 2;
      continue;
    }
    if (text[q] == '\\' && q + 1 < n && text[q + 1] == 'c') {
      if (std::optional<ColourTag> tag = ReadColourTag(text, q)) {
        // An unknown name is consumed without changing the colour; an incomplete block is not
        // consumed and its backslash is copied as text.
        if (tag->offset) line.code = codeBase + *tag->offset;
        q = tag->end;
        continue;
      }
    }
    // Taking both bytes at once keeps a second byte equal to a backslash from being read as a tag.
    const size_t length = (IsLead(text[q]) && q + 1 < n) ? 2 : 1;
    line.text.append(text, q, length);
    q += length;
  }
  // Added even when empty, which keeps front() in LayoutEventAnswer valid for an empty text.
  lines.push_back(line);
  return lines;
}

}  // namespace

std::vector<TextLine> LayoutEventText(std::string_view text, int32_t codeBase) { return Scan(text, codeBase, true); }

TextLine LayoutEventAnswer(std::string_view text) {
  return Scan(text, kSecondGenerationCodeBase, false).front();
}

void SetTextColorCode(int32_t code, int32_t codeBase) {
  // Widened so that the subtraction cannot overflow. Code 4 is BLUE with base 2 but RED with base
  // 4.
  const int64_t offset = int64_t{code} - codeBase;
  if (offset < 0 || offset >= static_cast<int64_t>(kColours.size())) return;
  const TagColour& colour = kColours[static_cast<size_t>(offset)];
  SetTextGradientOverWhite(colour.red, colour.green, colour.blue);
}

void RestoreTextColor() { RestoreStandardTextGradient(); }

}  // namespace stg::event
