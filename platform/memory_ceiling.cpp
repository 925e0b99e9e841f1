/*
 * Replaces the global operator new and delete so that the blocks they hand out are added to one
 * shared total, held_, and taken off again on release. counted_allocate gets the block first,
 * counts what the allocator really gave, and frees it again when the limit refuses the new total.
 * take adds bytes to the same total without allocating. Only a thread bound as the game thread is
 * held to the limit; other threads are just counted.
 */
#include "platform/memory_ceiling.h"

#include <malloc.h>

#include <cstdlib>
#include <new>

namespace platform {

namespace {
thread_local bool t_game_thread = false;
thread_local uint64_t t_allocations = 0;
}  // namespace

void memory_ceiling::bind_game_thread() { t_game_thread = true; }
void memory_ceiling::unbind_game_thread() { t_game_thread = false; }
uint64_t memory_ceiling::thread_allocations() { return t_allocations; }

// Returns false so that within_limit can end in it; a hook, if set, runs first on the thread that
// asked.
bool memory_ceiling::refuse() {
  if (hook_) hook_();
  return false;
}

// A lenient section lets an allocation through whatever the total; take calls within_limit
// directly and gets no such exemption.
bool memory_ceiling::allows(std::size_t held_after) {
  if (lenient_depth_ > 0) return true;
  return within_limit(held_after);
}

bool memory_ceiling::within_limit(std::size_t held_after) {
  if (!t_game_thread) return true;
  // With a ceiling of 100 and a reserve of 10, a total of 105 passes normally but is refused in a
  // strict section.
  const std::size_t limit = strict_depth_ > 0 ? ceiling_ : ceiling_ + kReserveBytes;
  return held_after <= limit || refuse();
}

bool memory_ceiling::take(std::size_t bytes) {
  // Adding first and testing the result keeps two threads from both passing on the same old total.
  const std::size_t after = held_.fetch_add(bytes, std::memory_order_relaxed) + bytes;
  if (after <= ceiling_ || within_limit(after)) return true;
  held_.fetch_sub(bytes, std::memory_order_relaxed);
  return false;
}

// Every block is counted by what the allocator gave, so its release takes back the same amount
// whether or not the caller knows the size.
void* counted_allocate(std::size_t size, std::size_t alignment) {
  // Zero bytes become one, since malloc(0) may return null and would look like exhaustion.
  // aligned_alloc gets a multiple of the alignment: 100 bytes at 64 become 128.
  void* p = alignment <= alignof(std::max_align_t)
                ? std::malloc(size == 0 ? 1 : size)
                : std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
  if (!p) {
    // The system itself is out of memory: the script running must end, as past the ceiling.
    if (t_game_thread) memory_ceiling::refuse();
    throw std::bad_alloc();
  }
  // Counted before the limit is tested, so a block refused below still adds to this thread's
  // figure.
  ++t_allocations;
  const std::size_t bytes = malloc_usable_size(p);
  const std::size_t after = memory_ceiling::held_.fetch_add(bytes, std::memory_order_relaxed) + bytes;
  if (after > memory_ceiling::ceiling_ && !memory_ceiling::allows(after)) {
    memory_ceiling::held_.fetch_sub(bytes, std::memory_order_relaxed);
    std::free(p);
    throw std::bad_alloc();
  }
  return p;
}

void counted_free(void* p) noexcept {
  if (!p) return;
  // The size must be read before the block is freed.
  memory_ceiling::held_.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
  std::free(p);
}

}  // namespace platform

// An alignment of 0 selects the plain malloc branch.
void* operator new(std::size_t size) { return platform::counted_allocate(size, 0); }
void* operator new[](std::size_t size) { return platform::counted_allocate(size, 0); }
void* operator new(std::size_t size, std::align_val_t alignment) {
  return platform::counted_allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return platform::counted_allocate(size, static_cast<std::size_t>(alignment));
}
// The nothrow forms turn a refusal by the limit, like real exhaustion, into null.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return platform::counted_allocate(size, 0);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return platform::counted_allocate(size, 0);
  } catch (...) {
    return nullptr;
  }
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  try {
    return platform::counted_allocate(size, static_cast<std::size_t>(alignment));
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  try {
    return platform::counted_allocate(size, static_cast<std::size_t>(alignment));
  } catch (...) {
    return nullptr;
  }
}
// Size and alignment arguments are ignored in these forms: the amount is read from the block, and
// free takes malloc and aligned_alloc blocks alike.
void operator delete(void* p) noexcept { platform::counted_free(p); }
void operator delete[](void* p) noexcept { platform::counted_free(p); }
void operator delete(void* p, std::size_t) noexcept { platform::counted_free(p); }
void operator delete[](void* p, std::size_t) noexcept { platform::counted_free(p); }
void operator delete(void* p, std::align_val_t) noexcept { platform::counted_free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { platform::counted_free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { platform::counted_free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { platform::counted_free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { platform::counted_free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { platform::counted_free(p); }
