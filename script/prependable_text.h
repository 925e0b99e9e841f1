#pragma once
// A text scanned from front to back that can take another text in place of a stretch at the front of
// its unscanned part without moving what follows: room is kept in front of the unscanned part and made
// as large as the whole unscanned text when it runs out, so each byte is copied a bounded number of
// times however many texts go in.
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

class PrependableText {
 public:
  explicit PrependableText(std::string_view text) : buffer_(text) {}

  // The whole buffer: the unscanned text runs from Start() to its end; bytes before Start() are spent.
  std::string_view View() const { return buffer_; }
  size_t Start() const { return start_; }
  size_t UnscannedSize() const { return buffer_.size() - start_; }

  // Moves the unscanned text up to the position `to` onto the end of `out`.
  void TakeUpTo(size_t to, std::string& out) {
    out.append(buffer_, start_, to - start_);
    start_ = to;
  }
  // Puts `text` in place of the unscanned text up to the position `to`; the unscanned text then
  // starts with `text` (which must not lie in this buffer).
  void ReplaceFront(size_t to, std::string_view text) {
    if (to >= text.size()) {
      start_ = to - text.size();
      if (!text.empty()) std::memcpy(buffer_.data() + start_, text.data(), text.size());
      return;
    }
    const size_t tail = buffer_.size() - to;
    const size_t room = text.size() + tail;
    std::string fresh;
    fresh.reserve(room + text.size() + tail);
    fresh.assign(room, '\0');
    fresh.append(text);
    fresh.append(buffer_, to, tail);
    buffer_.swap(fresh);
    start_ = room;
  }

 private:
  std::string buffer_;
  size_t start_ = 0;
};
