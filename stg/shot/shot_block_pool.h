#pragma once
// Memory blocks of one size and alignment for a class of shot that is made and ended in great
// numbers. The blocks are cut from large-page blocks, so that a walk over thousands of such shots,
// each read only in part, needs few address translations. A shot that ends gives its block back for
// the next shot of the class, which takes the block given back last: ending one then writes only the
// first bytes of its block, which the walks have just fetched. The blocks stay with their thread and
// go back to the system when it ends with none of them in use.
#include <cstddef>
#include <vector>

#include "platform/large_page_block.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace stg {

template <size_t kSize, size_t kAlign>
class ShotBlockPool {
 public:
  static void* Take() {
    Kept& kept = KeptBlocks();
    Block* block = kept.first;
    if (block == nullptr) return kept.Cut();
    Unpoison(block, kSize);
    kept.first = block->next;
    --kept.count;
    ++kept.inUse;
    return block;
  }
  static void Give(void* memory) {
    Kept& kept = KeptBlocks();
    auto* block = static_cast<Block*>(memory);
    block->next = kept.first;
    kept.first = block;
    ++kept.count;
    --kept.inUse;
    Poison(block);
  }
  // The blocks kept for reuse on this thread now.
  static size_t KeptCount() { return KeptBlocks().count; }
  // The distance between two blocks cut one after the other.
  static constexpr size_t kStride = (kSize + kAlign - 1) / kAlign * kAlign;

 private:
  static_assert(kSize >= sizeof(void*) && kAlign >= alignof(void*));
  static_assert(kStride <= platform::kLargePageBlockBytes && platform::kLargePageBlockBytes % kAlign == 0);
  struct Block {
    Block* next;
  };
  struct Kept {
    Block* first = nullptr;
    size_t count = 0;
    size_t inUse = 0;
    char* cut = nullptr;  // the next block of the newest large block
    char* end = nullptr;
    std::vector<void*> largeBlocks;

    void* Cut() {
      if (cut == nullptr || static_cast<size_t>(end - cut) < kStride) {
        largeBlocks.reserve(largeBlocks.size() + 1);
        cut = static_cast<char*>(platform::AllocateLargePageBlock());
        largeBlocks.push_back(cut);
        end = cut + platform::kLargePageBlockBytes;
      }
      void* block = cut;
      cut += kStride;
      ++inUse;
      return block;
    }
    ~Kept() {
      // A block still in use (a shot that outlives its thread) keeps them all.
      if (inUse != 0) return;
      for (void* large : largeBlocks) {
        Unpoison(large, platform::kLargePageBlockBytes);
        platform::FreeLargePageBlock(large);
      }
    }
  };
  static Kept& KeptBlocks() {
    thread_local Kept kept;
    return kept;
  }
  // Under the address sanitizer a kept block reads as freed memory.
  static void Poison([[maybe_unused]] Block* block) {
#if defined(__SANITIZE_ADDRESS__)
    ASAN_POISON_MEMORY_REGION(block, kSize);
#endif
  }
  static void Unpoison([[maybe_unused]] void* memory, [[maybe_unused]] size_t bytes) {
#if defined(__SANITIZE_ADDRESS__)
    ASAN_UNPOISON_MEMORY_REGION(memory, bytes);
#endif
  }
};

}  // namespace stg
