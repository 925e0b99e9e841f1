// SDL events become the window messages the engine handles; the queue, quit and observers.
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/codepage.h"
#include "platform/sdl_window.h"
#include "platform/window.h"

using namespace platform;

namespace {

// Holds what the window procedure was called with. Messages sent straight to the window, such as
// WM_GETMINMAXINFO, show up here and not in the list Messages() returns.
std::vector<Msg> g_seen;
MinMaxInfo g_answer{};
bool g_answerMinMax = false;

// With the switch on, WM_GETMINMAXINFO gets the two maximum sizes and 0, and the default procedure
// is not asked. All else is recorded and passed on to it.
LRESULT RecordingProcedure(HWND window, uint32_t message, WPARAM wparam, LPARAM lparam) {
  g_seen.push_back(Msg{window, message, wparam, lparam});
  if (message == WM_GETMINMAXINFO && g_answerMinMax) {
    auto* info = reinterpret_cast<MinMaxInfo*>(lparam);
    info->maxSizeX = g_answer.maxSizeX;
    info->maxSizeY = g_answer.maxSizeY;
    return 0;
  }
  return DefWindowProc(window, message, wparam, lparam);
}

class WindowEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = CreateWindow("events", 640, 480, WS_WINDOWED, &RecordingProcedure, nullptr);
    ASSERT_NE(window_, nullptr);
    ASSERT_NE(GetSdlWindow(window_), nullptr);
    // Queue first, log second: translating leftover events can itself send messages to the
    // procedure, and those must be cleared too.
    Drain();
    g_seen.clear();
    g_answerMinMax = false;
  }
  void TearDown() override {
    DestroyWindow(window_);
    Drain();
  }
  static void Drain() {
    Msg m;
    while (PeekMessage(m, true)) {
    }
  }
  uint32_t Id() const { return SDL_GetWindowID(GetSdlWindow(window_)); }
  // A failed ASSERT returns from this helper only, not from the test that called it. The scancode
  // is derived from the key, and the state from the event type, so the event agrees with itself as
  // a real one would.
  void PushKey(uint32_t type, SDL_Keycode key, uint16_t mod = 0, uint8_t repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.windowID = Id();
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    e.key.keysym.mod = mod;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  }
  void PushWindowEvent(uint8_t event, int data1 = 0, int data2 = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = Id();
    e.window.event = event;
    e.window.data1 = data1;
    e.window.data2 = data2;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  }
  // Every message now queued, in order (translated and dispatched like the run loop does).
  std::vector<Msg> Messages() {
    std::vector<Msg> out;
    Msg m;
    while (PeekMessage(m, true)) {
      out.push_back(m);
      // In Win32 this call posts a character message behind the key message, so it belongs inside
      // the loop, where the next PeekMessage can collect the result. DispatchMessage is not
      // called, so collected messages do not reach the window procedure.
      TranslateMessage(m);
    }
    return out;
  }
  HWND window_ = nullptr;
};

TEST_F(WindowEventsTest, KeysBecomeKeyDownWithTheVirtualKeyCode) {
  struct Case {
    SDL_Keycode key;
    uint32_t vk;
  };
  // Letters map to the upper-case code, so SDLK_p gives 'P'; a keypad digit is counted up from
  // VK_NUMPAD0; the left shift key loses its side and becomes VK_SHIFT.
  const Case cases[] = {{SDLK_p, 'P'},         {SDLK_F12, VK_F12},      {SDLK_RETURN, VK_RETURN},
                        {SDLK_ESCAPE, VK_ESCAPE}, {SDLK_LEFT, VK_LEFT},  {SDLK_DOWN, VK_DOWN},
                        {SDLK_5, '5'},          {SDLK_KP_3, VK_NUMPAD0 + 3}, {SDLK_HOME, VK_HOME},
                        {SDLK_PAGEUP, VK_PRIOR}, {SDLK_SPACE, VK_SPACE}, {SDLK_LSHIFT, VK_SHIFT}};
  for (const Case& c : cases) {
    PushKey(SDL_KEYDOWN, c.key);
    Msg m;
    ASSERT_TRUE(PeekMessage(m, true)) << c.key;
    EXPECT_EQ(m.window, window_);
    EXPECT_EQ(m.message, WM_KEYDOWN) << c.key;
    EXPECT_EQ(m.wparam, c.vk) << c.key;
    EXPECT_EQ(m.lparam & kKeyAltDown, 0);
    Drain();
  }
}

