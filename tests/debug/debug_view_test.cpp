// The debug window's view in a second window beside the game's (SDL offscreen video): what a paint
// draws, read back before the swap; when paints happen; the font atlas; and that the game's window and
// GL context stay current, so the game's next frame lands in its own window.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/graphics/direct_graphics.h"
#include "platform/codepage.h"
#include "platform/gl/graphics_device.h"
#include "platform/report/report_view.h"
#include "platform/sdl_window.h"
#include "stg/debug/debug_window.h"
#include "tests/support/fake_clock.h"

namespace {

using platform::ReportRect;

// Fixture with a real game window and a debug window with a view, made in that order. Tests change
// the model through window_, paint through view_ and measure the captured picture, then call
// ExpectGameCurrent to check that the view has given the GL state back.
class DebugViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    graphics_ = std::make_unique<CDirectGraphics>();
    ASSERT_EQ(graphics_->Init("game", 0, 640, 480, 103), 1);
    // Noted before the debug window exists, so a creation that leaves its own context or window
    // current shows up in ExpectGameCurrent.
    gameContext_ = SDL_GL_GetCurrentContext();
    gameWindow_ = SDL_GL_GetCurrentWindow();
    ASSERT_NE(gameContext_, nullptr);
    ASSERT_EQ(gameWindow_, platform::GetSdlWindow(graphics_->GetWindowHandle()));
    CSTGDebugWindow::Services services;
    services.programDirectory = "C:\\Game\\";
    // Each name counts as a loaded 640 by 480 texture, so AddResource in the texture page gets a
    // row whatever path a test uses.
    services.textureSize = [](const std::string&, int32_t* w, int32_t* h) {
      *w = 640;
      *h = 480;
      return true;
    };
    services.withView = true;
    window_ = std::make_unique<CSTGDebugWindow>(std::move(services));
    view_ = window_->GetView();
    ASSERT_NE(view_, nullptr) << "no second window could be made";
    Drain();
  }
  // The debug window goes while the game's window still exists, and view_ must not be used after
  // the first reset. The last Drain takes messages left by both, so the next test starts with an
  // empty queue.
  void TearDown() override {
    window_.reset();
    graphics_.reset();
    Drain();
  }
  static void Drain() {
    platform::Msg msg;
    while (platform::PeekMessage(msg, true)) platform::DispatchMessage(msg);
  }
  void ExpectGameCurrent(const char* after) const {
    EXPECT_EQ(SDL_GL_GetCurrentContext(), gameContext_) << after;
    EXPECT_EQ(SDL_GL_GetCurrentWindow(), gameWindow_) << after;
  }
  // Pixels inside a rectangle of the last picture that differ from its top-left pixel (the window's
  // background), and those dark enough to be text.
  int Differing(const ReportRect& r) const { return Count(r, [&](uint32_t p) { return p != Picture(0, 0); }); }
  // A pixel is dark when its three channels add up to less than 288, an average below 0x60:
  // 0x404040 gives 192 and counts, 0x808080 gives 384 and does not.
  int Dark(const ReportRect& r) const {
    return Count(r, [](uint32_t p) { return ((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) < 3 * 0x60; });
  }
  // Rows lie one after another from the top, so the index is y * width + x. There is no bounds
  // check: a captured paint must have come first and the point must lie inside it.
  uint32_t Picture(int x, int y) const {
    return view_->GetPicture()[static_cast<size_t>(y) * static_cast<size_t>(view_->GetPictureWidth()) +
                               static_cast<size_t>(x)];
  }
  // Right and bottom are excluded, so a rectangle with no width or height counts 0.
  template <typename F>
  int Count(const ReportRect& r, F match) const {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += match(Picture(x, y)) ? 1 : 0;
    return n;
  }

  std::unique_ptr<CDirectGraphics> graphics_;
  SDL_GLContext gameContext_ = nullptr;
  SDL_Window* gameWindow_ = nullptr;
  std::unique_ptr<CSTGDebugWindow> window_;
  // Borrowed from window_, and valid only as long as that lives.
  platform::ReportView* view_ = nullptr;
};

