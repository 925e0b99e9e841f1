#include "platform/work_watchdog.h"

#include <sched.h>
#include <time.h>

#include <algorithm>
#include <chrono>

namespace platform {

namespace {

WorkWatchdog* g_watchdog = nullptr;

// From `since` to `now`; nothing when `since` was stored after the sample read `now`.
uint64_t Since(uint64_t now, uint64_t since) { return now > since ? now - since : 0; }

uint64_t Nanoseconds(clockid_t clock) {
  timespec now{};
  if (clock_gettime(clock, &now) != 0) return 0;
  return static_cast<uint64_t>(now.tv_sec) * 1'000'000'000 + static_cast<uint64_t>(now.tv_nsec);
}

}  // namespace

WorkWatchdog* GetWorkWatchdog() { return g_watchdog; }
void SetWorkWatchdog(WorkWatchdog* watchdog) { g_watchdog = watchdog; }

WorkWatchdog::WorkWatchdog() : memoryLine_(&ownLine_) {
  if (pthread_getcpuclockid(pthread_self(), &gameClock_) != 0) gameClock_ = CLOCK_THREAD_CPUTIME_ID;
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) processors_ = std::max(1, CPU_COUNT(&allowed));
  last_ = ReadClocks();
  thread_ = std::thread([this] { Run(); });
}

WorkWatchdog::WorkWatchdog(Manual, ProcessMemoryLine* memoryLine, uint32_t processors)
    : ownLine_(0, 0), memoryLine_(memoryLine), processors_(std::max<uint32_t>(1, processors)) {}

uint64_t WorkWatchdog::SlowWork(uint64_t wall, uint64_t gameCpu, uint64_t processCpu) const {
  const uint64_t work = std::min(wall, std::max(gameCpu, processCpu / processors_));
  return work >= slowFrameLine_.load(std::memory_order_relaxed) ? work : 0;
}

void WorkWatchdog::SetLinesForTesting(const Lines& lines) {
  scriptLine_.store(lines.scriptCpu, std::memory_order_relaxed);
  slowFrameLine_.store(lines.slowFrame, std::memory_order_relaxed);
  stretchLine_.store(lines.slowStretch, std::memory_order_relaxed);
}

void WorkWatchdog::SetSlowdownForTesting(uint32_t factor) {
  const uint64_t f = std::max<uint32_t>(1, factor);
  const Lines shipped;
  SetLinesForTesting({shipped.scriptCpu * f, shipped.slowFrame * f, shipped.slowStretch * f});
}

WorkWatchdog::~WorkWatchdog() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

WorkWatchdog::Clocks WorkWatchdog::ReadClocks() const {
  return {Nanoseconds(CLOCK_MONOTONIC), Nanoseconds(gameClock_), Nanoseconds(CLOCK_PROCESS_CPUTIME_ID)};
}

void WorkWatchdog::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!wake_.wait_for(lock, std::chrono::milliseconds(kPeriodMs), [this] { return stopping_; })) {
    lock.unlock();
    Sample(ReadClocks(), memoryLine_->Read());
    lock.lock();
  }
}

