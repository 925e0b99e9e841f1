// The work watchdog's rules, fed by hand: slow frames for a stretch (wall and CPU time both), a frame
// still under way that is already past the stretch, the process's measured memory line, and the
// flag long loops read. The script-time line is shown through the scripts that meet it
// (tests/script/run_budget_test.cpp).
#include "platform/work_watchdog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using platform::WorkWatchdog;

constexpr uint64_t kMs = 1'000'000;

struct Feed {
  platform::ProcessMemoryLine line{uint64_t{1} << 30, uint64_t{3} << 30};
  WorkWatchdog watchdog{WorkWatchdog::Manual{}, &line, 4};  // four processors
  WorkWatchdog::Clocks clocks{1, 1, 1};
  platform::ProcessMemory memory;
  // One frame of `wallMs`, of which the game thread worked `gameMs` and the whole process `processMs`;
  // whether the stretch is reached.
  bool Frame(uint64_t wallMs, uint64_t gameMs, uint64_t processMs) {
    watchdog.BeginFrame(clocks);
    Pass(wallMs, gameMs, processMs);
    return watchdog.EndFrame(clocks);
  }
  void Pass(uint64_t wallMs, uint64_t gameMs, uint64_t processMs) {
    clocks.wall += wallMs * kMs;
    clocks.gameCpu += gameMs * kMs;
    clocks.processCpu += processMs * kMs;
  }
};

struct Frames {
  int count;
  uint64_t wall, game, process;  // ms each
};

TEST(WorkWatchdog, FramesSlowForTheStretchEndThePlayAndOnlyWhenTheProcessWorkedForThem) {
  struct Case {
    const char* what;
    std::vector<Frames> frames;
    bool reached;
  };
  const Case cases[] = {
      {"five frames of 1.1 s of the game thread's work", {{5, 1100, 1100, 1100}}, true},
      {"four of them", {{4, 1100, 1100, 1100}}, false},
      {"a paused machine: wall time alone", {{20, 1100, 10, 10}}, false},
      {"a fast frame between", {{1, 4000, 4000, 4000}, {1, 16, 16, 16}, {1, 4000, 4000, 4000}}, false},
      {"one frame of 5 s", {{1, 5100, 5000, 5000}}, true},
      // The stretch adds up work: a loaded machine's runaway that the count ended is not reached.
      {"one frame of 5.5 s of wall time and 3 s of work", {{1, 5500, 3000, 3000}}, false},
      {"the driver's threads drawing on every processor", {{5, 1100, 100, 4400}}, true},
      {"a loaded machine: the process's threads busy on a few processors", {{40, 1100, 200, 1200}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Feed feed;
    bool reached = false;
    for (const Frames& f : c.frames)
      for (int i = 0; i < f.count; ++i) reached = feed.Frame(f.wall, f.game, f.process);
    EXPECT_EQ(reached, c.reached);
  }
}

TEST(WorkWatchdog, AFrameStillUnderWayRaisesItsAlarmOnceTheStretchIsPassed) {
  Feed feed;
  for (int i = 0; i < 2; ++i) ASSERT_FALSE(feed.Frame(1000, 1000, 1000));
  feed.watchdog.BeginFrame(feed.clocks);
  // Drawing that never ends: the samples see the frame grow; past 5 s in all the alarm stands, so
  // what runs outside every entry can stop short.
  for (int step = 0; step < 3; ++step) {
    feed.Pass(800, 800, 800);
    feed.watchdog.Sample(feed.clocks, feed.memory);
    EXPECT_EQ(feed.watchdog.Alarms(), 0u) << step;
  }
  feed.Pass(1000, 1000, 1000);
  feed.watchdog.Sample(feed.clocks, feed.memory);
  EXPECT_EQ(feed.watchdog.Alarms(), uint32_t(platform::kSlowFrameAlarm));
  platform::SetWorkWatchdog(&feed.watchdog);
  EXPECT_TRUE(platform::WorkOverdue());
  platform::SetWorkWatchdog(nullptr);
  EXPECT_TRUE(feed.watchdog.EndFrame(feed.clocks));
  // A fast frame ends the stretch.
  EXPECT_FALSE(feed.Frame(16, 16, 16));
  feed.watchdog.Sample(feed.clocks, feed.memory);
  EXPECT_EQ(feed.watchdog.Alarms(), 0u);
}

TEST(WorkWatchdog, TheMeasuredMemoryLineSeesResidentAndMappedMemory) {
  Feed feed;
  struct Case {
    uint64_t resident, mapped;
    bool over;
  };
  const Case cases[] = {{100 << 20, 200 << 20, false},
                        {(uint64_t{1} << 30) + 1, 200 << 20, true},
                        {100 << 20, (uint64_t{3} << 30) + 1, true}};
  for (const Case& c : cases) {
    feed.memory = {c.resident, c.mapped};
    feed.watchdog.Sample(feed.clocks, feed.memory);
    EXPECT_EQ(feed.watchdog.Alarms(), c.over ? uint32_t(platform::kMemoryAlarm) : 0u) << c.resident << " " << c.mapped;
  }
  // Without an address-space limit only resident memory counts.
  platform::ProcessMemoryLine unlimited(uint64_t{1} << 30, 0);
  EXPECT_FALSE(unlimited.IsOver({100 << 20, uint64_t{1} << 44}));
  // The system's own figures for this process.
  const platform::ProcessMemory now = unlimited.Read();
  EXPECT_GT(now.residentBytes, 1u << 20);
  EXPECT_GE(now.mappedBytes, now.residentBytes);
}

}  // namespace
