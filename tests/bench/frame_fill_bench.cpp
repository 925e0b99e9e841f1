// What drawing costs the game thread and the driver when a frame queues much, headless: the frame's
// draws, then its present, then a pixel read back (which waits for the driver to finish), each timed,
// so that what the driver defers to the end of the frame shows apart from what the calls cost. Two
// kinds of frames:
//   quads K   K quads of the whole 640 x 480 screen, alpha-blended from a 64 x 64 texture, one draw
//             call each, as effect objects and scripts draw them;
//   tiny N    one draw call of N quads of 2 x 2 pixels, as a sprite batch of bullets draws them.
// Per frame: the game thread's CPU time and the wall time of the draw calls, the wall time of the
// present and of the wait, and what the device queued of it (pixels, in screens, and vertices; a
// frame's drawing is bounded, see platform/gl/frame_drawing_bound.h). One "name value unit" line per
// figure.
//
//   bench_frame_fill_bench [quads K | tiny N] ...   (default: quads 100 1000 40000 tiny 100000 655103)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/texture.h"
#include "tests/support/bench_figures.h"
#include "tests/support/headless_graphics.h"

namespace {

double WallMs(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

struct Frame {
  std::string kind;
  int count;
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<Frame> frames;
  std::string kind = "quads";
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "quads") == 0 || std::strcmp(argv[i], "tiny") == 0) kind = argv[i];
    else frames.push_back({kind, std::atoi(argv[i])});
  }
  if (frames.empty()) frames = {{"quads", 100}, {"quads", 1000}, {"quads", 40000}, {"tiny", 100000}, {"tiny", 655103}};
  std::unique_ptr<CDirectGraphics> graphics = testsupport::MakeHeadlessGraphics();
  if (!graphics) {
    std::fprintf(stderr, "no headless device\n");
    return 1;
  }
  platform::GraphicsDevice* device = graphics->GetDevice();
  std::printf("renderer %s\n", device->GetRendererName().c_str());
  CTexture texture(graphics.get());
  const std::vector<uint32_t> texels(64 * 64, 0x80FFFFFF);
  if (!texture.CreateFromPixels(64, 64, texels.data(), 64, 64)) return 1;
  graphics->SetBlendMode(1);
  device->SetDrawRecording(false);
  // A first frame, so that the driver's own start is not counted.
  graphics->BeginScene();
  texture.DrawRect(0, 0, 64, 64, 0, 0, 640, 480, 0xFFFFFFFF, 0xFFFFFF);
  graphics->EndScene();
  std::vector<platform::ScreenVertex> tiny;
  for (const Frame& frame : frames) {
    const std::string name = frame.kind + "_" + std::to_string(frame.count);
    if (frame.kind == "tiny") {
      tiny.resize(size_t(frame.count) * 6);
      for (int q = 0; q < frame.count; ++q) {
        const float x = float(q % 300) * 2, y = float(q / 300 % 220) * 2;
        const float corners[6][2] = {{x, y}, {x + 2, y}, {x, y + 2}, {x + 2, y}, {x + 2, y + 2}, {x, y + 2}};
        for (int k = 0; k < 6; ++k)
          tiny[size_t(q) * 6 + k] = {corners[k][0], corners[k][1], 0.5f, 1.0f, 0xFFFFFFFF, 0, 0, 0};
      }
    }
    graphics->SetViewport(0, 0, 640, 480);
    graphics->BeginScene();
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = testsupport::ThreadCpuMs();
    if (frame.kind == "tiny") {
      device->SetTexture(0, nullptr);
      device->SetVertexShader(platform::kScreenVertexFormat);
      device->DrawPrimitiveUP(platform::D3DPT_TRIANGLELIST, uint32_t(frame.count) * 2, tiny.data(),
                              sizeof(platform::ScreenVertex));
    } else {
      for (int i = 0; i < frame.count; ++i) texture.DrawRect(0, 0, 64, 64, 0, 0, 640, 480, 0xFFFFFFFF, 0xFFFFFF);
    }
    const double drawCpu = testsupport::ThreadCpuMs() - cpuStart, drawWall = WallMs(start);
    const platform::FrameDrawingBound queued = device->GetFrameBound();
    const auto presentStart = std::chrono::steady_clock::now();
    graphics->EndScene();
    const double presentWall = WallMs(presentStart);
    const auto finishStart = std::chrono::steady_clock::now();
    std::vector<uint32_t> pixel;
    device->ReadPixels(nullptr, 0, 0, 1, 1, &pixel);
    const double finishWall = WallMs(finishStart);
    std::printf("%s_draw_cpu %.1f ms\n%s_draw_wall %.1f ms\n%s_present_wall %.1f ms\n%s_finish_wall %.1f ms\n"
                "%s_queued_fill %.1f screens\n%s_queued_vertices %llu vertices\n%s_bound_reached %d\n",
                name.c_str(), drawCpu, name.c_str(), drawWall, name.c_str(), presentWall, name.c_str(), finishWall,
                name.c_str(), double(queued.Fill()) / (640.0 * 480.0), name.c_str(),
                static_cast<unsigned long long>(queued.Vertices()), name.c_str(), queued.Full() ? 1 : 0);
    std::fflush(stdout);
  }
  return 0;
}
