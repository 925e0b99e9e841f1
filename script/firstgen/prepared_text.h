#pragma once
// What loading makes of a comment-free source for one block range: the working text, in which the
// variables the block declares are encoded as tokens, and the subs and functions found in the block.
// Objects that load the same block of the same source under the same names make the same one, so
// they may share it read-only.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "script/firstgen/name_tables.h"

namespace firstgen {

struct PreparedText {
  struct Sub {
    std::string name;
    size_t bodyStart, bodyEnd;
  };
  struct Function {
    std::string name;
    std::vector<int32_t> parameters;
    size_t bodyStart, bodyEnd;
  };

  std::vector<uint8_t> work;
  int32_t encodingGrowth = 0;
  std::vector<Sub> subs;
  NameMap<std::vector<size_t>> subIndex;
  std::map<std::string, Function, std::less<>> functions;
};

}  // namespace firstgen
