#include "platform/clock.h"

#include <time.h>

#include <chrono>
#include <thread>

namespace platform {
namespace {

class SystemClock final : public Clock {
 public:
  uint32_t NowMs() override {
    using namespace std::chrono;
    return static_cast<uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
  }
  void SleepMs(uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};

SystemClock g_systemClock;
Clock* g_clock = &g_systemClock;
uint64_t g_userWaitMs = 0;

// The coarse clock: milliseconds are all the backstop needs, and it is read every few dozen builtin
// calls, where the precise one would cost several times as much.
uint64_t CoarseMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000 + static_cast<uint64_t>(now.tv_nsec) / 1'000'000;
}

}  // namespace

uint64_t WorkClockMs() { return CoarseMs() - g_userWaitMs; }
void AddUserWaitMs(uint64_t ms) { g_userWaitMs += ms; }

Clock& CurrentClock() { return *g_clock; }

Clock* InstallClock(Clock* clock) {
  Clock* previous = g_clock;
  g_clock = clock ? clock : &g_systemClock;
  return previous;
}

}  // namespace platform
