// The debug window's costs, headless (SDL offscreen video, Mesa's llvmpipe), with the real model and
// view. Prints one "name value unit" line per figure at exit:
//   debug_feed        one frame's feed into the model: the scene's two info rows, texts formatted as
//                     the scene formats them, the frame rate changed and the bullet count not;
//   debug_add         one AddResource of a path already listed in a list of 1,000 rows;
//   debug_paint_log   this thread's CPU for one paint of the 200 x 400 window (the context switch,
//                     the ImGui frame, the swap) on the Log page holding 20,000 lines;
//   debug_paint_list  the same on the Texture page holding 500 rows;
//   debug_frame_cost  a running stage scene's frame CPU with the window shown, less the same with it
//                     hidden, 600 frames each, its script writing a row every frame (paints at 15 Hz
//                     of the driver's clock; debug_frame_paints counts them).
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/file/string_util.h"
#include "front/game_start.h"
#include "platform/codepage.h"
#include "platform/report/report_view.h"
#include "stg/debug/debug_window.h"
#include "stg/stage/stg_system.h"
#include "tests/stage/app_fixtures.h"
#include "tests/support/bench_figures.h"
#include "tests/support/headless_driver.h"
#include "tests/support/headless_graphics.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kBatch = 1000;  // operations per timed sample

double MicrosecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

CSTGDebugWindow::Services Services(bool withView) {
  CSTGDebugWindow::Services services;
  services.programDirectory = "C:\\Game\\";
  services.textureSize = [](const std::string&, int32_t* width, int32_t* height) {
    *width = 256;
    *height = 128;
    return true;
  };
  services.withView = withView;
  return services;
}

void BM_Feed(benchmark::State& state) {
  CSTGDebugWindow window(Services(false));
  // The scene's texts: a few frame rates in turn, the bullet count unchanged.
  std::vector<std::string> rates;
  for (int i = 0; i < 8; ++i) {
    rates.push_back(platform::Utf8ToSystem(
        Format("(现在：%.2f,　平均：%.2f,　最大：%d,　最小：%d)", 59.5 + i * 0.07, 60.0, 61, 58)));
  }
  const std::string fps = "fps";
  const std::string shots = platform::Utf8ToSystem("子弹数");
  const std::string count = "1234";
  size_t frame = 0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < kBatch; ++i) {
      window.SetInfo(0, fps, rates[frame++ % rates.size()]);
      window.SetInfo(1, shots, count);
    }
    const double us = MicrosecondsSince(start) / kBatch;
    state.SetIterationTime(us / 1e6);
    testsupport::Figures().Add("debug_feed", us, "us");
  }
}
BENCHMARK(BM_Feed)->Iterations(50)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_Add(benchmark::State& state) {
  CSTGDebugWindow window(Services(false));
  for (int i = 0; i < 1000; ++i) window.AddResource(0, Format("img\\texture%04d.png", i));
  const std::string listed = "img\\texture0999.png";  // the last row: the whole list is searched
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < kBatch; ++i) window.AddResource(0, listed);
    const double us = MicrosecondsSince(start) / kBatch;
    state.SetIterationTime(us / 1e6);
    testsupport::Figures().Add("debug_add", us, "us");
  }
}
BENCHMARK(BM_Add)->Iterations(50)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Paints of a shown view beside a game device, each after one change of the content.
void Paints(benchmark::State& state, const char* figure, int page, const std::function<void(CSTGDebugWindow&, int)>& fill,
            const std::function<void(CSTGDebugWindow&, int)>& change) {
  std::unique_ptr<CDirectGraphics> graphics = testsupport::MakeHeadlessGraphics();
  CSTGDebugWindow window(Services(true));
  platform::ReportView* view = window.GetView();
  if (graphics == nullptr || view == nullptr) {
    state.SkipWithError("no headless window");
    return;
  }
  fill(window, 0);
  window.ShowPage(page);
  uint32_t now = 0;
  for (int i = 0; i < 3; ++i) view->Paint(now += 100);  // lines measured, atlas built
  int n = 0;
  for (auto _ : state) {
    change(window, ++n);
    const double cpu = testsupport::ThreadCpuMs();
    view->Paint(now += 100);
    const double used = testsupport::ThreadCpuMs() - cpu;
    state.SetIterationTime(used / 1e3);
    testsupport::Figures().Add(figure, used, "ms");
  }
}

void BM_PaintLog(benchmark::State& state) {
  Paints(
      state, "debug_paint_log", CSTGDebugWindow::kLogPage,
      [](CSTGDebugWindow& w, int) {
        for (int i = 0; i < 20000; ++i) w.AddLog(platform::Utf8ToSystem(Format("读取了Texture[img\\texture%05d.png]", i)));
      },
      [](CSTGDebugWindow& w, int n) { w.AddLog(Format("删除了SE[se\\%d.wav]", n)); });
}
BENCHMARK(BM_PaintLog)->Iterations(300)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_PaintList(benchmark::State& state) {
  Paints(
      state, "debug_paint_list", CSTGDebugWindow::kTexturePage,
      [](CSTGDebugWindow& w, int) {
        for (int i = 0; i < 500; ++i) w.AddResource(0, Format("img\\texture%03d.png", i));
      },
      [](CSTGDebugWindow& w, int n) { w.SetInfo(0, "fps", std::to_string(n)); });
}
BENCHMARK(BM_PaintList)->Iterations(300)->UseManualTime()->Unit(benchmark::kMicrosecond);

constexpr const char* kStage =
    "#Sorvane[Stage]\n#Title[Bench]\n#ScriptVersion[2]\n"
    "script_stage_main {\n"
    "  let frame = 0;\n"
    "  @Initialize { CreateDebugWindow(); }\n"
    "  @MainLoop { frame++; OutputDebugString(0, \"frame\", frame); }\n"
    "}\n";

// This thread's CPU per frame over that many frames.
double FrameCpu(testsupport::HeadlessDriver& driver, int frames) {
  const double cpu = testsupport::ThreadCpuMs();
  driver.Step(frames);
  return (testsupport::ThreadCpuMs() - cpu) / frames;
}

void BM_FrameCost(benchmark::State& state) {
  testsupport::HeadlessDriver driver(testsupport::HeadlessDriver::Options{{{"script/stage.txt", kStage}}, nullptr, true, 0});
  GameStartRequest request = stagetest::StageFileRequest("Bench");
  if (!driver.Started() || !driver.StartPlay(request)) {
    state.SkipWithError("no headless play");
    return;
  }
  driver.Step(90);
  CSTGSystem* scene = GetSTGSystem();
  auto* window = scene != nullptr ? dynamic_cast<CSTGDebugWindow*>(scene->GetDebugWindow()) : nullptr;
  if (window == nullptr || window->GetView() == nullptr) {
    state.SkipWithError("no debug window");
    return;
  }
  for (auto _ : state) {
    window->Show();
    driver.Step(10);
    const int paints = window->GetView()->GetPaintCount();
    const double shown = FrameCpu(driver, 600);
    testsupport::Figures().Add("debug_frame_paints", window->GetView()->GetPaintCount() - paints, "paints");
    window->Hide();
    driver.Step(10);
    const double hidden = FrameCpu(driver, 600);
    state.SetIterationTime((shown - hidden) / 1e3 > 0 ? (shown - hidden) / 1e3 : 1e-9);
    testsupport::Figures().Add("debug_frame_cost", shown - hidden, "ms");
    testsupport::Figures().Add("debug_frame_shown", shown, "ms");
    testsupport::Figures().Add("debug_frame_hidden", hidden, "ms");
  }
}
BENCHMARK(BM_FrameCost)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
