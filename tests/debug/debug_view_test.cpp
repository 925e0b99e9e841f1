// The debug window's view in a second window (SDL offscreen video): what a paint draws, when paints
// happen, and how the window's own events reach it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/codepage.h"
#include "platform/report/report_view.h"
#include "platform/sdl_window.h"
#include "stg/debug/debug_window.h"
#include "tests/support/fake_clock.h"
#include "tests/support/headless_graphics.h"

namespace {

constexpr uint32_t kBackground = 0xFFF0F0F0;
constexpr uint32_t kText = 0xFF000000;

class DebugViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CSTGDebugWindow::Services services;
    services.programDirectory = "C:\\Game\\";
    services.textureSize = [](const std::string&, int32_t* w, int32_t* h) {
      *w = 640;
      *h = 480;
      return true;
    };
    services.withView = true;
    window_ = std::make_unique<CSTGDebugWindow>(std::move(services));
    ASSERT_NE(window_->GetView(), nullptr) << "no second window could be made";
    view_ = window_->GetView();
  }
  void Drain() {
    platform::Msg msg;
    while (platform::PeekMessage(msg, true)) platform::DispatchMessage(msg);
  }
  uint32_t Sdlid() const { return SDL_GetWindowID(platform::GetSdlWindow(view_->GetWindow())); }
  // Pixels of a colour inside a rectangle of the last picture.
  int Count(uint32_t colour, int left, int top, int right, int bottom) const {
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x)
        if (view_->GetPicture()[static_cast<size_t>(y) * view_->GetPictureWidth() + x] == colour) ++n;
    return n;
  }

  std::unique_ptr<CSTGDebugWindow> window_;
  platform::ReportView* view_ = nullptr;
};

TEST_F(DebugViewTest, TheWindowHasItsCaptionAndSizeAndAPaintDrawsTabsAndText) {
  EXPECT_EQ(platform::GetWindowText(view_->GetWindow()), platform::Utf8ToSystem("Sorvaneデバッグ用ウィンドウ"));
  int width = 0, height = 0;
  platform::GetClientSize(view_->GetWindow(), width, height);
  EXPECT_EQ(width, 200);
  EXPECT_EQ(height, 400);

  view_->Paint(0);
  ASSERT_EQ(view_->GetPictureWidth(), 200);
  ASSERT_EQ(view_->GetPictureHeight(), 400);
  const platform::ReportAreas areas = window_->GetAreas();
  const platform::ReportRect& page = areas.page;
  // The tab strip's titles in black; an empty log page has no text.
  EXPECT_GT(Count(kText, areas.tabArea.left, areas.tabArea.top, areas.tabArea.right, areas.tabArea.top + 18), 20);
  EXPECT_EQ(Count(kText, page.left + 2, page.top + 2, page.right - 2, page.bottom - 2), 0);
  EXPECT_EQ(Count(kBackground, 0, 0, 200, 2), 400);

  window_->AddLog("Texture[img\\a.png]");
  view_->Paint(100);
  EXPECT_GT(Count(kText, page.left + 2, page.top + 2, page.right - 2, page.bottom - 2), 30);

  // A table: its header and a row's text, on the texture page.
  window_->AddResource(0, "img\\b.png");
  window_->ShowPage(CSTGDebugWindow::kTexturePage);
  view_->Paint(200);
  const int header = Count(kText, page.left + 2, page.top + 1, page.right - 2, page.top + 15);
  const int row = Count(kText, page.left + 2, page.top + 17, page.right - 2, page.top + 31);
  EXPECT_GT(header, 20);
  EXPECT_GT(row, 20);
}

