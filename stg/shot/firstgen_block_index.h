#pragma once
// The named blocks of a first-generation script file ("script_shot" NAME { ... }, and likewise
// "script_enemy" and "script_event"), found word by word in the file's comment-free source. Every
// offset is a byte offset in that source text.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

class CScriptBase;

namespace stg {

struct FirstGenBlock {
  std::string name;
  int32_t start = 0;  // the byte after the block's name
  int32_t end = 0;    // the byte after its closing brace
};
using FirstGenBlockIndex = std::map<std::string, FirstGenBlock, std::less<>>;

// The offset of the first word equal to `keyword`, or npos.
size_t FindFirstGenKeyword(std::string_view source, std::string_view keyword);

// Adds every `keyword` NAME { ... } block of the source to the index. A name stored already keeps its
// first block; `onDuplicate` is called with the later keyword's offset and the scan goes on.
void IndexFirstGenBlocks(std::string_view source, std::string_view keyword, FirstGenBlockIndex& index,
                         const std::function<void(size_t keywordAt)>& onDuplicate);

// A source offset as a position in the script's working text (offsets after its prepared block are
// shifted by the encoding growth), for error boxes.
size_t WorkingPosition(const CScriptBase& script, size_t sourceOffset);

}  // namespace stg