TEST_F(WindowEventsTest, AutoRepeatIsIgnoredSoOneShotKeysFireOncePerPress) {
  PushKey(SDL_KEYDOWN, SDLK_p);
  PushKey(SDL_KEYDOWN, SDLK_p, 0, 1);
  PushKey(SDL_KEYDOWN, SDLK_p, 0, 1);
  PushKey(SDL_KEYUP, SDLK_p);
  PushKey(SDL_KEYDOWN, SDLK_p);
  int downs = 0;
  // Each comparison adds 0 or 1. The five events are press, repeat, repeat, release, press, which
  // give 1 + 0 + 0 + 0 + 1 = 2.
  for (const Msg& m : Messages()) downs += m.message == WM_KEYDOWN && m.wparam == 'P';
  EXPECT_EQ(downs, 2);
}

TEST_F(WindowEventsTest, AltEnterBecomesSystemCharacter13) {
  PushKey(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT);
  std::vector<Msg> got = Messages();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].message, WM_SYSKEYDOWN);  // not WM_KEYDOWN: the key handler must not see it
  EXPECT_EQ(got[0].wparam, VK_RETURN);
  EXPECT_NE(got[0].lparam & kKeyAltDown, 0);
  EXPECT_EQ(got[1].message, WM_SYSCHAR);
  EXPECT_EQ(got[1].wparam, 13u);
  EXPECT_EQ(got[1].window, window_);
}

TEST_F(WindowEventsTest, WindowEventsBecomeTheirMessages) {
  PushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
  PushWindowEvent(SDL_WINDOWEVENT_EXPOSED);  // paints are merged while one is waiting
  PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
  std::vector<Msg> got = Messages();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].message, WM_PAINT);
  EXPECT_EQ(got[1].message, WM_CLOSE);
  EXPECT_EQ(got[1].window, window_);
}

// The window counts as active from its creation, so a gained focus adds nothing until focus has
// been lost. wparam tells the direction: 0 for leaving, 1 for coming back.
TEST_F(WindowEventsTest, ActivationFollowsFocusOfTheProgramAsAWhole) {
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);  // already active: nothing to say
  EXPECT_TRUE(Messages().empty());
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  std::vector<Msg> got = Messages();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].message, WM_ACTIVATEAPP);
  EXPECT_EQ(got[0].wparam, 0u);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  got = Messages();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].message, WM_ACTIVATEAPP);
  EXPECT_EQ(got[0].wparam, 1u);
}

TEST_F(WindowEventsTest, MaximisingTakesTheSizeTheWindowAnswersAndTogglesBack) {
  int display = SDL_GetWindowDisplayIndex(GetSdlWindow(window_));
  SDL_Rect area{};
  ASSERT_EQ(SDL_GetDisplayUsableBounds(display, &area), 0);
  ASSERT_GE(area.w, 640);
  ASSERT_GE(area.h, 480);
  // The default answer keeps the creation shape (4:3) in the work area.
  PushWindowEvent(SDL_WINDOWEVENT_MAXIMIZED);
  Messages();
  int w = 0, h = 0;
  GetClientSize(window_, w, h);
  // Comparing products keeps the 4:3 test in whole numbers: 640 * 3 and 480 * 4 are both 1920. The
  // next check asks that the size also reaches the work area in at least one direction.
  EXPECT_EQ(w * 3, h * 4);
  EXPECT_TRUE(w == area.w || h == area.h);
  ASSERT_FALSE(g_seen.empty());
  EXPECT_EQ(g_seen.front().message, WM_GETMINMAXINFO);
  PushWindowEvent(SDL_WINDOWEVENT_MAXIMIZED);  // the second request restores the normal size
  Messages();
  GetClientSize(window_, w, h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);

  g_answerMinMax = true;
  // 400 by 300 is smaller than the normal size, so it can come neither from the default answer nor
  // from leaving the window as it was.
  g_answer.maxSizeX = 400;
  g_answer.maxSizeY = 300;
  PushWindowEvent(SDL_WINDOWEVENT_MAXIMIZED);
  Messages();
  GetClientSize(window_, w, h);
  EXPECT_EQ(w, 400);
  EXPECT_EQ(h, 300);
}

