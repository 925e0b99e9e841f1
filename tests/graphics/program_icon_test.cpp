// The program icon: the graphics object's Init hands the icon resource to the window layer.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "framework/app/icon_resource.h"
#include "framework/graphics/direct_graphics.h"
#include "platform/window.h"

namespace {

// Follows the program icon from its resource through the graphics object's Init to the window,
// then checks the picture itself and the window layer's own rules. Init with an unknown resource
// number still succeeds and only leaves the icon empty. The last test goes to the window layer
// directly, without a graphics object.
TEST(ProgramIcon, InitGivesTheWindowTheIconResource) {
  const IconImage* icon = FindIconResource(kProgramIconResource);
  ASSERT_NE(icon, nullptr);
  ASSERT_EQ(icon->width, 64);
  ASSERT_EQ(icon->height, 64);
  CDirectGraphics graphics;
  ASSERT_EQ(graphics.Init("Sorvane test", 0, 640, 480, kProgramIconResource), 1);
  platform::WindowIcon shown = platform::GetWindowIcon(graphics.GetWindowHandle());
  EXPECT_EQ(shown.width, 64);
  EXPECT_EQ(shown.height, 64);
  // Compares all 64 * 64 * 4 = 16384 bytes, so a change in row order or channel order fails too.
  EXPECT_EQ(shown.rgba, std::vector<uint8_t>(icon->rgba, icon->rgba + 64 * 64 * 4));
}

TEST(ProgramIcon, AnUnknownResourceLeavesTheWindowWithoutAnIcon) {
  EXPECT_EQ(FindIconResource(0), nullptr);
  CDirectGraphics graphics;
  ASSERT_EQ(graphics.Init("Sorvane test", 0, 640, 480, 0), 1);
  platform::WindowIcon shown = platform::GetWindowIcon(graphics.GetWindowHandle());
  EXPECT_EQ(shown.width, 0);
  EXPECT_TRUE(shown.rgba.empty());
}

TEST(ProgramIcon, IsARoundBadgeOnATransparentSquare) {
  const IconImage* icon = FindIconResource(kProgramIconResource);
  ASSERT_NE(icon, nullptr);
  // Four bytes a pixel, row by row, alpha last: (32, 5) is byte (5 * 64 + 32) * 4 + 3 = 1411, and
  // (63, 63) is the last, 16383.
  auto alpha = [&](int x, int y) { return icon->rgba[(static_cast<size_t>(y) * 64 + x) * 4 + 3]; };
  for (int corner : {0, 63}) {
    EXPECT_EQ(alpha(corner, 0), 0);
    EXPECT_EQ(alpha(corner, 63), 0);
  }
  EXPECT_EQ(alpha(32, 32), 255);
  EXPECT_EQ(alpha(32, 5), 255);
}

TEST(WindowIcon, RefusesEmptyImagesAndDeadWindows) {
  platform::HWND window = platform::CreateWindow("icon", 64, 48, platform::WS_HIDDEN, &platform::DefWindowProc, nullptr);
  ASSERT_NE(window, nullptr);
  const uint8_t pixel[4] = {1, 2, 3, 4};
  EXPECT_FALSE(platform::SetWindowIcon(window, 0, 1, pixel));
  EXPECT_FALSE(platform::SetWindowIcon(window, 1, 1, nullptr));
  EXPECT_TRUE(platform::SetWindowIcon(window, 1, 1, pixel));
  EXPECT_EQ(platform::GetWindowIcon(window).rgba, (std::vector<uint8_t>{1, 2, 3, 4}));
  platform::DestroyWindow(window);
  // The handle is stale from here on: setting must fail, and reading gives an empty icon though
  // one was set before.
  EXPECT_FALSE(platform::SetWindowIcon(window, 1, 1, pixel));
  EXPECT_TRUE(platform::GetWindowIcon(window).rgba.empty());
}

}  // namespace
