#pragma once
// What one play's scripts hold, counted at the sizes the engine makes things for them: script values,
// the machines' threads and frames, game objects with their vertices and texts, textures and render
// targets by their texels, sounds by their samples with a fixed cost for each decoder, stream and
// synthesizer player, text textures, common data and shot data. Each is taken where it is made and
// given back where it is freed, at steps the scripts determine, so a play and its replay meet the line
// at the same step whatever ran before them and whatever the allocator, the driver or other threads
// do. What the count does not see, the process's measured memory catches (platform/process_memory.h).
//
// Past the line a creation makes nothing: Take answers false and the refusal listener ends the script
// running then with the out-of-memory error. One request larger than the whole line could never fit:
// it is refused quietly, and the caller answers as a failed creation.
#include <cstdint>

class MemoryLedger {
 public:
  // Far more than a screen of bullets, effects, sounds and textures needs (the busiest plays of the
  // tests hold a few tens of MiB), and low enough that with the program's own memory (code, fonts, the
  // driver: about 150 MiB resident) and what allocators keep beyond the sizes counted, the program stays
  // under 1 GB resident.
  static constexpr uint64_t kLineBytes = uint64_t{384} << 20;

  // Called on a refusal that ends the running script; it must not allocate.
  using RefusalListener = void (*)();

  explicit MemoryLedger(uint64_t line = kLineBytes) : line_(line) {}
  MemoryLedger(const MemoryLedger&) = delete;
  MemoryLedger& operator=(const MemoryLedger&) = delete;

  // True when taken; false past the line, taking nothing.
  bool Take(uint64_t bytes) {
    if (bytes <= line_ - held_) [[likely]] {
      held_ += bytes;
      return true;
    }
    return Refuse(bytes);
  }
  void GiveBack(uint64_t bytes) noexcept { held_ -= bytes; }

  uint64_t Held() const { return held_; }
  uint64_t Line() const { return line_; }
  // Moves the line (tests put a play just above or below what it holds). What is held stays held;
  // a line below it refuses every further take.
  void SetLine(uint64_t line) { line_ = line > held_ ? line : held_; }
  void SetRefusalListener(RefusalListener listener) { listener_ = listener; }

 private:
  [[gnu::cold]] bool Refuse(uint64_t bytes);

  uint64_t line_;
  uint64_t held_ = 0;
  RefusalListener listener_ = nullptr;
};
