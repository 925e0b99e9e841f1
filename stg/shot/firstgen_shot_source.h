#pragma once
// A first-generation file's comment-free source as the shot scripts made from it share it: the text
// the script that read the file loaded, its "script_shot" blocks indexed once (with the places of the
// later blocks whose names repeat, which every shot script made from the text reports again), and the
// prepared form of each block that a shot script loaded without a message.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "script/firstgen/script_base.h"
#include "stg/shot/firstgen_block_index.h"

namespace stg {

class FirstGenShotSource {
 public:
  explicit FirstGenShotSource(std::shared_ptr<const std::string> text);

  const std::shared_ptr<const std::string>& Text() const { return text_; }
  const FirstGenBlockIndex& Blocks() const { return blocks_; }
  // Source offsets of the "script_shot" words whose name an earlier block has, in text order.
  const std::vector<size_t>& RepeatedBlocks() const { return repeated_; }

  // The shot kind's load of the block [start, end), or null before one was kept.
  const CScriptBase::Prepared* FindPrepared(int32_t start, int32_t end) const;
  void KeepPrepared(int32_t start, int32_t end, CScriptBase::Prepared prepared);

 private:
  std::shared_ptr<const std::string> text_;
  FirstGenBlockIndex blocks_;
  std::vector<size_t> repeated_;
  std::map<std::pair<int32_t, int32_t>, CScriptBase::Prepared> prepared_;
};

}  // namespace stg
