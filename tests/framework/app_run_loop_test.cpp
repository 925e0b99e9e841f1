// The run loop: Initialize, a frame per turn when no message waits, 10 ms sleeps while inactive,
// Finalize; on an injected clock.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/app/game_app_base.h"
#include "platform/clock.h"
#include "platform/program_directory.h"
#include "platform/window.h"
#include "tests/support/temp_dir.h"

namespace {

// Time moves only when SleepMs is called, so the tests run without waiting and the sleeps vector
// holds one entry per inactive turn.
class FakeClock : public platform::Clock {
 public:
  uint32_t NowMs() override { return now; }
  void SleepMs(uint32_t ms) override {
    sleeps.push_back(ms);
    now += ms;
    // Runs after the sleep is recorded, so a callback that tests sleeps.size() counts the current
    // sleep as well.
    if (onSleep) onSleep();
  }
  uint32_t now = 1000;
  std::vector<uint32_t> sleeps;
  std::function<void()> onSleep;
};

// Stands in for a game by overriding the three hooks that Run calls. Each hook notes itself in the
// log before its callback runs, so the log gives the order of calls even when a callback posts
// messages or changes flags.
class ScriptedApp : public CGameAppBase {
 public:
  int Initialize() override {
    log.push_back("Initialize");
    if (onInitialize) onInitialize();
    return initializeResult;
  }
  int Finalize() override {
    log.push_back("Finalize");
    return 1;
  }
  int MainLoop() override {
    log.push_back("frame");
    ++frames;
    // With no script set the frame returns 0, which ends the loop after one frame instead of
    // running on forever.
    return onFrame ? onFrame(frames) : 0;
  }
  int initializeResult = 1;
  int frames = 0;
  std::vector<std::string> log;
  std::function<void()> onInitialize;
  std::function<int(int)> onFrame;
};

std::vector<std::string> g_dispatched;
// The window procedure is a plain function with no context argument, so it reaches the fixture's
// app through this pointer. It is null outside SetUp and TearDown, hence the checks before each
// use.
ScriptedApp* g_app = nullptr;
platform::LRESULT NotingProcedure(platform::HWND w, uint32_t message, platform::WPARAM wparam,
                                  platform::LPARAM lparam) {
  if (message == platform::WM_COMMAND) {
    g_dispatched.push_back("command " + std::to_string(wparam));
    if (g_app) g_app->log.push_back("message");
    // Command 99 is the tests' signal to reactivate the app from inside message handling, the one
    // path still open while the loop sleeps.
    if (wparam == 99 && g_app) g_app->SetActive(1);
    return 0;
  }
  return platform::DefWindowProc(w, message, wparam, lparam);
}

class AppRunLoopTest : public ::testing::Test {
 protected:
  // The directory must be set before Init, which looks for its settings there. Draining comes
  // before the window exists, so a message left by an earlier test cannot add a log entry or end
  // the loop early.
  void SetUp() override {
    platform::SetApplicationDirectory(dir_.internal());
    previous_ = platform::InstallClock(&clock_);
    Drain();
    g_dispatched.clear();
    window_ = platform::CreateWindow("loop", 64, 48, platform::WS_HIDDEN, &NotingProcedure, nullptr);
    ASSERT_NE(window_, nullptr);
    app_.Init(nullptr);
    g_app = &app_;
  }
  // g_app is cleared first so that messages arriving during destruction leave the app alone. The
  // earlier clock goes back last, because clock_ dies with the fixture and must not stay
  // installed.
  void TearDown() override {
    g_app = nullptr;
    platform::DestroyWindow(window_);
    Drain();
    platform::InstallClock(previous_);
  }
  // Takes messages off the queue without dispatching them, so no window procedure runs for what is
  // thrown away.
  static void Drain() {
    platform::Msg m;
    while (platform::PeekMessage(m, true)) {
    }
  }
  testsupport::TempDir dir_;
  FakeClock clock_;
  platform::Clock* previous_ = nullptr;
  platform::HWND window_ = nullptr;
  ScriptedApp app_;
};

TEST_F(AppRunLoopTest, FailedInitializeGoesStraightToFinalize) {
  app_.initializeResult = 0;
  EXPECT_EQ(app_.Run(), 0);
  EXPECT_EQ(app_.log, (std::vector<std::string>{"Initialize", "Finalize"}));
}

// Without Init, Run returns before either hook, so not even Finalize is called, unlike after a
// failed Initialize.
TEST_F(AppRunLoopTest, WithoutInitNothingRuns) {
  ScriptedApp fresh;
  EXPECT_EQ(fresh.Run(), 0);
  EXPECT_TRUE(fresh.log.empty());
}

TEST_F(AppRunLoopTest, FramesRunUntilMainLoopSaysStop) {
  // Frames 1 and 2 return 1 and frame 3 returns 0, so the frame that asks to stop is itself
  // complete and logged.
  app_.onFrame = [](int n) { return n < 3 ? 1 : 0; };
  EXPECT_EQ(app_.Run(), 1);
  EXPECT_EQ(app_.log, (std::vector<std::string>{"Initialize", "frame", "frame", "frame", "Finalize"}));
  EXPECT_EQ(app_.IsRunning(), 0);
  EXPECT_TRUE(clock_.sleeps.empty());
}

TEST_F(AppRunLoopTest, OneMessagePerTurnAndAFrameOnlyWhenTheQueueIsEmpty) {
  app_.onInitialize = [this] {
    platform::PostMessage(window_, platform::WM_COMMAND, 1, 0);
    platform::PostMessage(window_, platform::WM_COMMAND, 2, 0);
  };
  app_.onFrame = [this](int n) {
    // Posted during frame 1, this message is taken on the next turn, which puts it ahead of frame
    // 2 in the log.
    if (n == 1) platform::PostMessage(window_, platform::WM_COMMAND, 3, 0);
    return n < 2 ? 1 : 0;
  };
  EXPECT_EQ(app_.Run(), 1);
  EXPECT_EQ(app_.log, (std::vector<std::string>{"Initialize", "message", "message", "frame", "message", "frame",
                                                "Finalize"}));
}

TEST_F(AppRunLoopTest, InactiveSleepsTenMillisecondsPerTurnButStillHandlesMessages) {
  app_.onInitialize = [this] { app_.SetActive(0); };
  clock_.onSleep = [this] {
    // The third sleep posts the command, the next turn handles it and sets the app active, and the
    // turn after that runs a frame. That leaves exactly three sleeps.
    if (clock_.sleeps.size() == 3) platform::PostMessage(window_, platform::WM_COMMAND, 99, 0);  // reactivates
  };
  app_.onFrame = [](int) { return 0; };
  EXPECT_EQ(app_.Run(), 1);
  EXPECT_EQ(clock_.sleeps, (std::vector<uint32_t>{10, 10, 10}));
  EXPECT_EQ(app_.log, (std::vector<std::string>{"Initialize", "message", "frame", "Finalize"}));
}

TEST_F(AppRunLoopTest, QuitMessageEndsTheLoop) {
  app_.onFrame = [this](int n) {
    if (n == 1) {
      platform::PostMessage(window_, platform::WM_COMMAND, 5, 0);
      // The quit is posted after command 5 and is seen after it, so the command is still handled.
      // No second frame runs, although MainLoop returned 1.
      platform::PostQuitMessage(0);
    }
    return 1;
  };
  EXPECT_EQ(app_.Run(), 1);
  EXPECT_EQ(app_.log, (std::vector<std::string>{"Initialize", "frame", "message", "Finalize"}));
  EXPECT_EQ(app_.IsRunning(), 0);
}

TEST_F(AppRunLoopTest, ClearingRunningEndsTheLoopAfterTheCurrentFrame) {
  app_.onFrame = [this](int n) {
    if (n == 2) app_.SetRunning(0);
    // Still asks to go on, so only the cleared running flag can be what ends the loop after frame
    // 2.
    return 1;
  };
  EXPECT_EQ(app_.Run(), 1);
  EXPECT_EQ(app_.frames, 2);
}

TEST_F(AppRunLoopTest, EachTurnDoesOneThingAndSaysWhich) {
  using Turn = CGameAppBase::TurnResult;
  app_.onFrame = [](int n) { return n < 2 ? 1 : 0; };
  // Run is bypassed here to look at single turns, so Initialize has to be called by hand and
  // Finalize never appears in the log.
  ASSERT_EQ(app_.Initialize(), 1);
  platform::PostMessage(window_, platform::WM_COMMAND, 1, 0);
  EXPECT_EQ(app_.RunTurn(), Turn::kMessage);
  app_.SetActive(0);
  EXPECT_EQ(app_.RunTurn(), Turn::kSlept);
  app_.SetActive(1);
  EXPECT_EQ(app_.RunTurn(), Turn::kFrame);
  EXPECT_EQ(app_.RunTurn(), Turn::kEnd);  // MainLoop said stop
  platform::PostQuitMessage(0);
  EXPECT_EQ(app_.RunTurn(), Turn::kEnd);
  // There are two frames for three turns without a message or sleep: the turn that meets the quit
  // message ends before MainLoop.
  EXPECT_EQ(app_.log, (std::vector<std::string>{"Initialize", "message", "frame", "frame"}));
  EXPECT_EQ(clock_.sleeps, (std::vector<uint32_t>{10}));
  EXPECT_EQ(app_.IsRunning(), 1);  // a turn leaves the flags to the caller
}

TEST_F(AppRunLoopTest, RandomNumbersComeFromTheApplicationsGenerator) {
  app_.SeedRand(42);
  double a = app_.GetRandReal(0, 1);
  int32_t b = app_.GetRandInt(1, 6);
  // Seeding again restarts the sequence, so the draws must be repeated in the same order to give
  // the same values.
  app_.SeedRand(42);
  EXPECT_EQ(app_.GetRandReal(0, 1), a);
  EXPECT_EQ(app_.GetRandInt(1, 6), b);
  EXPECT_GE(b, 1);
  EXPECT_LE(b, 6);
  EXPECT_EQ(app_.GetRandInt(5, 5), 5);
}

// Trace: message 1 is handled with no idle call, two inactive turns each give idle then sleep,
// message 99 again has no idle call, and two active turns each give idle then frame.
TEST_F(AppRunLoopTest, IdleHandlersRunOnceInEachTurnWithoutAWaitingMessageActiveOrNot) {
  // The handler notes itself in the log, so its place among messages, sleeps and frames shows.
  const platform::IdleHandler note = [](void* context) { static_cast<ScriptedApp*>(context)->log.push_back("idle"); };
  platform::AddIdleHandler(note, &app_);
  app_.onInitialize = [this] {
    platform::PostMessage(window_, platform::WM_COMMAND, 1, 0);
    app_.SetActive(0);
  };
  clock_.onSleep = [this] {
    app_.log.push_back("sleep");
    if (clock_.sleeps.size() == 2) platform::PostMessage(window_, platform::WM_COMMAND, 99, 0);  // reactivates
  };
  app_.onFrame = [](int n) { return n < 2 ? 1 : 0; };
  EXPECT_EQ(app_.Run(), 1);
  // Removal needs the same function and context pair that was added. The context points to the
  // fixture's app, which a handler left registered would outlive.
  platform::RemoveIdleHandler(note, &app_);
  EXPECT_EQ(app_.log, (std::vector<std::string>{"Initialize", "message", "idle", "sleep", "idle", "sleep", "message",
                                                "idle", "frame", "idle", "frame", "Finalize"}));
  // Removed, it runs no more.
  app_.log.clear();
  platform::RunIdleHandlers();
  EXPECT_TRUE(app_.log.empty());
}

}  // namespace
