// The graphics object's own window on SDL's offscreen display: the picture as the window shows it
// after a present, and the program-wide keys Alt+Enter and P delivered through the message loop.
// SDL is used directly only to play the user's part: resizing the window, pressing keys, looking at
// the cursor.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "framework/app/game_app_base.h"
#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/texture_manager.h"
#include "platform/program_directory.h"
#include "platform/sdl_window.h"
#include "platform/window.h"
#include "tests/graphics/device_fixture.h"
#include "tests/support/temp_dir.h"

namespace sorvane_test {
namespace {

using namespace platform;

constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kBlack = 0xFF000000;

SDL_Window* SdlWindowOf(CDirectGraphics& graphics) { return GetSdlWindow(graphics.GetWindowHandle()); }

// One frame whose picture is red on the left half, green on the right and blue along the top 48 rows.
void PresentTestPicture(CDirectGraphics& graphics) {
  GraphicsDevice* d = graphics.GetDevice();
  graphics.SetViewport(0, 0, 640, 480);
  graphics.BeginScene();
  const D3DRECT left{0, 0, 320, 480}, right{320, 0, 640, 480}, top{0, 0, 640, 48};
  d->Clear(1, &left, D3DCLEAR_TARGET, kRed, 1.0f);
  d->Clear(1, &right, D3DCLEAR_TARGET, kGreen, 1.0f);
  d->Clear(1, &top, D3DCLEAR_TARGET, kBlue, 1.0f);
  graphics.EndScene();
}

uint32_t WindowPixel(const std::vector<uint32_t>& pixels, int width, int x, int y) {
  return pixels[static_cast<size_t>(y) * width + x];
}

// A key as SDL reports it to the window, then the message loop run until that key's messages are
// handled (later window events are left queued).
void PressKey(CDirectGraphics& graphics, SDL_Keycode key, SDL_Keymod mod, bool repeat) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.windowID = SDL_GetWindowID(SdlWindowOf(graphics));
  e.key.state = SDL_PRESSED;
  e.key.repeat = repeat ? 1 : 0;
  e.key.keysym.sym = key;
  e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
  e.key.keysym.mod = static_cast<Uint16>(mod);
  ASSERT_EQ(SDL_PushEvent(&e), 1);
  Msg msg;
  while (PeekMessage(msg, true)) {
    TranslateMessage(msg);
    DispatchMessage(msg);
    if (msg.message == WM_SYSCHAR || msg.message == WM_CHAR) break;
  }
}

void DrainMessages() {
  Msg msg;
  while (PeekMessage(msg, true)) DispatchMessage(msg);
}

// The device presenting into a window of a size of its own. (The offscreen display keeps a window's
// surface at its creation size, so each client size is a window created at that size.)
TEST(MainWindow, PresentScalesThePictureIntoTheClientAreaBetweenBars) {
  ASSERT_TRUE(EnsureVideo());
  struct Case {
    int width, height;
    int x, y, w, h;  // where the 4:3 picture lands
  } const cases[] = {
      {800, 450, 100, 0, 600, 450},  // 16:9: bars left and right
      {640, 600, 0, 60, 640, 480},   // taller than 4:3: bars above and below
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    HWND window = CreateWindow("Sorvane test", c.width, c.height, WS_OPENGL, &DefWindowProc, nullptr);
    ASSERT_NE(window, nullptr);
    std::string error;
    auto device = GraphicsDevice::Create(window, 640, 480, &error);
    ASSERT_NE(device, nullptr) << error;
    // Red left half, green right half, blue top 48 rows.
    const D3DRECT left{0, 0, 320, 480}, right{320, 0, 640, 480}, top{0, 0, 640, 48};
    device->Clear(1, &left, D3DCLEAR_TARGET, kRed, 1.0f);
    device->Clear(1, &right, D3DCLEAR_TARGET, kGreen, 1.0f);
    device->Clear(1, &top, D3DCLEAR_TARGET, kBlue, 1.0f);
    device->Present();
    std::vector<uint32_t> shown;
    ASSERT_TRUE(device->ReadWindowPixels(0, 0, c.width, c.height, &shown));
    auto at = [&](int x, int y) { return WindowPixel(shown, c.width, x, y); };
    // Bars: everything outside the picture's rectangle is black.
    int outside = 0, lit = 0;
    for (int y = 0; y < c.height; y += 3)
      for (int x = 0; x < c.width; x += 3)
        if (x < c.x || x >= c.x + c.w || y < c.y || y >= c.y + c.h) ++outside, lit += at(x, y) != kBlack;
    EXPECT_GT(outside, 0);
    EXPECT_EQ(lit, 0) << "lit pixels in the bars";
    // The scaled picture, its top at the top: 48 of 480 rows is a tenth of its height.
    const int blueRows = c.h / 10;
    EXPECT_TRUE(ColorNear(at(c.x + 2, c.y + 2), kBlue));
    EXPECT_TRUE(ColorNear(at(c.x + c.w - 3, c.y + blueRows - 3), kBlue));
    EXPECT_TRUE(ColorNear(at(c.x + 2, c.y + blueRows + 3), kRed));
    EXPECT_TRUE(ColorNear(at(c.x + 2, c.y + c.h - 3), kRed));
    EXPECT_TRUE(ColorNear(at(c.x + c.w / 2 - 4, c.y + c.h / 2), kRed));
    EXPECT_TRUE(ColorNear(at(c.x + c.w / 2 + 4, c.y + c.h / 2), kGreen));
    EXPECT_TRUE(ColorNear(at(c.x + c.w - 3, c.y + c.h - 3), kGreen));
    EXPECT_FALSE(device->ReadWindowPixels(0, 0, c.width + 1, c.height, &shown));
    device.reset();
    DestroyWindow(window);
  }
}

TEST(MainWindow, EndScenePresentsThePictureIntoTheWindow) {
  CDirectGraphics graphics;
  ASSERT_EQ(graphics.Init("Sorvane test", 0, 640, 480, 103), 1);
  PresentTestPicture(graphics);
  std::vector<uint32_t> shown;
  ASSERT_TRUE(graphics.GetDevice()->ReadWindowPixels(0, 0, 640, 480, &shown));
  // A client area of the picture's own size shows it texel for texel.
  EXPECT_EQ(WindowPixel(shown, 640, 0, 47), kBlue);
  EXPECT_EQ(WindowPixel(shown, 640, 639, 0), kBlue);
  EXPECT_EQ(WindowPixel(shown, 640, 0, 48), kRed);
  EXPECT_EQ(WindowPixel(shown, 640, 319, 479), kRed);
  EXPECT_EQ(WindowPixel(shown, 640, 320, 479), kGreen);
}

TEST(MainWindow, AltEnterSwitchesToDesktopFullScreenAndBackKeepingTheContext) {
  testsupport::TempDir dir;
  SetApplicationDirectory(dir.internal());
  CGameAppBase app;
  app.SetActive(0);
  CDirectGraphics graphics;
  ASSERT_EQ(graphics.Init("Sorvane test", 0, 640, 480, 103), 1);
  CTextureManager textures(&graphics, 1);
  GraphicsDevice* device = graphics.GetDevice();
  SDL_Window* window = SdlWindowOf(graphics);
  SDL_DisplayMode desktop;
  ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
  // A render target with contents, which must come through both switches as it is.
  ASSERT_EQ(textures.CreateRenderTarget("Kept", 64, 32), 1);
  ASSERT_EQ(graphics.SetRenderTarget("Kept"), 1);
  device->Clear(0, nullptr, D3DCLEAR_TARGET, kRed, 1.0f);
  graphics.SetRenderTarget("DEFAULT");
  DeviceRenderTarget* kept = textures.GetTexture("Kept")->GetRenderTarget();
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE) << "a window shows the cursor";