TEST_F(DebugViewTest, TheWindowHasItsCaptionPlaceAndSizeAndAPaintDrawsTabsAndText) {
  const platform::HWND hwnd = view_->GetWindow();
  EXPECT_EQ(platform::GetWindowText(hwnd), platform::Utf8ToSystem("Sorvaneデバッグ用ウィンドウ"));
  int width = 0, height = 0;
  platform::GetClientSize(hwnd, width, height);
  EXPECT_EQ(width, 200);
  EXPECT_EQ(height, 400);
  SDL_Window* sdl = platform::GetSdlWindow(hwnd);
  int x = 0, y = 0;
  SDL_GetWindowPosition(sdl, &x, &y);
  EXPECT_EQ(x, 16);
  EXPECT_EQ(y, 16);
  EXPECT_NE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_RESIZABLE, 0u);
  EXPECT_TRUE(view_->IsShown());
  ExpectGameCurrent("creation");

  // Has to precede the paint, since the picture measured below is the one that paint leaves
  // behind.
  view_->SetCapturing(true);
  view_->Paint(0);
  ASSERT_EQ(view_->GetPictureWidth(), 200);
  ASSERT_EQ(view_->GetPictureHeight(), 400);
  const platform::ReportAreas areas = window_->GetReport().GetAreas();
  const ReportRect strip{areas.tabArea.left, areas.tabArea.top, areas.tabArea.right,
                         areas.tabArea.top + view_->GetTabStripHeight()};
  // The first text row of the log, clear of its frame and scroll bar.
  const ReportRect row{areas.page.left + 4, areas.page.top + 3, areas.page.right - 20, areas.page.top + 15};
  EXPECT_GT(Differing(strip), 200);
  EXPECT_GT(Dark(strip), 30) << "the tab titles";
  // The same rectangle is measured before and after AddLog, so the dark pixels found later can
  // only come from the new line.
  EXPECT_EQ(Dark(row), 0) << "an empty log";

  window_->AddLog("Texture[img\\a.png]");
  view_->Paint(100);
  EXPECT_GT(Dark(row), 30);

  // A table: its header and its first row, on the texture page.
  window_->AddResource(0, "img\\b.png");
  // The log page is the one shown at first; without this the rectangles below would be measured on
  // the log.
  window_->ShowPage(CSTGDebugWindow::kTexturePage);
  view_->Paint(200);
  // The table's line height is taken from the tab strip. With a strip of 18 it is 16, so the
  // header is measured from 2 to 16 below the page's top and the first row from 18 to 32.
  const int line = view_->GetTabStripHeight() - 2;
  const ReportRect header{areas.page.left + 4, areas.page.top + 2, areas.page.right - 20, areas.page.top + line};
  const ReportRect first{areas.page.left + 4, areas.page.top + line + 2, areas.page.right - 20,
                         areas.page.top + 2 * line};
  EXPECT_GT(Dark(header), 30) << "Path, Width";
  EXPECT_GT(Dark(first), 30) << "img\\b.png, 640";
  ExpectGameCurrent("paint");
}

