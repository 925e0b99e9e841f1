/*
 * Hands out task storage from free lists, one per size class, each refilled a chunk at a time.
 * Allocate and Release derive the class from the size alone, so blocks carry no header.
 */
#include "framework/task/work_space_pool.h"

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define SORVANE_POOL_BYPASS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SORVANE_POOL_BYPASS 1
#endif
#endif

namespace work_space_pool {
namespace {

constexpr std::size_t kChunkBytes = 16 * 1024;

// With 16-byte granules, sizes 1 to 16 give class 0, 17 gives 1 and 1024 gives 63. Zero is split
// off because size - 1 would wrap.
std::size_t ClassOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / BlockPool::kGranule; }

BlockPool& TaskPool() {
  // Never destroyed: task objects may still be freed during static destruction.
  static BlockPool* pool = new BlockPool;
  return *pool;
}

}  // namespace

void BlockPool::Grow(std::size_t sizeClass) {
  const std::size_t blockBytes = (sizeClass + 1) * kGranule;
  // A 48-byte class gets 16384 / 48 = 341 blocks.
  const std::size_t count = kChunkBytes / blockBytes > 16 ? kChunkBytes / blockBytes : 16;
  chunks_.push_back(std::make_unique<std::byte[]>(count * blockBytes));
  std::byte* base = chunks_.back().get();
  // Linked in address order, so that blocks handed out one after another lie side by side.
  for (std::size_t i = count; i-- > 0;) {
    // The link is stored in the free block itself, overwriting whatever the last object left
    // there.
    auto* block = reinterpret_cast<FreeBlock*>(base + i * blockBytes);
    block->next = free_[sizeClass];
    free_[sizeClass] = block;
  }
  freeCount_ += count;
}

void* BlockPool::Allocate(std::size_t size) {
  if (size > kLargestPooled) return ::operator new(size);
  const std::size_t sizeClass = ClassOf(size);
  std::lock_guard<std::mutex> hold(lock_);
  if (free_[sizeClass] == nullptr) Grow(sizeClass);
  // The block released last is handed out first.
  FreeBlock* block = free_[sizeClass];
  free_[sizeClass] = block->next;
  --freeCount_;
  return block;
}

void BlockPool::Release(void* block, std::size_t size) noexcept {
  if (block == nullptr) return;
  // Must mirror the size test in Allocate, or a heap block would enter a free list.
  if (size > kLargestPooled) return ::operator delete(block);
  const std::size_t sizeClass = ClassOf(size);
  std::lock_guard<std::mutex> hold(lock_);
  auto* freed = static_cast<FreeBlock*>(block);
  freed->next = free_[sizeClass];
  free_[sizeClass] = freed;
  ++freeCount_;
}

std::size_t BlockPool::FreeBlockCount() const {
  std::lock_guard<std::mutex> hold(lock_);
  return freeCount_;
}

bool IsPooling() {
#ifdef SORVANE_POOL_BYPASS
  return false;
#else
  return true;
#endif
}

// IsPooling is fixed at build time, so Release returns a block to the place it came from.
void* Allocate(std::size_t size) { return IsPooling() ? TaskPool().Allocate(size) : ::operator new(size); }

void Release(void* block, std::size_t size) noexcept {
  if (IsPooling()) return TaskPool().Release(block, size);
  ::operator delete(block);
}

}  // namespace work_space_pool
