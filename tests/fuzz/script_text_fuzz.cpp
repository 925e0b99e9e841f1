// Script text cut by the token reader and the bracket extractor is outside input: any bytes must give
// results that lie inside the text, and a loader's token loop must always move on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "framework/file/string_util.h"
#include "script/script_text.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the bracket pair; the rest is the text.
  static constexpr std::string_view kPairs[][2] = {{"{", "}"}, {"[", "]"}, {"(", ")"}, {"#Title[", "]"}};
  const auto& pair = kPairs[data[0] % 4];
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

  if (auto block = ExtractBracketBlock(text, pair[0], pair[1])) {
    const size_t opening = text.find(pair[0]);
    Check(opening != std::string_view::npos);
    Check(opening + block->position <= text.size());
    Check(block->text.size() + 2 <= block->position);
    Check(text.substr(opening + 1, block->text.size()) == block->text);
  }

  // The include expansion's loop: after each token, step past the character that follows it.
  size_t position = 0;
  for (int steps = 0; steps <= static_cast<int>(text.size()); ++steps) {
    auto token = ReadScriptToken(text, position);
    if (!token) break;
    Check(token->position < text.size());
    Check(token->position >= position + token->token.size());
    Check(text.substr(token->position - token->token.size(), token->token.size()) == token->token);
    const size_t next = token->position + 1;
    Check(next > position);
    position = next;
  }

  const std::string resolved = ResolveRelativePath(text.substr(0, text.size() / 2), text.substr(text.size() / 2));
  Check(resolved.size() <= text.size());
  return 0;
}
