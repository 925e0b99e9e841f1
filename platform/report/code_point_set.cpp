#include "platform/report/code_point_set.h"

namespace platform {

bool CodePointSet::AddUtf8(std::string_view text) {
  bool added = false;
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The length from the lead byte; a stray continuation byte counts as one character of its own.
    const size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    size_t n = 1;
    for (; n < length && i + n < text.size(); ++n) c = c << 6 | (static_cast<unsigned char>(text[i + n]) & 0x3F);
    i += n;
    if (c < kPlane && !seen_.test(c)) {
      seen_.set(c);
      points_.push_back(static_cast<char16_t>(c));
      added = true;
    }
  }
  if (added) ++revision_;
  return added;
}

}  // namespace platform
