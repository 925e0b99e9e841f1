// The game window and the debug window side by side in the run loop (SDL offscreen video): SDL events
// pushed with one window's id reach that window alone; the debug window's close box and Escape hide
// it while the game goes on; the game's close ends the program; focus passing between the two keeps
// the program active; a destroyed window's late events reach nobody; the debug window paints between
// frames while shown.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/game_app_base.h"
#include "framework/graphics/direct_graphics.h"
#include "platform/report/report_view.h"
#include "platform/sdl_window.h"
#include "stg/debug/debug_window.h"
#include "tests/support/fake_clock.h"

namespace {

constexpr int kFrames = 10;

class TwoWindowApp : public CGameAppBase {
 public:
  int Initialize() override {
    graphics = std::make_unique<CDirectGraphics>();
    if (graphics->Init("game", 0, 640, 480, 103) != 1) return 0;
    CSTGDebugWindow::Services services;
    services.withView = true;
    debug = std::make_unique<CSTGDebugWindow>(std::move(services));
    return debug->GetView() != nullptr ? 1 : 0;
  }
  int Finalize() override {
    debug.reset();
    graphics.reset();
    return 1;
  }
  int MainLoop() override {
    ++frames;
    if (debug) debug->SetInfo(0, "fps", std::to_string(frames));  // the scene's rows change every frame
    if (onFrame) onFrame(frames);
    return frames < kFrames ? 1 : 0;
  }

  std::unique_ptr<CDirectGraphics> graphics;
  std::unique_ptr<CSTGDebugWindow> debug;
  int frames = 0;
  std::function<void(int)> onFrame;
};

uint32_t IdOf(platform::HWND window) { return SDL_GetWindowID(platform::GetSdlWindow(window)); }

void PushWindowEvent(uint32_t id, uint8_t event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = id;
  e.window.event = event;
  ASSERT_EQ(SDL_PushEvent(&e), 1);
}

void PushKey(uint32_t id, SDL_Keycode key) {
  for (const uint32_t type : {SDL_KEYDOWN, SDL_KEYUP}) {
    SDL_Event e{};
    e.type = type;
    e.key.windowID = id;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  }
}

class DebugRoutingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Drain();
    // An inactive program only sleeps: end it after a few sleeps so the test sees it.
    clock_.onSleep = [this](uint32_t ms) {
      if (ms == 10 && ++sleeps_ == 3) platform::PostQuitMessage(0);
    };
  }
  void TearDown() override { Drain(); }
  static void Drain() {
    platform::Msg m;
    while (platform::PeekMessage(m, true)) {
    }
  }
  testsupport::FakeClock clock_;
  int sleeps_ = 0;
};

TEST_F(DebugRoutingTest, EachWindowsEventsReachItAlone) {
  enum Target { kGame, kDebug };
  struct Case {
    const char* name;
    Target target;
    std::function<void(uint32_t id)> push;
    int frames;         // frames the program ran
    bool debugVisible;  // the debug window at the end
  };
  const Case cases[] = {
      {"debug close box", kDebug, [](uint32_t id) { PushWindowEvent(id, SDL_WINDOWEVENT_CLOSE); }, kFrames, false},
      {"debug Escape", kDebug, [](uint32_t id) { PushKey(id, SDLK_ESCAPE); }, kFrames, false},
      {"debug F12", kDebug, [](uint32_t id) { PushKey(id, SDLK_F12); }, kFrames, true},
      {"debug P", kDebug, [](uint32_t id) { PushKey(id, SDLK_p); }, kFrames, true},
      {"game F12", kGame, [](uint32_t id) { PushKey(id, SDLK_F12); }, 3, true},
      {"game close box", kGame, [](uint32_t id) { PushWindowEvent(id, SDL_WINDOWEVENT_CLOSE); }, 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TwoWindowApp app;
    ASSERT_EQ(app.Init(nullptr), 1);
    bool visible = false;
    bool debugAlive = false;
    app.onFrame = [&](int frame) {
      if (frame == 3) c.push(IdOf(c.target == kGame ? app.graphics->GetWindowHandle() : app.debug->GetView()->GetWindow()));
      visible = app.debug->IsVisible();
      debugAlive = platform::IsWindow(app.debug->GetView()->GetWindow());
    };
    EXPECT_EQ(app.Run(), 1);
    EXPECT_EQ(app.frames, c.frames);
    EXPECT_EQ(visible, c.debugVisible);
    EXPECT_TRUE(debugAlive) << "closing only hides it";
    Drain();
  }
}

TEST_F(DebugRoutingTest, FocusPassingBetweenTheWindowsKeepsTheProgramActive) {
  struct Case {
    const char* name;
    bool toDebugWindow;  // focus goes to the debug window, else to no window of the program
    int frames;
  };
  for (const Case& c : {Case{"to the debug window", true, kFrames}, Case{"away from the program", false, 3}}) {
    SCOPED_TRACE(c.name);
    TwoWindowApp app;
    ASSERT_EQ(app.Init(nullptr), 1);
    sleeps_ = 0;
    app.onFrame = [&](int frame) {
      const uint32_t game = IdOf(app.graphics->GetWindowHandle());
      if (frame == 2) PushWindowEvent(game, SDL_WINDOWEVENT_FOCUS_GAINED);
      if (frame == 3) {
        PushWindowEvent(game, SDL_WINDOWEVENT_FOCUS_LOST);
        if (c.toDebugWindow) PushWindowEvent(IdOf(app.debug->GetView()->GetWindow()), SDL_WINDOWEVENT_FOCUS_GAINED);
      }
    };
    EXPECT_EQ(app.Run(), 1);
    EXPECT_EQ(app.frames, c.frames);
    EXPECT_EQ(sleeps_ > 0, !c.toDebugWindow);
    Drain();
  }
}

TEST_F(DebugRoutingTest, ADestroyedWindowsLateEventsReachNobody) {
  TwoWindowApp app;
  ASSERT_EQ(app.Init(nullptr), 1);
  app.onFrame = [&](int frame) {
    if (frame == 3) {
      const uint32_t gone = IdOf(app.debug->GetView()->GetWindow());
      app.debug.reset();
      PushKey(gone, SDLK_F12);
      PushWindowEvent(gone, SDL_WINDOWEVENT_CLOSE);
    }
  };
  EXPECT_EQ(app.Run(), 1);
  EXPECT_EQ(app.frames, kFrames) << "the late F12 did not close the game window";
}

TEST_F(DebugRoutingTest, TheRunLoopPaintsTheShownWindowBetweenFramesAndNeverTheHiddenOne) {
  TwoWindowApp app;
  ASSERT_EQ(app.Init(nullptr), 1);
  SDL_GLContext game = nullptr;
  int paintsWhenHidden = -1;
  int paintsAtEnd = -1;
  app.onFrame = [&](int frame) {
    // Each frame starts with the game's context current, whatever the paints between frames did.
    if (frame == 1) game = SDL_GL_GetCurrentContext();
    EXPECT_EQ(SDL_GL_GetCurrentContext(), game) << frame;
    clock_.now += 67;  // one content paint due per frame
    const int paints = app.debug->GetView()->GetPaintCount();
    if (frame == 5) {
      app.debug->Hide();
      paintsWhenHidden = paints;
    }
    if (frame == kFrames) paintsAtEnd = paints;
  };
  EXPECT_EQ(app.Run(), 1);
  ASSERT_NE(game, nullptr);
  EXPECT_GE(paintsWhenHidden, 4);
  EXPECT_EQ(paintsAtEnd, paintsWhenHidden);
}

}  // namespace
