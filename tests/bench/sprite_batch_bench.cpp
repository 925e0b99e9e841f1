// Cost of filling and drawing sprite batches headless: the CPU side (vertex fill, state, submission)
// apart from the rasteriser's. Counters give quads per millisecond of CPU time. Also the CPU cost of
// a frame of menu text: 20 different 40-byte lines drawn every frame (text_lines_20_ms).
#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/sprite_list.h"
#include "framework/graphics/text_renderer.h"
#include "framework/graphics/texture_manager.h"
#include "tests/support/bench_figures.h"
#include "tests/support/headless_graphics.h"

namespace {

struct Scene {
  Scene() {
    graphics = testsupport::MakeHeadlessGraphics();
    if (!graphics) return;
    manager = std::make_unique<CTextureManager>(graphics.get(), 0);
    std::vector<uint32_t> texels(256 * 256, 0xFFFFFFFF);
    auto entry = std::make_unique<CTexture>(graphics.get());
    entry->CreateFromPixels(256, 256, texels.data(), 256, 256);
    manager->AddTexture("img\\Shot.png", entry);
  }
  ~Scene() {
    manager.reset();
    graphics.reset();
  }
  std::unique_ptr<CDirectGraphics> graphics;
  std::unique_ptr<CTextureManager> manager;
};

Scene& GetScene() {
  static Scene scene;
  return scene;
}

using testsupport::ThreadCpuMs;

// Quads per millisecond of this thread's CPU, as a plain number.
void ReportQuadsPerCpuMs(benchmark::State& state, double cpuMs) {
  const double quads = double(state.range(0)) * double(state.iterations());
  state.counters["quads_per_cpu_ms"] = cpuMs > 0 ? quads / cpuMs : 0.0;
}

void Fill(CSpriteList& batch, int64_t quads) {
  for (int64_t i = 0; i < quads; ++i) {
    const float x = float(i % 384) + 32, y = float((i * 7) % 448) + 16;
    batch.AddSprite(0, 0, 16, 16, x, y, 0.5f, 1, 1, 0, 0, float(i % 360), 0xFFFFFFFF, 0xFFFFFF);
  }
}

// CPU only: the vertex fill of one frame's batch.
void BM_FillBatch(benchmark::State& state) {
  Scene& scene = GetScene();
  if (!scene.graphics) return state.SkipWithError("no headless device");
  CSpriteList batch(scene.graphics.get());
  batch.SetTexture("img\\Shot.png");
  std::vector<uint32_t> pixel;
  double cpuMs = 0;
  for (auto _ : state) {
    const double start = ThreadCpuMs();
    Fill(batch, state.range(0));
    benchmark::DoNotOptimize(batch.GetVertices().data());
    cpuMs += ThreadCpuMs() - start;
    // Emptying the batch draws it; llvmpipe shades vertices on this thread, so keep that out.
    state.PauseTiming();
    batch.Draw();
    scene.graphics->GetDevice()->ReadPixels(nullptr, 0, 0, 1, 1, &pixel);
    state.ResumeTiming();
  }
  ReportQuadsPerCpuMs(state, cpuMs);
}

// Fill and submission, then the rasteriser finishing the frame (read back one pixel to wait for it).
// On llvmpipe the CPU column includes vertex shading, which a real GPU does.
void BM_FillDrawFinish(benchmark::State& state) {
  Scene& scene = GetScene();
  if (!scene.graphics) return state.SkipWithError("no headless device");
  CSpriteList batch(scene.graphics.get());
  batch.SetTexture("img\\Shot.png");
  scene.graphics->SetBlendMode(1);
  std::vector<uint32_t> pixel;
  double cpuMs = 0;
  for (auto _ : state) {
    const double start = ThreadCpuMs();
    Fill(batch, state.range(0));
    batch.Draw();
    scene.graphics->GetDevice()->ReadPixels(nullptr, 0, 0, 1, 1, &pixel);
    cpuMs += ThreadCpuMs() - start;
  }
  ReportQuadsPerCpuMs(state, cpuMs);
}

// One frame of a menu: 20 different lines of 40 bytes, the same lines every frame (steady state: the
// first frame renders them, later frames draw what was kept).
void BM_TextLines20(benchmark::State& state) {
  Scene& scene = GetScene();
  if (!scene.graphics) return state.SkipWithError("no headless device");
  CTextRenderer text(scene.graphics.get());
  text.SetColor(1, 64, 64, 255, 255, 255, 255);
  scene.graphics->SetBlendMode(1);
  std::vector<std::string> lines;
  for (int i = 0; i < 20; ++i) {
    const char number[3] = {char('0' + i / 10), char('0' + i % 10), '\0'};
    lines.push_back(number + std::string(". Spell card \xD6\xD0\xCE\xC4 practice .........  "));
    if (lines.back().size() != 40) return state.SkipWithError("lines must be 40 bytes");
  }
  auto frame = [&] {
    for (int i = 0; i < 20; ++i) text.DrawText(lines[i], 40, 20 + 22 * i, 20, 0xFFFFFFFF, 1, 0, 0, 0);
  };
  std::vector<uint32_t> pixel;
  frame();
  scene.graphics->GetDevice()->ReadPixels(nullptr, 0, 0, 1, 1, &pixel);
  double cpuMs = 0;
  for (auto _ : state) {
    const double start = ThreadCpuMs();
    frame();
    cpuMs += ThreadCpuMs() - start;
    state.PauseTiming();
    scene.graphics->GetDevice()->ReadPixels(nullptr, 0, 0, 1, 1, &pixel);
    state.ResumeTiming();
  }
  state.counters["text_lines_20_ms"] = state.iterations() ? cpuMs / double(state.iterations()) : 0.0;
}

BENCHMARK(BM_TextLines20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillBatch)->Arg(1000)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillDrawFinish)->Arg(1000)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
