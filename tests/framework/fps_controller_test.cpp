#include "framework/graphics/auto_fps_controller.h"
#include "framework/graphics/fps_controller.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/app/game_app_base.h"
#include "framework/graphics/pacing_mode.h"
#include "platform/clock.h"

namespace {

// Time stands still except when the code sleeps or the test lets a frame's work take time.
struct FakeClock : platform::Clock {
  uint32_t now = 100000;
  std::vector<uint32_t> sleeps;
  uint32_t NowMs() override { return now; }
  void SleepMs(uint32_t ms) override {
    sleeps.push_back(ms);
    now += ms;
  }
};

class Pacing : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = platform::InstallClock(&clock_); }
  void TearDown() override { platform::InstallClock(previous_); }
  FakeClock clock_;
  platform::Clock* previous_ = nullptr;
};

// The draw pattern of a fixed controller over a run of frames: 'D' drawn, 's' skipped.
std::string DrawPattern(CFpsController& fps, int frames) {
  std::string pattern;
  for (int i = 0; i < frames; ++i) {
    pattern += (fps.IsSkipFrame() || fps.IsForcedSkipFrame()) ? 's' : 'D';
    fps.Wait();
  }
  return pattern;
}

TEST_F(Pacing, FixedControllerSleepsSixteenAndSeventeenAveragingTheFramePeriod) {
  struct Case { uint32_t start; uint32_t workMs; };
  // A start just before the 32-bit millisecond counter wraps must pace the same.
  for (Case c : {Case{100000, 0}, Case{100000, 5}, Case{0xFFFFFF00u, 3}}) {
    clock_.now = c.start;
    clock_.sleeps.clear();
    CFpsController fps;
    uint32_t first = clock_.now;
    for (int i = 0; i < 60; ++i) {
      clock_.now += c.workMs;
      fps.Wait();
    }
    ASSERT_EQ(clock_.sleeps.size(), 60u);
    for (size_t i = 0; i < 60; ++i) {
      uint32_t period = clock_.sleeps[i] + c.workMs;
      EXPECT_TRUE(period == 16 || period == 17) << "frame " << i << " took " << period;
    }
    EXPECT_EQ(clock_.now - first, 1000u);  // 60 frames in exactly one second
  }
}

TEST_F(Pacing, FixedControllerLateFrameNeitherSleepsNorChangesTheRemainder) {
  CFpsController fps;
  fps.Wait();  // on time: sleeps 16 and carries 40
  ASSERT_EQ(fps.GetRemainder(), 40);
  clock_.sleeps.clear();
  clock_.now += 30;
  fps.Wait();
  EXPECT_TRUE(clock_.sleeps.empty());
  EXPECT_EQ(fps.GetRemainder(), 40);

  // A stall of 3408705 ms at 1260 fps: elapsed x rate is 2^32 + 1004, still late.
  fps.SetSkip(20);
  clock_.now += 3408705u;
  fps.Wait();
  EXPECT_TRUE(clock_.sleeps.empty());
  EXPECT_EQ(fps.GetRemainder(), 40);
}

TEST_F(Pacing, FixedControllerDrawPatterns) {
  CFpsController fps;
  fps.SetForcedSkip(2);
  EXPECT_EQ(DrawPattern(fps, 9), "DssDssDss");
  fps.SetForcedSkip(1);
  EXPECT_EQ(DrawPattern(fps, 4), "DsDs");
  fps.ResetTiming();  // restarts the forced cycle
  EXPECT_EQ(DrawPattern(fps, 3), "DsD");

  // With K set, the speed cycle rules and N is ignored.
  fps.SetForcedSkip(2);
  fps.SetSkip(20);
  std::string pattern = DrawPattern(fps, 42);
  EXPECT_EQ(pattern, "D" + std::string(20, 's') + "D" + std::string(20, 's'));
  for (int i = 0; i < 30; ++i) {
    EXPECT_FALSE(fps.IsForcedSkipFrame());
    fps.Wait();
  }

  // -1 (variable pacing selected) and a negative speed skip draw every frame, without dividing by zero.
  fps.SetSkip(0);
  fps.SetForcedSkip(-1);
  EXPECT_EQ(DrawPattern(fps, 5), "DDDDD");
  fps.SetSkip(-1);
  EXPECT_EQ(DrawPattern(fps, 5), "DDDDD");
}