TEST_F(DebugViewTest, OnlyAShownWindowIsPaintedAndChangesPaintAtMostFifteenTimesASecond) {
  testsupport::FakeClock clock;
  platform::PaintReportViews();
  EXPECT_EQ(view_->GetPaintCount(), 1);  // the first paint is due at once
  window_->Hide();
  for (int frame = 0; frame < 30; ++frame) {
    clock.now += 17;
    window_->SetInfo(0, "fps", std::to_string(frame));
    platform::PaintReportViews();
  }
  EXPECT_EQ(view_->GetPaintCount(), 1);
  window_->Show();
  Drain();  // the show's own events
  const int before = view_->GetPaintCount();
  for (int frame = 0; frame < 60; ++frame) {
    clock.now += frame % 3 == 0 ? 17 : 16;  // 60 frames a second
    window_->SetInfo(0, "fps", std::to_string(frame));
    platform::PaintReportViews();
  }
  const int paints = view_->GetPaintCount() - before;
  EXPECT_GE(paints, 12);
  EXPECT_LE(paints, 16);  // the show's own paint, then at most 15 for the changes
  // Unchanged content paints nothing more.
  const int settled = view_->GetPaintCount();
  for (int frame = 0; frame < 30; ++frame) {
    clock.now += 16;
    platform::PaintReportViews();
  }
  EXPECT_EQ(view_->GetPaintCount(), settled);
}

TEST_F(DebugViewTest, TheWindowsOwnEventsHideItAndChooseATab) {
  const platform::HWND hwnd = view_->GetWindow();
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  close.window.windowID = Sdlid();
  ASSERT_EQ(SDL_PushEvent(&close), 1);
  Drain();
  EXPECT_FALSE(window_->IsVisible());
  EXPECT_FALSE(view_->IsShown());
  EXPECT_TRUE(platform::IsWindow(hwnd));  // hidden, not destroyed

  window_->Show();
  SDL_Event escape{};
  escape.type = SDL_KEYDOWN;
  escape.key.windowID = Sdlid();
  escape.key.keysym.sym = SDLK_ESCAPE;
  escape.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
  ASSERT_EQ(SDL_PushEvent(&escape), 1);
  Drain();
  EXPECT_FALSE(window_->IsVisible());

  window_->Show();
  view_->Paint(0);
  SDL_Event click{};
  click.type = SDL_MOUSEBUTTONDOWN;
  click.button.windowID = Sdlid();
  click.button.button = SDL_BUTTON_LEFT;
  click.button.x = 60;  // over the second tab, "Info"
  click.button.y = 12;
  ASSERT_EQ(view_->TabAt(click.button.x, click.button.y), 1);
  ASSERT_EQ(SDL_PushEvent(&click), 1);
  Drain();
  EXPECT_EQ(window_->GetShownPage(), CSTGDebugWindow::kInfoPage);
  EXPECT_TRUE(window_->IsVisible());
}

TEST_F(DebugViewTest, TheGamesContextStaysCurrentAndTheWindowGoesWithTheModel) {
  std::unique_ptr<CDirectGraphics> graphics = testsupport::MakeHeadlessGraphics();
  ASSERT_NE(graphics, nullptr);
  SDL_GLContext context = SDL_GL_GetCurrentContext();
  SDL_Window* current = SDL_GL_GetCurrentWindow();
  ASSERT_NE(context, nullptr);
  window_->AddLog("line");
  view_->Paint(0);
  EXPECT_EQ(SDL_GL_GetCurrentContext(), context);
  EXPECT_EQ(SDL_GL_GetCurrentWindow(), current);

  const platform::HWND hwnd = view_->GetWindow();
  const uint32_t id = Sdlid();
  window_.reset();
  EXPECT_FALSE(platform::IsWindow(hwnd));
  // A late event of the gone window reaches no window.
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.windowID = id;
  key.key.keysym.sym = SDLK_F12;
  ASSERT_EQ(SDL_PushEvent(&key), 1);
  platform::Msg msg;
  bool any = false;
  while (platform::PeekMessage(msg, true)) any = any || msg.message == platform::WM_KEYDOWN;
  EXPECT_FALSE(any);
}

}  // namespace