void WorkWatchdog::BeginFrame(const Clocks& clocks) {
  frameStartGameCpu_.store(clocks.gameCpu, std::memory_order_relaxed);
  frameStartCpu_.store(clocks.processCpu, std::memory_order_relaxed);
  frameStartWall_.store(clocks.wall, std::memory_order_relaxed);
  frame_.store(frame_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

bool WorkWatchdog::EndFrame(const Clocks& clocks) {
  const uint64_t start = frameStartWall_.exchange(0, std::memory_order_relaxed);
  if (start == 0) return false;
  // Slow only when the process really worked for it: a paused or starved machine's frames are long
  // in wall time alone. The stretch adds up the work too, so that a loaded machine's frame of a
  // runaway the count ended (seconds of wall time, fewer of work) does not reach it alone.
  const uint64_t slowWork = SlowWork(clocks.wall - start, clocks.gameCpu - frameStartGameCpu_.load(std::memory_order_relaxed),
                                     clocks.processCpu - frameStartCpu_.load(std::memory_order_relaxed));
  const uint64_t stretch = slowWork != 0 ? stretchNs_.load(std::memory_order_relaxed) + slowWork : 0;
  stretchNs_.store(stretch, std::memory_order_relaxed);
  return stretch >= stretchLine_.load(std::memory_order_relaxed);
}

uint32_t WorkWatchdog::Current(uint32_t raised) const noexcept {
  uint32_t alarms = raised & (kMemoryAlarm | kSlowFrameAlarm);
  const uint64_t work = work_.load(std::memory_order_relaxed);
  if ((raised & kEntryTime) && (work & 1) && raisedEntry_.load(std::memory_order_relaxed) == work >> 1)
    alarms |= kScriptTimeAlarm;
  if ((raised & kFrameScriptTime) && raisedFrame_.load(std::memory_order_relaxed) == frame_.load(std::memory_order_relaxed))
    alarms |= kScriptTimeAlarm;
  return alarms;
}

void WorkWatchdog::Sample(const Clocks& clocks, const ProcessMemory& memory) {
  const uint64_t wallDelta = Since(clocks.wall, last_.wall);
  const uint64_t cpuDelta = Since(clocks.gameCpu, last_.gameCpu);
  last_ = clocks;
  uint32_t raised = memoryLine_->IsOver(memory) ? kMemoryAlarm : 0;

  // Script time: what passed since the last sample counts for the entry and frame under way when the
  // game thread is inside an entry now.
  const uint64_t work = work_.load(std::memory_order_relaxed);
  const uint64_t frame = frame_.load(std::memory_order_relaxed);
  if (frame != frameSeen_) {
    frameSeen_ = frame;
    frameCpu_ = frameWall_ = entryFrameCpu_ = entryFrameWall_ = 0;
  }
  if (work >> 1 != entry_) {
    entry_ = work >> 1;
    entryCpu_ = entryWall_ = entryFrameCpu_ = entryFrameWall_ = 0;
    entryEnded_ = false;
  }
  const bool inFrame = frameStartWall_.load(std::memory_order_relaxed) != 0;
  if (work & 1) {
    entryCpu_ += cpuDelta;
    entryWall_ += wallDelta;
    if (inFrame && !entryEnded_) {
      entryFrameCpu_ += cpuDelta;
      entryFrameWall_ += wallDelta;
      frameCpu_ += cpuDelta;
      frameWall_ += wallDelta;
    }
  }
  const uint64_t scriptLine = scriptLine_.load(std::memory_order_relaxed);
  if (!entryEnded_ && entryCpu_ >= scriptLine && entryWall_ >= scriptLine) {
    // The entry ends by its own line: its time no longer counts against the frame's other entries.
    entryEnded_ = true;
    frameCpu_ -= std::min(frameCpu_, entryFrameCpu_);
    frameWall_ -= std::min(frameWall_, entryFrameWall_);
    raisedEntry_.store(entry_, std::memory_order_relaxed);
  }
  if (entryEnded_) raised |= kEntryTime;
  if (frameCpu_ >= scriptLine && frameWall_ >= scriptLine) {
    raisedFrame_.store(frame, std::memory_order_relaxed);
    raised |= kFrameScriptTime;
  }

  // The frame under way, when it is slow already, adds to the stretch of slow frames before it.
  if (inFrame) {
    const uint64_t slowWork =
        SlowWork(Since(clocks.wall, frameStartWall_.load(std::memory_order_relaxed)),
                 Since(clocks.gameCpu, frameStartGameCpu_.load(std::memory_order_relaxed)),
                 Since(clocks.processCpu, frameStartCpu_.load(std::memory_order_relaxed)));
    if (slowWork != 0 && stretchNs_.load(std::memory_order_relaxed) + slowWork >= stretchLine_.load(std::memory_order_relaxed))
      raised |= kSlowFrameAlarm;
  }

  raised_.store(raised, std::memory_order_relaxed);
}

}  // namespace platform