TEST_F(Pacing, FixedControllerSpeedSkipPacesAtKPlusOneTimesTheTarget) {
  CFpsController fps;
  fps.SetSkip(20);
  uint32_t start = clock_.now;
  int frames = 0;
  while (clock_.now - start < 1000) {
    fps.Wait();
    ++frames;
  }
  EXPECT_NEAR(frames, 1260, 1);

  // A speed skip below 0 paces at the plain target.
  fps.SetSkip(-1);
  fps.ResetTiming();
  clock_.sleeps.clear();
  for (int i = 0; i < 3; ++i) fps.Wait();
  uint32_t total = 0;
  for (uint32_t s : clock_.sleeps) total += s;
  EXPECT_GE(total, 49u);
  EXPECT_LE(total, 51u);
}

TEST_F(Pacing, FixedControllerMeasuresOnceASecond) {
  CFpsController fps;
  EXPECT_EQ(fps.GetFps(), 60.0f);
  // The second start is 0 after construction, so the first frame (16 ms) already measures.
  fps.Wait();
  EXPECT_EQ(fps.GetMeasurements(), 1);
  EXPECT_FLOAT_EQ(fps.GetFps(), 62.5f);
  EXPECT_EQ(fps.GetMaximum(), 62);
  EXPECT_EQ(fps.GetMinimum(), 1024);  // the first measurement never sets the minimum
  EXPECT_FLOAT_EQ(fps.GetAverage(), 122.0f);  // (60 + 62.5 cut) / 1: the sum starts at 60

  for (int i = 0; i < 60; ++i) fps.Wait();
  EXPECT_EQ(fps.GetMeasurements(), 2);
  EXPECT_NEAR(fps.GetFps(), 60.0f, 0.01f);
  EXPECT_EQ(fps.GetMinimum(), 60);
  EXPECT_EQ(fps.GetMaximum(), 62);
  EXPECT_FLOAT_EQ(fps.GetAverage(), 91.0f);  // (122 + 60) / 2

  // Frames of 50 ms for a second: 20 fps lowers the minimum.
  for (int i = 0; i < 25 && fps.GetMeasurements() == 2; ++i) {
    clock_.now += 50;
    fps.Wait();
  }
  EXPECT_EQ(fps.GetMeasurements(), 3);
  EXPECT_NEAR(fps.GetFps(), 20.0f, 0.01f);
  EXPECT_EQ(fps.GetMinimum(), 20);
}

TEST_F(Pacing, NoFrameTimesInASecondMeasureZero) {
  // At 2000 fps the first frame sleeps 0 ms, so the first second has no frame durations.
  CFpsController fps;
  fps.SetFps(2000);
  fps.Wait();
  EXPECT_EQ(fps.GetFps(), 0.0f);

  CAutoFpsController autoFps;
  autoFps.Wait();  // budget 0: this frame does not sleep
  EXPECT_EQ(autoFps.GetWorkRate(), 0.0f);
  EXPECT_EQ(autoFps.GetDrawRate(), 0.0f);

  EXPECT_EQ(fps.SetFps(0), 1);
  EXPECT_EQ(fps.GetTargetFps(), 1);
}

TEST_F(Pacing, AutoControllerLateFrameBudgetsSkippedDraws) {
  struct Case { uint32_t lateMs; int32_t maximumSkip; int32_t budgetAfter; };
  const Case cases[] = {
      {100, 60, 6},          // 100 ms at 60 fps: 6000 / 1000 + 1 = 7, minus this frame
      {2000, 60, 59},        // capped at the maximum skip
      {71582789u, 60, 59},   // elapsed x rate is 2^32 + 44
      {100, 3, 2},
  };
  for (const Case& c : cases) {
    CAutoFpsController fps;
    fps.SetMaximumSkip(c.maximumSkip);
    clock_.now += c.lateMs;
    fps.Wait();
    EXPECT_EQ(fps.GetBudget(), c.budgetAfter) << c.lateMs;
    EXPECT_FALSE(fps.IsDrawFrame());
    std::string pattern;
    for (int i = 0; i < c.budgetAfter + 2; ++i) {
      fps.Wait();
      pattern += fps.IsDrawFrame() ? 'D' : 's';
    }
    EXPECT_EQ(pattern, std::string(static_cast<size_t>(c.budgetAfter - 1), 's') + "DDD") << c.lateMs;
  }
}

