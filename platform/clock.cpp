#include "platform/clock.h"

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

uint64_t SteadyMs() {
  using namespace std::chrono;
  return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

uint64_t WorkClockMs() { return SteadyMs() - g_userWaitMs; }
void AddUserWaitMs(uint64_t ms) { g_userWaitMs += ms; }

Clock& CurrentClock() { return *g_clock; }

Clock* InstallClock(Clock* clock) {
  Clock* previous = g_clock;
  g_clock = clock ? clock : &g_systemClock;
  return previous;
}

}  // namespace platform
