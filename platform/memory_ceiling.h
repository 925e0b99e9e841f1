#pragma once
// One ceiling for all the memory the program holds, whatever made it: every allocation of the heap
// (the global operator new is replaced to count it) and what is held outside the heap on its behalf
// (textures and render targets in the driver, large-page blocks), taken and given back explicitly.
// A script can only reach memory through these, so whichever shape a script takes to grow the program,
// it meets the same line.
//
// Only the game thread is ever refused. Inside script work it is held to the ceiling itself; its own
// code outside script work may go a reserve above it, so that a failure can still be reported and the
// play unwound. Past the limit a heap allocation throws std::bad_alloc and take() answers false; either
// calls the refusal hook first, so the script running then ends with the out-of-memory error.
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace platform {

class memory_ceiling {
 public:
  // What the program may hold for its scripts: under 1 GB resident with the program's own memory
  // (code, fonts, the driver: about 150 MB) and what the heap loses between its blocks, and still far
  // more than a screen full of bullets, effects and textures needs.
  static constexpr std::size_t kCeilingBytes = std::size_t{640} << 20;
  // Above the ceiling for the game thread outside script work: a box, the unwinding of a play.
  static constexpr std::size_t kReserveBytes = std::size_t{64} << 20;

  // Bytes held now: the heap's live blocks plus what take() holds.
  static std::size_t held() { return held_.load(std::memory_order_relaxed); }
  static std::size_t ceiling() { return ceiling_; }

  // Memory held outside the heap. True when taken; false when it would pass the limit, which takes
  // nothing and reports the refusal.
  static bool take(std::size_t bytes);
  static void give_back(std::size_t bytes) noexcept { held_.fetch_sub(bytes, std::memory_order_relaxed); }

  // Makes the calling thread the one held to the ceiling (the program's main thread, or a test's).
  static void bind_game_thread();
  static void unbind_game_thread();

  // Around script work on the game thread: the ceiling itself applies, not the reserve above it.
  static void enter_script_work() { ++strict_depth_; }
  static void leave_script_work() { --strict_depth_; }

  // Held around calls into the graphics driver: its heap allocations, code that was not written for
  // an allocation to fail, are never refused on the ceiling's account (only when the system itself
  // has no memory left). What the driver keeps is taken explicitly, and that may be refused.
  class lenient_scope {
   public:
    lenient_scope() { ++lenient_depth_; }
    ~lenient_scope() { --lenient_depth_; }
    lenient_scope(const lenient_scope&) = delete;
    lenient_scope& operator=(const lenient_scope&) = delete;
  };

  // Whether script work may go on: false once the ceiling is passed (by anything, on any thread).
  static bool below_ceiling() { return held() <= ceiling_; }

  // Called on the game thread before anything is refused; it must not allocate. The script layer
  // sets it, so the running script ends with the out-of-memory error whoever noticed the refusal.
  using refusal_hook = void (*)();
  // Returns the hook it replaces.
  static refusal_hook set_refusal_hook(refusal_hook hook) {
    const refusal_hook previous = hook_;
    hook_ = hook;
    return previous;
  }
  // Heap allocations the calling thread made (benchmarks count them).
  static uint64_t thread_allocations();

  // Tests set a smaller ceiling; 0 gives back kCeilingBytes.
  static void set_ceiling_for_testing(std::size_t bytes) { ceiling_ = bytes ? bytes : kCeilingBytes; }

 private:
  // The counted heap's slow path: whether a block that brought the count to `held_after` may stay.
  static bool allows(std::size_t held_after);
  static bool within_limit(std::size_t held_after);
  static bool refuse();

  static inline std::atomic<std::size_t> held_{0};
  static inline std::size_t ceiling_ = kCeilingBytes;
  static inline int strict_depth_ = 0;
  static inline int lenient_depth_ = 0;
  static inline refusal_hook hook_ = nullptr;

  friend void* counted_allocate(std::size_t, std::size_t);
  friend void counted_free(void*) noexcept;
};

}  // namespace platform
