#pragma once
// The pages of a dialogue text box, shared by both script generations: the laid-out lines shown two
// at a time, the page's fade-in alpha and the frames it has been shown. The boxes decide when a
// page turns; this holds the turn itself and the drawing.
#include <cstdint>
#include <string_view>
#include <vector>

#include "stg/event/event_text_layout.h"

namespace stg::event {

// Frames after which a page of a key-turned box turns by itself.
inline constexpr int32_t kSecondGenerationPageTimeout = 300;
inline constexpr int32_t kFirstGenerationPageTimeout = 180;

// The OK key (virtual key 5) pressed once the page has shown more than 15 frames, or the skip key
// (11) held once it has shown more than 2.
bool PageKeysTurn(int32_t counter);

class EventTextPages {
 public:
  EventTextPages(std::string_view text, int32_t codeBase);

  // One frame: the turn first when due (page + 2, alpha 0, counter 0), then the fade (alpha + 32 up
  // to 255) and the counter. False, with nothing more done, when a turn passes the last line.
  bool Work(bool turn);
  // Both lines of the current page at (L+42, B-72) and (L+42, B-53), inside the text viewport, at
  // the page's alpha.
  void Render() const;

  int32_t GetCounter() const { return counter_; }
  int32_t GetAlpha() const { return alpha_; }
  int32_t GetPage() const { return page_; }
  const std::vector<TextLine>& GetLines() const { return lines_; }
  // Line `index` or null past the end.
  const TextLine* LineAt(int32_t index) const;
  int32_t GetCodeBase() const { return codeBase_; }

 private:
  std::vector<TextLine> lines_;
  int32_t codeBase_;
  int32_t alpha_ = 0;
  int32_t page_ = 0;
  int32_t counter_ = 0;
};

}  // namespace stg::event
