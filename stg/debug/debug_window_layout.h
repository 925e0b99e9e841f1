#pragma once
// Where the debug window's parts lie in its client area: the empty status strip along the bottom,
// the tab area, the tabs' display area below their strip, and the page (with its one control) inside
// that, with the page's own margins of 16 and 32 pixels.
#include <cstdint>

struct LayoutRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
  bool operator==(const LayoutRect&) const = default;
};

struct DebugWindowLayout {
  LayoutRect statusStrip;
  LayoutRect tabArea;
  LayoutRect displayArea;
  LayoutRect page;
};

constexpr int32_t kDebugStatusStripHeight = 20;
// The frame of the tab area around its display area.
constexpr int32_t kDebugTabFrame = 2;

// For a client area of width x height and a tab strip of that height. Sizes never go below 0.
DebugWindowLayout ComputeDebugWindowLayout(int32_t width, int32_t height, int32_t tabStripHeight);
