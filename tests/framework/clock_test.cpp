/*
 * Installs a hand-driven clock behind the platform's time calls, checks that timeGetTime and Sleep
 * both use it, and puts the previous clock back before the local one goes out of scope.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

namespace {

struct FixedClock : platform::Clock {
  uint32_t now = 1000;
  uint32_t slept = 0;
  uint32_t NowMs() override { return now; }
  void SleepMs(uint32_t ms) override { slept += ms; now += ms; }
};

TEST(Clock, InstalledClockServesTimeAndSleepUntilRemoved) {
  FixedClock fixed;
  platform::Clock* previous = platform::InstallClock(&fixed);
  EXPECT_EQ(platform::timeGetTime(), 1000u);
  platform::Sleep(17);
  EXPECT_EQ(fixed.slept, 17u);
  EXPECT_EQ(platform::timeGetTime(), 1017u);
  platform::InstallClock(previous);
  EXPECT_NE(&platform::CurrentClock(), &fixed);
}

}  // namespace
