#pragma once
// A clock that no real time passes on: sleeping advances it, so pacing runs at exactly its target
// rate. Installed while the object lives.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/clock.h"

namespace testsupport {

class FakeClock : public platform::Clock {
 public:
  FakeClock() : previous_(platform::InstallClock(this)) {}
  ~FakeClock() override { platform::InstallClock(previous_); }
  FakeClock(const FakeClock&) = delete;
  FakeClock& operator=(const FakeClock&) = delete;

  uint32_t NowMs() override { return now; }
  void SleepMs(uint32_t ms) override {
    sleeps.push_back(ms);
    now += ms;
    if (onSleep) onSleep(ms);
  }

  uint32_t now = 5000;
  std::vector<uint32_t> sleeps;
  std::function<void(uint32_t)> onSleep;

 private:
  platform::Clock* previous_;
};

}  // namespace testsupport