TEST_F(WindowEventsTest, ObserversSeeEveryEventBeforeItIsTranslated) {
  struct Seen {
    int keys = 0;
    size_t queuedAtKey = 0;
  } seen;
  auto observer = [](const void* event, void* context) {
    auto* e = static_cast<const SDL_Event*>(event);
    if (e->type == SDL_KEYDOWN) ++static_cast<Seen*>(context)->keys;
  };
  AddEventObserver(observer, &seen);
  PushKey(SDL_KEYDOWN, SDLK_x);
  PushKey(SDL_KEYDOWN, SDLK_x, 0, 1);  // dropped as a message, still observed
  Messages();
  // Removal names the same function and context pair as the registration. `seen` is a local, so it
  // has to be withdrawn before the test ends. The press after this is not counted: one press and
  // one repeat make 2.
  RemoveEventObserver(observer, &seen);
  PushKey(SDL_KEYDOWN, SDLK_x);
  Messages();
  EXPECT_EQ(seen.keys, 2);
}

TEST_F(WindowEventsTest, QuitComesAfterEverythingQueuedAndEndsGetMessage) {
  PostMessage(window_, WM_PAINT, 0, 0);
  PostQuitMessage(3);
  PostMessage(window_, WM_CLOSE, 0, 0);
  Msg m;
  ASSERT_TRUE(PeekMessage(m, false));
  EXPECT_EQ(m.message, WM_PAINT);
  EXPECT_TRUE(GetMessage(m));  // the peeked message is still there
  EXPECT_EQ(m.message, WM_PAINT);
  EXPECT_TRUE(GetMessage(m));
  EXPECT_EQ(m.message, WM_CLOSE);
  // WM_QUIT makes GetMessage answer false but still fills in the message, whose wparam carries the
  // exit code 3. It is delivered once: the queue is empty afterwards.
  EXPECT_FALSE(GetMessage(m));
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wparam, 3u);
  EXPECT_FALSE(PeekMessage(m, true));
}

TEST_F(WindowEventsTest, DestroyingAWindowDropsItsQueuedMessages) {
  HWND other = CreateWindow("other", 64, 48, WS_HIDDEN, &RecordingProcedure, nullptr);
  ASSERT_NE(other, nullptr);
  PostMessage(other, WM_PAINT, 0, 0);
  PostMessage(window_, WM_PAINT, 0, 0);
  g_seen.clear();
  // WM_DESTROY is sent directly and so lands in g_seen, while the paint queued for this window is
  // thrown away and the other window's stays.
  DestroyWindow(other);
  ASSERT_EQ(g_seen.size(), 1u);
  EXPECT_EQ(g_seen[0].message, WM_DESTROY);
  std::vector<Msg> got = Messages();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].window, window_);
  EXPECT_EQ(DispatchMessage(Msg{other, WM_PAINT, 0, 0}), 0);
}

