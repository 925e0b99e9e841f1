#pragma once
// Storage for the task objects that a stage makes and ends by the thousand (bullets, sparks, items):
// freed blocks are kept per size and handed out again, so a steady stage allocates nothing from the
// heap once its first frames have grown the pool. Blocks are never given back to the system.
#include <array>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace work_space_pool {

// Free lists of blocks in size classes of 16 bytes up to 1 KiB; larger blocks come from the heap.
class BlockPool {
 public:
  static constexpr std::size_t kGranule = alignof(std::max_align_t);
  static constexpr std::size_t kLargestPooled = 1024;

  // A block of at least `size` bytes, aligned as operator new aligns.
  void* Allocate(std::size_t size);
  // Takes back a block of Allocate(size), given the same size.
  void Release(void* block, std::size_t size) noexcept;
  // Blocks kept free for reuse.
  std::size_t FreeBlockCount() const;

 private:
  struct FreeBlock {
    FreeBlock* next;
  };
  static constexpr std::size_t kClassCount = kLargestPooled / kGranule;
  void Grow(std::size_t sizeClass);

  mutable std::mutex lock_;  // tasks are made on the game thread; the lock keeps a stray thread safe
  std::array<FreeBlock*, kClassCount> free_{};
  std::size_t freeCount_ = 0;
  std::vector<std::unique_ptr<std::byte[]>> chunks_;
};

// The task objects' pool. Under AddressSanitizer every block comes from the heap instead, so that a
// use after free is still found.
void* Allocate(std::size_t size);
void Release(void* block, std::size_t size) noexcept;
bool IsPooling();

}  // namespace work_space_pool
