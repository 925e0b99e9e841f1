// Dialogue texts come from scripts: the layout of both generations and the answer parsing must end
// on any bytes, never give a line over 40 bytes, and never split a double-byte character whose trail
// byte lies inside the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/codepage.h"
#include "stg/event/event_text_layout.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

bool IsLead(char c) { return platform::IsDBCSLeadByte(static_cast<unsigned char>(c)); }

// Every line, read from its start, ends on a character boundary: a lead byte as its last byte is
// allowed only when the text itself ends with that lead byte.
void CheckLine(const std::string& line, bool textEndsInLead, bool last) {
  for (size_t i = 0; i < line.size();) {
    if (IsLead(line[i])) {
      if (i + 1 == line.size()) Check(textEndsInLead && last);
      i += 2;
    } else {
      ++i;
    }
  }
}

bool EndsInLoneLead(std::string_view text) {
  bool lone = false;
  for (size_t i = 0; i < text.size();) {
    if (IsLead(text[i]) && i + 1 < text.size()) {
      i += 2;
    } else {
      lone = IsLead(text[i]);
      ++i;
    }
  }
  return lone;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const bool lone = EndsInLoneLead(text);
  for (int32_t base : {stg::event::kSecondGenerationCodeBase, stg::event::kFirstGenerationCodeBase}) {
    const std::vector<stg::event::TextLine> lines = stg::event::LayoutEventText(text, base);
    Check(!lines.empty());
    size_t total = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
      Check(lines[i].text.size() <= 40);
      Check(lines[i].code >= base && lines[i].code <= base + 6);
      CheckLine(lines[i].text, lone, i + 1 == lines.size());
      total += lines[i].text.size();
    }
    Check(total <= size);
  }
  const stg::event::TextLine answer = stg::event::LayoutEventAnswer(text);
  Check(answer.text.size() <= size);
  CheckLine(answer.text, lone, true);
  return 0;
}