TEST_F(WindowEventsTest, InputForAnUnknownWindowIsDropped) {
  HWND closed = CreateWindow("closing", 64, 48, WS_WINDOWED, &RecordingProcedure, nullptr);
  ASSERT_NE(closed, nullptr);
  const uint32_t closedId = SDL_GetWindowID(GetSdlWindow(closed));
  DestroyWindow(closed);
  // Whatever closing the window queued must be gone, or the emptiness checked below would not be
  // about the five input events.
  Drain();
  // 0 is what SDL puts in an input event that belongs to no window.
  for (const uint32_t id : {closedId, 0u}) {
    SCOPED_TRACE(id);
    SDL_Event events[5] = {};
    events[0].type = SDL_KEYDOWN;
    events[1].type = SDL_KEYUP;
    for (int i = 0; i < 2; ++i) {
      events[i].key.windowID = id;
      events[i].key.keysym.sym = SDLK_F12;
      events[i].key.keysym.scancode = SDL_SCANCODE_F12;
    }
    events[2].type = SDL_MOUSEMOTION;
    events[2].motion.windowID = id;
    events[3].type = SDL_MOUSEBUTTONDOWN;
    events[3].button.windowID = id;
    events[3].button.button = SDL_BUTTON_LEFT;
    events[4].type = SDL_MOUSEBUTTONUP;
    events[4].button.windowID = id;
    events[4].button.button = SDL_BUTTON_LEFT;
    for (SDL_Event& e : events) ASSERT_EQ(SDL_PushEvent(&e), 1);
    EXPECT_TRUE(Messages().empty());
  }
  // The live window's own keys still arrive.
  PushKey(SDL_KEYUP, SDLK_F12);
  std::vector<Msg> got = Messages();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].window, window_);
  EXPECT_EQ(got[0].message, WM_KEYUP);
}

TEST_F(WindowEventsTest, AWindowIsPlacedWhereAskedAndAHiddenOneIsResizableWhenAsked) {
  SDL_Rect desktop{};
  ASSERT_EQ(SDL_GetDisplayBounds(0, &desktop), 0);
  struct Case {
    unsigned style;
    WindowPosition position;
    int x, y;  // where the client area's corner is
    bool resizable;
  };
  // WS_WINDOWED is resizable by itself; a hidden window needs WS_RESIZABLE. An unset position
  // means centred: on a 1024 by 768 desktop at the origin, a 200 by 400 window starts at (1024 -
  // 200) / 2 = 412 and (768 - 400) / 2 = 184.
  const Case cases[] = {
      {WS_HIDDEN | WS_RESIZABLE, WindowPosition::At(16, 16), 16, 16, true},
      {WS_HIDDEN, WindowPosition::At(40, 8), 40, 8, false},
      {WS_WINDOWED, WindowPosition::At(0, 30), 0, 30, true},
      {WS_HIDDEN, WindowPosition{}, desktop.x + (desktop.w - 200) / 2, desktop.y + (desktop.h - 400) / 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x * 1000 + c.y);
    HWND window = CreateWindow("placed", 200, 400, c.style, &RecordingProcedure, nullptr, c.position);
    ASSERT_NE(window, nullptr);
    SDL_Window* sdl = GetSdlWindow(window);
    int x = -1, y = -1;
    SDL_GetWindowPosition(sdl, &x, &y);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
    EXPECT_EQ((SDL_GetWindowFlags(sdl) & SDL_WINDOW_RESIZABLE) != 0, c.resizable);
    int width = 0, height = 0;
    GetClientSize(window, width, height);
    EXPECT_EQ(width, 200);
    EXPECT_EQ(height, 400);
    DestroyWindow(window);
  }
  Drain();
}

TEST_F(WindowEventsTest, TitleIsSystemCodePageBytesShownAsUtf8) {
  // ～ lies outside ASCII, so it has to pass through a real conversion both ways: GetWindowText
  // gives back the code page bytes, SDL the UTF-8 text.
  const std::string title = Utf8ToSystem("Sorvane～v1.00a～");
  ASSERT_TRUE(SetWindowText(window_, title));
  EXPECT_EQ(GetWindowText(window_), title);
  EXPECT_STREQ(SDL_GetWindowTitle(GetSdlWindow(window_)), "Sorvane～v1.00a～");
}

TEST_F(WindowEventsTest, OffscreenIsHeadless) { EXPECT_TRUE(IsHeadless()); }

}  // namespace
