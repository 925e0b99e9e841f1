#pragma once
// What the process really holds, as the system reports it, whoever made it (the heap of any
// allocator, C libraries, the graphics driver, other threads): its resident memory, and the address
// space it has mapped (thread stacks and the allocators' reserved arenas included). And the line past
// which the running play must end: what the scripts' own count cannot see still meets it.
#include <atomic>
#include <cstdint>

namespace platform {

struct ProcessMemory {
  uint64_t residentBytes = 0;
  uint64_t mappedBytes = 0;
};

class ProcessMemoryLine {
 public:
  // Under the 1 GB the program is to stay within, with room for the play's unwinding and a box; far
  // above what the program holds in any play within the scripts' count (the count's line plus the
  // program's own memory).
  static constexpr uint64_t kResidentLineBytes = uint64_t{896} << 20;
  // Under an address-space limit, room kept below it: past that, the next large mapping (a thread's
  // stack, an arena, a driver buffer) would fail outright.
  static constexpr uint64_t kMappedRoomBytes = uint64_t{384} << 20;

  // The lines of this process: the resident line, and a mapped line only when the process runs under
  // an address-space limit (a sanitizer's shadow maps terabytes that nothing else counts).
  ProcessMemoryLine();
  ProcessMemoryLine(uint64_t residentLine, uint64_t mappedLine) : residentLine_(residentLine), mappedLine_(mappedLine) {}
  ~ProcessMemoryLine();
  ProcessMemoryLine(const ProcessMemoryLine&) = delete;
  ProcessMemoryLine& operator=(const ProcessMemoryLine&) = delete;

  // The process's memory now (zeros when the system does not say).
  ProcessMemory Read();
  bool IsOver(const ProcessMemory& memory) const {
    const uint64_t mapped = MappedLine();
    return memory.residentBytes > ResidentLine() || (mapped != 0 && memory.mappedBytes > mapped);
  }
  uint64_t ResidentLine() const { return residentLine_.load(std::memory_order_relaxed); }
  uint64_t MappedLine() const { return mappedLine_.load(std::memory_order_relaxed); }
  // Moves the lines (tests meet them on purpose); read by the watchdog's thread.
  void SetLines(uint64_t residentLine, uint64_t mappedLine) {
    residentLine_.store(residentLine, std::memory_order_relaxed);
    mappedLine_.store(mappedLine, std::memory_order_relaxed);
  }

 private:
  std::atomic<uint64_t> residentLine_{kResidentLineBytes};
  std::atomic<uint64_t> mappedLine_{0};  // 0: none
  int statm_ = -1;           // kept open: it is read every few milliseconds
};

}  // namespace platform