TEST_F(DebugViewTest, OnlyAShownWindowIsPaintedAndChangesPaintAtMostFifteenTimesASecond) {
  testsupport::FakeClock clock;
  platform::RunIdleHandlers();
  EXPECT_EQ(view_->GetPaintCount(), 1);  // the first paint is due at once
  window_->Hide();
  EXPECT_NE(SDL_GetWindowFlags(platform::GetSdlWindow(view_->GetWindow())) & SDL_WINDOW_HIDDEN, 0u);
  // 510 ms of changing rows, long enough for several paints if the window were shown.
  for (int frame = 0; frame < 30; ++frame) {
    clock.now += 17;
    window_->SetInfo(0, "fps", std::to_string(frame));
    platform::RunIdleHandlers();
  }
  EXPECT_EQ(view_->GetPaintCount(), 1);

  window_->Show();
  // These 170 ms let the paints caused by showing finish before the count is taken, so they don't
  // add to the measured second.
  for (int turn = 0; turn < 10; ++turn) {  // the show's own paints
    clock.now += 17;
    Drain();
    platform::RunIdleHandlers();
  }
  const int before = view_->GetPaintCount();
  EXPECT_GT(before, 1);
  for (int frame = 0; frame < 60; ++frame) {
    // Steps of 17, 16 and 16 ms make 980 ms in 60 frames. Four frames last 65 or 66 ms, just short
    // of a fifteenth of a second, so a painter that waits out the whole interval paints on every
    // fifth frame: 60 / 5 = 12, the lower bound below.
    clock.now += frame % 3 == 0 ? 17 : 16;  // 60 frames a second
    window_->SetInfo(0, "fps", std::to_string(frame));
    platform::RunIdleHandlers();
  }
  const int paints = view_->GetPaintCount() - before;
  EXPECT_GE(paints, 12);
  EXPECT_LE(paints, 15);
  // Unchanged content paints nothing more.
  const int settled = view_->GetPaintCount();
  for (int frame = 0; frame < 30; ++frame) {
    clock.now += 16;
    platform::RunIdleHandlers();
  }
  EXPECT_EQ(view_->GetPaintCount(), settled);
  ExpectGameCurrent("paints");
}

TEST_F(DebugViewTest, ANewCharacterIsInTheAtlasFromTheNextPaint) {
  ASSERT_FALSE(view_->UsesBuiltInFont()) << "no CJK font installed";
  view_->Paint(0);
  // The window's own texts are there from the start.
  for (const char32_t c : {U'读', U'取', U'子', U'弹', U'数', U'现', U'デ', U'A'}) {
    EXPECT_TRUE(view_->HasGlyph(c)) << static_cast<uint32_t>(c);
  }
  struct Case {
    const char* utf8;
    char32_t c;
  };
  // None of the checked characters may belong to the window's own texts, or the first HasGlyph
  // check would fail. The two-character texts check one first and one last character.
  const Case cases[] = {{"鬱", U'鬱'}, {"黴菌", U'黴'}, {"躑躅", U'躅'}};
  uint32_t now = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_FALSE(view_->HasGlyph(c.c));
    window_->SetInfo(2, "key", platform::Utf8ToSystem(c.utf8));
    EXPECT_FALSE(view_->HasGlyph(c.c)) << "the atlas is built only before a paint";
    view_->Paint(now += 100);
    EXPECT_TRUE(view_->HasGlyph(c.c));
    ExpectGameCurrent("atlas rebuild");
  }
  // The later cases overwrote the same cell, so this character is no longer shown anywhere and its
  // glyph is there only because nothing is taken out.
  EXPECT_TRUE(view_->HasGlyph(U'鬱')) << "the set only grows";
}

TEST_F(DebugViewTest, TheGamesNextFrameLandsInTheGameWindowAfterAPaint) {
  window_->AddLog(platform::Utf8ToSystem("读取了Texture[img\\鬱.png]"));
  view_->Paint(0);
  ExpectGameCurrent("paint");
  // Two colours, so the second turn cannot pass on pixels left from the first.
  for (const platform::D3DCOLOR colour : {0xFF2040C0u, 0xFFC04020u}) {
    graphics_->SetViewport(0, 0, 640, 480);
    graphics_->BeginScene();
    graphics_->GetDevice()->Clear(0, nullptr, platform::D3DCLEAR_TARGET, colour, 1.0f);
    graphics_->EndScene();
    std::vector<uint32_t> shown;
    ASSERT_TRUE(graphics_->GetDevice()->ReadWindowPixels(0, 0, 640, 480, &shown));
    EXPECT_EQ(shown[0], colour);
    // The first pixel, the centre and the last one (index 307,199 of 307,200) show that the clear
    // reached the whole window and not just an area the size of the debug window.
    EXPECT_EQ(shown[240 * 640 + 320], colour);
    EXPECT_EQ(shown[479 * 640 + 639], colour);
    // Puts a paint between the two game frames, so the second turn also starts right after one.
    view_->Paint(1000);
  }
}

}  // namespace
