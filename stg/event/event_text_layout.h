#pragma once
// The dialogue text layout: a script's text (system code page bytes) cut into lines of one colour
// each. "\n" breaks a line, "\c[NAME]" sets the colour of the line it ends up in, and a line is cut
// once it holds 39 bytes, never inside a double-byte character, so no line exceeds 40 bytes. Tab,
// line-feed and carriage-return bytes of the text itself are dropped. The colour codes of the two
// script generations differ only by their base: RED is the base, WHITE the base + 6.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace stg::event {

// The first colour code (RED) of each generation.
inline constexpr int32_t kSecondGenerationCodeBase = 2;
inline constexpr int32_t kFirstGenerationCodeBase = 4;
// The offset of BLUE, the colour of an untagged line, from the base.
inline constexpr int32_t kBlueOffset = 2;
// A line is closed once it holds this many bytes.
inline constexpr size_t kLineCutBytes = 39;

struct TextLine {
  std::string text;
  int32_t code = kSecondGenerationCodeBase + kBlueOffset;
};

// The lines of a text; always at least one (an empty text gives one empty line).
std::vector<TextLine> LayoutEventText(std::string_view text, int32_t codeBase);
// A choice's answer: the same cleaning and colour tags, "\n" consumed without a break and no cut,
// so the whole answer is one line (second-generation codes).
TextLine LayoutEventAnswer(std::string_view text);

// The text renderer's gradient for a colour code of the generation: white at the top over the
// colour at the bottom. A code outside the generation's seven changes nothing.
void SetTextColorCode(int32_t code, int32_t codeBase);
// The renderer's standard gradient, white over (64, 64, 255).
void RestoreTextColor();

}  // namespace stg::event
