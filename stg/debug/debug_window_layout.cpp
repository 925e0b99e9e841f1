/*
 * Works from the outside in: the tab area comes from the client size, the display area from the
 * tab area, and the page from the display area, with clamps that turn a tiny window into empty
 * rectangles, not inverted ones.
 */
#include "stg/debug/debug_window_layout.h"

#include <algorithm>

namespace {

LayoutRect Sized(int32_t left, int32_t top, int32_t width, int32_t height) {
  return LayoutRect{left, top, left + std::max(width, 0), top + std::max(height, 0)};
}

}  // namespace

DebugWindowLayout ComputeDebugWindowLayout(int32_t width, int32_t height, int32_t tabStripHeight) {
  DebugWindowLayout layout;
  layout.statusStrip = Sized(0, std::max(height - kDebugStatusStripHeight, 0), width, kDebugStatusStripHeight);
  layout.tabArea = Sized(8, 4, width - 16, height - 32);
  const LayoutRect& tabs = layout.tabArea;
  LayoutRect& display = layout.displayArea;
  // For 200 x 400 with a 20-pixel strip, the tab area is (8, 4)-(192, 372), the display area (10,
  // 26)-(190, 370) and the page (10, 26)-(174, 338).
  display.left = std::min(tabs.left + kDebugTabFrame, tabs.right);
  display.top = std::min(tabs.top + tabStripHeight + kDebugTabFrame, tabs.bottom);
  display.right = std::max(tabs.right - kDebugTabFrame, display.left);
  display.bottom = std::max(tabs.bottom - kDebugTabFrame, display.top);
  layout.page = Sized(display.left, display.top, display.Width() - 16, display.Height() - 32);
  return layout;
}