  graphics.SetBorderRepaintCounter(0);
  PressKey(graphics, SDLK_RETURN, KMOD_LALT, false);
  EXPECT_EQ(graphics.IsFullScreen(), 1);
  EXPECT_EQ(app.GetDeviceSettings().fullScreen, 1) << "the settings in memory follow";
  EXPECT_EQ(app.IsActive(), 1);
  EXPECT_EQ(graphics.GetBorderRepaintCounter(), 5);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  EXPECT_NE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
  DrainMessages();
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  EXPECT_EQ(w, desktop.w);
  EXPECT_EQ(h, desktop.h);
  EXPECT_EQ(graphics.GetDevice(), device) << "the same device and context";
  ASSERT_EQ(textures.GetTexture("Kept")->GetRenderTarget(), kept);
  EXPECT_EQ(kept->GetWidth(), 64);
  EXPECT_EQ(kept->GetHeight(), 32);
  EXPECT_TRUE(kept->HasDepth());
  std::vector<uint32_t> texel;
  ASSERT_TRUE(device->ReadPixels(kept, 5, 5, 1, 1, &texel));
  EXPECT_EQ(texel[0], kRed) << "contents survive";
  // The same context goes on drawing frames.
  PresentTestPicture(graphics);
  std::vector<uint32_t> drawn;
  ASSERT_TRUE(device->ReadPixels(device->GetBackBuffer(), 0, 0, 640, 480, &drawn));
  EXPECT_EQ(WindowPixel(drawn, 640, 5, 5), kBlue);
  EXPECT_EQ(WindowPixel(drawn, 640, 600, 400), kGreen);

  graphics.SetBorderRepaintCounter(0);
  PressKey(graphics, SDLK_RETURN, KMOD_LALT, false);
  EXPECT_EQ(graphics.IsFullScreen(), 0);
  EXPECT_EQ(app.GetDeviceSettings().fullScreen, 0);
  EXPECT_EQ(graphics.GetBorderRepaintCounter(), 5);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
  EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN, 0u);
  DrainMessages();
  SDL_GetWindowSize(window, &w, &h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
  ASSERT_TRUE(device->ReadPixels(kept, 60, 30, 1, 1, &texel));
  EXPECT_EQ(texel[0], kRed);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "config.dat")) << "the settings file is never written";
  SetApplicationDirectory("");
}

TEST(MainWindow, PKeyPausesOncePerPressNotPerRepeat) {
  CGameAppBase app;
  app.SetActive(1);
  CDirectGraphics graphics;
  ASSERT_EQ(graphics.Init("Sorvane test", 0, 640, 480, 103), 1);
  PressKey(graphics, SDLK_p, KMOD_NONE, false);
  EXPECT_EQ(app.IsActive(), 0) << "paused";
  PressKey(graphics, SDLK_p, KMOD_NONE, true);  // the key held down
  PressKey(graphics, SDLK_p, KMOD_NONE, true);
  EXPECT_EQ(app.IsActive(), 0) << "still paused while held";
  PressKey(graphics, SDLK_p, KMOD_NONE, false);
  EXPECT_EQ(app.IsActive(), 1) << "the next press resumes";
  // A repeat that reaches the handler anyway (bit 30 of the key data) changes nothing either.
  SendMessage(graphics.GetWindowHandle(), WM_KEYDOWN, 'P', 1 | (LPARAM(1) << 30));
  EXPECT_EQ(app.IsActive(), 1);
  SendMessage(graphics.GetWindowHandle(), WM_KEYDOWN, 'P', 1);
  EXPECT_EQ(app.IsActive(), 0);
  DrainMessages();
}

}  // namespace
}  // namespace sorvane_test
