// The program's application object: window, pack registration, paced frames through the task
// manager, and the program-wide keys (P pauses, F12 and closing quit).
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/file/pack_writer.h"
#include "framework/task/task_manager.h"
#include "front/minimal_app.h"
#include "framework/graphics/direct_graphics.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/native_file.h"
#include "platform/sdl_window.h"
#include "platform/window.h"
#include "tests/support/temp_dir.h"

namespace {

// Runs the application's own loop on simulated time. Every sleep the loop asks for is recorded,
// moves the fake time on by the same amount and then calls a hook, from which a test pushes SDL
// events or looks at the running app. A task added by the app subclass counts its calls into
// counters the fixture owns, so they can be read in mid-run and after the app has shut down. A
// test that runs the loop calls Init, sets the hook and then calls Run, which comes back once an
// event pushed from the hook has closed the window.
class FakeClock : public platform::Clock {
 public:
  uint32_t NowMs() override { return now; }
  void SleepMs(uint32_t ms) override {
    sleeps.push_back(ms);
    now += ms;
    if (onSleep) onSleep(ms);
  }
  uint32_t now = 5000;
  std::vector<uint32_t> sleeps;
  std::function<void(uint32_t)> onSleep;
};

struct Counts {
  int work = 0, render = 0, postFrame = 0;
};

class CountingTask : public CTaskWorkSpace {
 public:
  explicit CountingTask(Counts& c) : c_(c) {}
  void Work() override { ++c_.work; }
  void Render() override { ++c_.render; }
  void PostFrame() override { ++c_.postFrame; }

 private:
  Counts& c_;
};

class TestedApp : public CMinimalApp {
 public:
  explicit TestedApp(Counts& c) : counts_(c) {}
  int Initialize() override {
    if (!CMinimalApp::Initialize()) return 0;
    // The task is added only after the base Initialize has succeeded. It counts through a
    // reference, so the numbers outlive it.
    GetTaskManager()->AddTask(new CountingTask(counts_), 100, 0, 0);
    return 1;
  }

 private:
  Counts& counts_;
};

class AppMinimalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetApplicationDirectory(dir_.internal());
    previous_ = platform::InstallClock(&clock_);
    // SDL's event queue is shared by the whole process: a key left over from an earlier test would
    // reach this test's loop.
    Drain();
  }
  void TearDown() override {
    Drain();
    // The fake clock is a member of the fixture, so the platform must not keep pointing at it
    // after the test.
    platform::InstallClock(previous_);
  }
  static void Drain() {
    platform::Msg m;
    while (platform::PeekMessage(m, true)) {
    }
  }
  static void PushKey(platform::HWND window, SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = SDL_GetWindowID(platform::GetSdlWindow(window));
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
  }
  testsupport::TempDir dir_;
  FakeClock clock_;
  platform::Clock* previous_ = nullptr;
  Counts counts_;
};

TEST_F(AppMinimalTest, TitleIsMadeFromTheVersionInTheSystemCodePage) {
  EXPECT_EQ(CMinimalApp::MakeTitle(), platform::Utf8ToSystem("Sorvane～v1.00a～"));
}

TEST_F(AppMinimalTest, RunsPacedFramesUntilF12) {
  std::vector<uint8_t> image;
  std::string error;
  ASSERT_TRUE(BuildPackArchive({{"title.png", {1}, false}}, &image, &error));
  dir_.Write("sorvan.dat", image);
  TestedApp app(counts_);
  ASSERT_EQ(app.Init(nullptr), 1);
  platform::HWND window = nullptr;
  clock_.onSleep = [&](uint32_t) {
    window = app.GetGraphics()->GetWindowHandle();
    // The list already holds the current sleep when the hook runs, so the key goes out during the
    // third sleep, after the third frame's work, and no fourth frame starts.
    if (clock_.sleeps.size() == 3) PushKey(window, SDLK_F12);
  };
  EXPECT_EQ(app.Run(), 1);
  EXPECT_EQ(app.IsRunning(), 0);
  EXPECT_EQ(std::vector<std::string>(app.GetPackList().begin(), app.GetPackList().end()),
            std::vector<std::string>{"sorvan.dat"});
  EXPECT_EQ(counts_.work, 3);
  EXPECT_EQ(counts_.render, 3);
  // PostFrame runs eight times in each frame, against one Work and one Render: 24 calls for the
  // three frames.
  EXPECT_EQ(counts_.postFrame, 3 * 8);
  // Each frame waited out its period at 60 frames per second: 16 or 17 ms.
  ASSERT_EQ(clock_.sleeps.size(), 3u);
  // Fake time moves only in SleepMs, so a frame's work costs nothing and its whole period shows up
  // as one sleep.
  for (uint32_t s : clock_.sleeps) EXPECT_TRUE(s == 16 || s == 17) << s;
  EXPECT_FALSE(platform::IsWindow(window));  // F12 closed the window, which ended the loop
}

TEST_F(AppMinimalTest, PPausesAndResumesTheWholeProgram) {
  TestedApp app(counts_);
  app.Init(nullptr);
  int pauses = 0;
  std::vector<int> framesWhilePaused;
  clock_.onSleep = [&](uint32_t ms) {
    platform::HWND window = app.GetGraphics()->GetWindowHandle();
    if (ms == 10) {  // paused: no frame runs, the loop sleeps
      ++pauses;
      framesWhilePaused.push_back(counts_.work);
      if (pauses == 3) PushKey(window, SDLK_p);
      return;
    }
    // The first frame's sleep sends P, three sleeps of 10 ms follow with the work count still at
    // 1, the third sends P again, and the next frame brings the count to 2 and sends F12.
    if (counts_.work == 1) PushKey(window, SDLK_p);
    if (counts_.work >= 2) PushKey(window, SDLK_F12);
  };
  EXPECT_EQ(app.Run(), 1);
  EXPECT_EQ(pauses, 3);
  EXPECT_EQ(framesWhilePaused, (std::vector<int>{1, 1, 1}));
  EXPECT_GE(counts_.work, 2);  // frames resumed after the second P
}

TEST_F(AppMinimalTest, ClosingTheWindowQuits) {
  TestedApp app(counts_);
  app.Init(nullptr);
  clock_.onSleep = [&](uint32_t) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    e.window.windowID = SDL_GetWindowID(platform::GetSdlWindow(app.GetGraphics()->GetWindowHandle()));
    SDL_PushEvent(&e);
  };
  EXPECT_EQ(app.Run(), 1);
  EXPECT_EQ(counts_.work, 1);
}

TEST_F(AppMinimalTest, TheMainWindowIsTheDrawingDevicesWindowWithTheTitle) {
  TestedApp app(counts_);
  app.Init(nullptr);
  platform::HWND window = nullptr;
  std::string title;
  int width = 0, height = 0;
  clock_.onSleep = [&](uint32_t) {
    // Window, title and size are read inside the loop, because the graphics object is gone once
    // Run returns.
    window = app.GetGraphics()->GetWindowHandle();
    title = platform::GetWindowText(window);
    platform::GetClientSize(window, width, height);
    PushKey(window, SDLK_F12);
  };
  EXPECT_EQ(app.Run(), 1);
  EXPECT_EQ(title, CMinimalApp::MakeTitle());
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 480);
  EXPECT_EQ(app.GetGraphics(), nullptr);  // Finalize deleted it
}

}  // namespace
