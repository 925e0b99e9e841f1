#pragma once
// What one frame may queue for the driver. A software rasteriser (Mesa's llvmpipe) does the pixels of
// the draws it is handed on threads of its own, and the frame's end waits for them all: 1,000
// full-screen quads take the draw calls some milliseconds and the driver seconds afterwards, and
// nothing the game thread looks at in between sees it. So the device counts what each frame queues,
// the pixels its triangles cover and their vertices, and past its bound a frame queues no more until
// the next begins: a draw is cut to its leading triangles that fit, and the frame's picture then
// lacks what came last.
#include <cstdint>

#include "platform/gl/d3d_types.h"

namespace platform {

class FrameDrawingBound {
 public:
  // 64 screens of 640 x 480: each of the screen's pixels drawn over 64 times. The busiest frames of
  // real scripts (backgrounds, effects and a field of bullets) cover some ten screens; llvmpipe blends
  // a screen in 1 to 4 ms on this program's machines (the latter loaded: 100 screens measured at 0.3 s
  // and 128 at 0.36 to 0.46 s from the present to the finished picture), so a frame at the bound
  // leaves the driver well under a second even on a machine shared with many others.
  static constexpr uint64_t kFillPixels = uint64_t{64} * 640 * 480;
  // 524,288 vertices, 87,381 quads: some twenty times the bullets of the busiest real script. The
  // driver transforms what a draw hands it on the calling thread, 0.3 to 0.8 us a vertex here, so a
  // frame at the bound takes 0.2 to 0.4 s of it.
  static constexpr uint64_t kVertices = uint64_t{1} << 19;

  // A frame begins (the counts start afresh) and ends; outside a frame nothing is counted or cut.
  void Begin() {
    open_ = true;
    full_ = false;
    fill_ = vertices_ = 0;
  }
  void End() { open_ = false; }

  // The screen rectangle draws are clipped to, in pixels.
  struct Area {
    float left = 0, top = 0, right = 0, bottom = 0;
  };
  // Of a draw of `count` pre-transformed vertices (x and y the first two floats of each; indices, when
  // given, picking them), how many the frame may still queue: all, those of its leading triangles that
  // fit, or none. What is admitted is counted. Points and lines count their vertices only.
  uint32_t Admit(D3DPRIMITIVETYPE type, const void* vertices, uint32_t stride, uint32_t count,
                 const uint32_t* indices, const Area& area);
  // A draw counted as a whole, `fill` pixels and `count` vertices (world geometry, whose pixels are
  // not known before the driver transforms it, and clears): whether it may be queued.
  bool AdmitWhole(uint64_t fill, uint64_t count);

  bool IsOpen() const { return open_; }
  // Whether the frame reached its bound (it queues nothing more).
  bool Full() const { return full_; }
  uint64_t Fill() const { return fill_; }
  uint64_t Vertices() const { return vertices_; }

 private:
  bool open_ = false;
  bool full_ = false;
  uint64_t fill_ = 0;
  uint64_t vertices_ = 0;
};

}  // namespace platform
