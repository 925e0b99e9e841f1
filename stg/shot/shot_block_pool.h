#pragma once
// Memory blocks of one size and alignment kept for reuse by a class of shot that is made and ended in
// great numbers. Ending such a shot then writes only the first bytes of its block, which the shot
// walks have just fetched, instead of handing the block back to the heap, whose bookkeeping lies
// beside it in lines nothing fetched; a new shot of the class takes the block given back last. Up to
// kKept blocks are kept per thread, the rest go back to the heap.
#include <cstddef>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace stg {

template <size_t kSize, size_t kAlign, size_t kKept>
class ShotBlockPool {
 public:
  static void* Take() {
    Kept& kept = KeptBlocks();
    Block* block = kept.first;
    if (block == nullptr) return ::operator new(kSize, std::align_val_t{kAlign});
    Unpoison(block);
    kept.first = block->next;
    --kept.count;
    return block;
  }
  static void Give(void* memory) {
    Kept& kept = KeptBlocks();
    if (kept.count == kKept) {
      ::operator delete(memory, std::align_val_t{kAlign});
      return;
    }
    auto* block = static_cast<Block*>(memory);
    block->next = kept.first;
    kept.first = block;
    ++kept.count;
    Poison(block);
  }
  // The blocks kept on this thread now.
  static size_t KeptCount() { return KeptBlocks().count; }

 private:
  static_assert(kSize >= sizeof(void*) && kAlign >= alignof(void*));
  struct Block {
    Block* next;
  };
  struct Kept {
    Block* first = nullptr;
    size_t count = 0;
    ~Kept() {
      while (first != nullptr) {
        Block* block = first;
        Unpoison(block);
        first = block->next;
        ::operator delete(block, std::align_val_t{kAlign});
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
  static void Unpoison([[maybe_unused]] Block* block) {
#if defined(__SANITIZE_ADDRESS__)
    ASAN_UNPOISON_MEMORY_REGION(block, kSize);
#endif
  }
};

}  // namespace stg
