/*
 * Walks first-generation source word by word to find a keyword or to index the named brace blocks
 * after it. Both searches go through ForEachWord, whose visitor receives the cursor itself and may
 * move it. WorkingPosition turns a source offset into a position in a script's working text.
 */
#include "stg/shot/firstgen_block_index.h"

#include "script/firstgen/script_base.h"
#include "script/firstgen/text_cursor.h"

namespace stg {
namespace {

// Calls `visit` (start, stop) for each word of the source; false from it ends the walk.
// The text walked is work of the run that makes the script object (a builtin making an enemy).
template <typename Visit>
void ForEachWord(std::string_view source, size_t from, Visit&& visit) {
  firstgen::TextCursor c(source, from);
  size_t ws = 0, we = 0;
  while (c.ReadWord(ws, we)) {
    // An empty word means the cursor stands on something that is no word; without this step the
    // loop would read the same place for ever.
    if (ws == we) {
      c.StepUnit();
      continue;
    }
    if (!visit(c, ws, we)) break;
  }
  script::run_budget::charge((c.pos() - from) * CScriptBase::kUnitsPerByte);
}

}  // namespace

size_t FindFirstGenKeyword(std::string_view source, std::string_view keyword) {
  size_t found = std::string_view::npos;
  ForEachWord(source, 0, [&](firstgen::TextCursor& c, size_t ws, size_t we) {
    if (c.View(ws, we) != keyword) return true;
    found = ws;
    return false;
  });
  return found;
}

void IndexFirstGenBlocks(std::string_view source, std::string_view keyword, FirstGenBlockIndex& index,
                         const std::function<void(size_t keywordAt)>& onDuplicate) {
  ForEachWord(source, 0, [&](firstgen::TextCursor& c, size_t ws, size_t we) {
    if (c.View(ws, we) != keyword) return true;
    size_t ns = 0, ne = 0;
    if (!c.ReadWord(ns, ne)) return false;
    const std::string name(c.View(ns, ne));
    // A second cursor looks for the braces, so c does not move into the body. A missing brace ends
    // the scan, and the blocks indexed so far stay.
    firstgen::TextCursor body(source, ne);
    if (!body.FindUnit('{')) return false;
    const size_t close = body.SkipBracket('{', '}');
    if (close == firstgen::kNoPos) return false;
    if (index.count(name) != 0) {
      if (onDuplicate) onDuplicate(ws);
    } else {
      index.emplace(name, FirstGenBlock{name, static_cast<int32_t>(ne), static_cast<int32_t>(close + 1)});
    }
    // Going on after the name, not after the closing brace, lets keywords inside the body be found
    // too.
    c.Seek(ne);
    return true;
  });
}

size_t WorkingPosition(const CScriptBase& script, size_t sourceOffset) {
  const bool wholeText = script.GetBlockStart() == 0 && script.GetBlockEnd() == 0;
  // With a block end of 100 and a growth of 6, offset 120 becomes 126, while 90 stays 90.
  if (!wholeText && sourceOffset >= static_cast<size_t>(script.GetBlockEnd())) {
    const int64_t shifted = static_cast<int64_t>(sourceOffset) + script.GetEncodingGrowth();
    return shifted < 0 ? 0 : static_cast<size_t>(shifted);
  }
  return sourceOffset;
}

}  // namespace stg
