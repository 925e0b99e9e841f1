#pragma once
// Watches the game thread from a thread of its own, so that the game thread never reads a clock in its
// loops: every few milliseconds it samples the game thread's CPU time, the process's, the monotonic
// clock and the process's memory, and raises alarms that the game thread's loops read with one load.
//
// - Script time: the time spent inside script work (entries), added up per entry and per frame,
//   past kScriptCpuMs. It counts only while an entry runs, and only CPU time of the game thread
//   confirms it, so a paused, swapping or starved machine raises nothing.
// - Memory: the process past its measured line (ProcessMemoryLine), whoever made the memory.
// - Slow frames: frames that each took more than kSlowFrameMs, of wall time and of work, for
//   kSlowStretchMs of work in a row; raised already while such a frame is still under way, so that
//   drawing and other work outside every entry can stop short. A frame's work is what it would take on an
//   idle machine: the game thread's CPU time, or the whole process's spread over the processors it
//   may run on (the driver draws on threads of its own), whichever is more.
#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "platform/process_memory.h"

namespace platform {

enum WorkAlarm : uint32_t {
  kScriptTimeAlarm = 1,
  kMemoryAlarm = 2,
  kSlowFrameAlarm = 4,
};

class WorkWatchdog {
 public:
  // The CPU time an entry, or the script work of one frame, may take: several times what the scripts'
  // counted budget lets the slowest steps take on this machine, so the count ends every runaway it
  // sees first, and only work it does not see meets this.
  static constexpr uint64_t kScriptCpuMs = 6'000;
  // The frame rule: a frame slower than this, for a stretch this long. Far beyond any frame a real
  // script draws (60 a second) or a stage's loading takes, and short enough that such a play ends
  // with its box within seconds (a frame under way is cut short once the stretch is passed).
  static constexpr uint64_t kSlowFrameMs = 1'000;
  static constexpr uint64_t kSlowStretchMs = 5'000;
  // Between two samples: a few milliseconds late at most, for a fraction of a percent of a core.
  static constexpr uint64_t kPeriodMs = 5;
  static constexpr uint64_t kNsPerMs = 1'000'000;

  // The clocks of one sample, in nanoseconds.
  struct Clocks {
    uint64_t wall = 0;        // monotonic
    uint64_t gameCpu = 0;     // the game thread's CPU time
    uint64_t processCpu = 0;  // every thread's
  };

  // Watches the calling thread, the game thread, sampling from a thread of its own.
  WorkWatchdog();
  // Fed only through Sample (tests): no thread, the given lines and processors.
  struct Manual {};
  WorkWatchdog(Manual, ProcessMemoryLine* memoryLine, uint32_t processors = 1);
  ~WorkWatchdog();
  WorkWatchdog(const WorkWatchdog&) = delete;
  WorkWatchdog& operator=(const WorkWatchdog&) = delete;

  // On the game thread, around the outermost entry: plain stores, for the sampler to read.
  void EnterScriptWork() noexcept {
    const uint64_t serial = (work_.load(std::memory_order_relaxed) >> 1) + 1;
    work_.store(serial << 1 | 1, std::memory_order_relaxed);
  }
  void LeaveScriptWork() noexcept { work_.store(work_.load(std::memory_order_relaxed) & ~uint64_t{1}, std::memory_order_relaxed); }

  // On the game thread at a frame's start and end (the clocks read once each). EndFrame answers
  // whether the slow-frame stretch has been reached with this frame.
  void BeginFrame(const Clocks& clocks);
  bool EndFrame(const Clocks& clocks);
  void BeginFrame() { BeginFrame(ReadClocks()); }
  bool EndFrame() { return EndFrame(ReadClocks()); }

  // The alarms that concern what runs now: a script-time alarm only in the entry or the frame it was
  // raised for. One load while nothing is raised.
  uint32_t Alarms() const noexcept {
    const uint32_t raised = raised_.load(std::memory_order_relaxed);
    return raised == 0 ? 0 : Current(raised);
  }

  // One sample; the thread's own step, called by tests of a manual watchdog.
  void Sample(const Clocks& clocks, const ProcessMemory& memory);
  // The time lines, in nanoseconds.
  struct Lines {
    uint64_t scriptCpu = kScriptCpuMs * kNsPerMs;
    uint64_t slowFrame = kSlowFrameMs * kNsPerMs;
    uint64_t slowStretch = kSlowStretchMs * kNsPerMs;
  };
  Lines GetLines() const {
    return {scriptLine_.load(std::memory_order_relaxed), slowFrameLine_.load(std::memory_order_relaxed),
            stretchLine_.load(std::memory_order_relaxed)};
  }
  // Tests move the lines: to meet them on purpose, or, stretched by a factor, because the sanitized
  // build does the same work many times slower than the program ships and must meet them only where
  // the program would.
  void SetLinesForTesting(const Lines& lines);
  void SetSlowdownForTesting(uint32_t factor);
  // The measured memory line the samples are held against.
  ProcessMemoryLine& MemoryLine() { return *memoryLine_; }
  // The clocks now.
  Clocks ReadClocks() const;

 private:
  // Raised bits before the entry and frame check (kScriptTimeAlarm split in two).
  enum : uint32_t { kEntryTime = 8, kFrameScriptTime = 16 };
  // What a frame of `wall` that took these CPU times adds to the stretch (nanoseconds): its work, at
  // most its wall time, when both pass the slow-frame line; else 0.
  uint64_t SlowWork(uint64_t wall, uint64_t gameCpu, uint64_t processCpu) const;
  uint32_t Current(uint32_t raised) const noexcept;
  void Run();

  // Written by the game thread.
  std::atomic<uint64_t> work_{0};  // entry serial << 1 | inside an entry
  std::atomic<uint64_t> frame_{0};  // frame serial
  std::atomic<uint64_t> frameStartWall_{0}, frameStartGameCpu_{0}, frameStartCpu_{0};  // 0: no frame under way
  std::atomic<uint64_t> stretchNs_{0};  // of the slow frames just before the current one

  // Written by the sampler.
  std::atomic<uint32_t> raised_{0};
  std::atomic<uint64_t> raisedEntry_{0}, raisedFrame_{0};
  // The sampler's own.
  Clocks last_{};
  uint64_t entry_ = 0, frameSeen_ = 0;
  uint64_t entryCpu_ = 0, entryWall_ = 0, frameCpu_ = 0, frameWall_ = 0;
  uint64_t entryFrameCpu_ = 0, entryFrameWall_ = 0;  // what the entry added to the frame's
  bool entryEnded_ = false;                          // past its own line

  ProcessMemoryLine ownLine_;
  ProcessMemoryLine* memoryLine_;
  uint32_t processors_ = 1;
  std::atomic<uint64_t> scriptLine_{kScriptCpuMs * kNsPerMs}, slowFrameLine_{kSlowFrameMs * kNsPerMs},
      stretchLine_{kSlowStretchMs * kNsPerMs};
  clockid_t gameClock_{};
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread thread_;
};

// The program's watchdog while it exists (its creator registers it, and clears it before deleting it).
WorkWatchdog* GetWorkWatchdog();
void SetWorkWatchdog(WorkWatchdog* watchdog);

// For long work outside the scripts' count (decoding, inflating, reading folders, drawing): whether it
// should stop short now, because the running entry, the frame or the process is past a line.
inline bool WorkOverdue() {
  const WorkWatchdog* watchdog = GetWorkWatchdog();
  return watchdog != nullptr && watchdog->Alarms() != 0;
}

}  // namespace platform