TEST_F(Pacing, AutoControllerPacesOnTimeFramesAndHoldsTheBudgetFloor) {
  CAutoFpsController fps;
  fps.Wait();  // budget 0 right after construction: runs at once
  EXPECT_TRUE(clock_.sleeps.empty());
  uint32_t start = clock_.now;
  for (int i = 0; i < 60; ++i) {
    clock_.now += 4;
    fps.Wait();
    ASSERT_TRUE(fps.IsDrawFrame());
  }
  for (uint32_t s : clock_.sleeps) EXPECT_TRUE(s + 4 == 16 || s + 4 == 17) << s;
  EXPECT_NEAR(static_cast<double>(clock_.now - start), 1000.0, 17.0);
  EXPECT_NEAR(fps.GetWorkRate(), 60.0f, 1.0f);
  EXPECT_NEAR(fps.GetDrawRate(), 60.0f, 1.0f);

  // A long run of punctual frames does not count the budget down without end.
  for (int i = 0; i < 5000; ++i) fps.Wait();
  EXPECT_EQ(fps.GetBudget(), -1);
  EXPECT_TRUE(fps.IsDrawFrame());
}

TEST_F(Pacing, AutoControllerResetTreatsTheNextFrameAsOnTime) {
  CAutoFpsController fps;
  fps.Wait();
  fps.Wait();
  fps.ResetTiming();
  EXPECT_TRUE(fps.GetReset());
  EXPECT_EQ(fps.GetBudget(), 0);
  EXPECT_EQ(fps.GetRemainder(), 0);
  clock_.sleeps.clear();
  clock_.now += 500;  // a menu or a snapshot took half a second
  fps.Wait();
  EXPECT_TRUE(clock_.sleeps.empty());
  EXPECT_TRUE(fps.IsDrawFrame());
  EXPECT_EQ(fps.GetRemainder(), 0);
  EXPECT_FALSE(fps.GetReset());
  fps.Wait();  // and the schedule goes on from here
  ASSERT_EQ(clock_.sleeps.size(), 1u);
  EXPECT_EQ(clock_.sleeps[0], 16u);

  // The speed keys write the target directly; the period follows it.
  fps.SetTargetFps(120);
  clock_.sleeps.clear();
  for (int i = 0; i < 12; ++i) fps.Wait();
  uint32_t total = 0;
  for (uint32_t s : clock_.sleeps) total += s;
  EXPECT_NEAR(static_cast<double>(total), 100.0, 9.0);
}

}  // namespace

namespace {

TEST(PacerSingletons, EachPacerIsItsKindsSingletonWhileItLives) {
  EXPECT_EQ(GetFpsController(), nullptr);
  EXPECT_EQ(GetAutoFpsController(), nullptr);
  {
    CFpsController fixed;
    CAutoFpsController variable;
    EXPECT_EQ(GetFpsController(), &fixed);
    EXPECT_EQ(GetAutoFpsController(), &variable);
  }
  EXPECT_EQ(GetFpsController(), nullptr);
  EXPECT_EQ(GetAutoFpsController(), nullptr);
}

TEST(PacingMode, AnyNegativeFrameSkipSelectsVariablePacing) {
  EXPECT_FALSE(IsVariablePacing());  // no application
  CGameAppBase app;
  const std::pair<int32_t, bool> cases[] = {{-1, true}, {-7, true}, {0, false}, {2, false}};
  for (auto [skip, variable] : cases) {
    app.GetDeviceSettings().frameSkip = skip;
    EXPECT_EQ(IsVariablePacing(), variable) << skip;
  }
}

}  // namespace
