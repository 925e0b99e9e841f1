// The program's start-up and the CPU cost of a frame, headless (offscreen video, dummy audio, the
// built-in pack present), each against a reference measured in the same run: the first frame
// (BeginScene, EndScene and its Present) of a bare headless device, made just before. Prints one
// "name value unit" line per figure at exit:
//   startup_cpu      this thread's CPU time from making the application object to the end of the
//                    first presented frame after Initialize, median of ten runs (the font cache and
//                    Mesa's shader cache on disk warm after the first, as on a user's second start);
//                    the start-up's fixed settling sleep costs no CPU time
//   startup_wall     the same runs in wall time, less the settling sleep's step
//   startup_<step>   the same runs split by the start-up steps (wall time, settle_sleep included)
//   bare_first_frame this thread's CPU time of a bare device's first frame
//   startup_over_bare_frame  startup_cpu over bare_first_frame: what the checks read
//   frame_cpu        this thread's CPU time per frame in a running stage scene (probe managers and
//                    player, no script), GL submission of draws switched off
//   frame_over_bare_frame    frame_cpu over that run's bare_first_frame: what the checks read
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/direct_graphics.h"
#include "front/game_start.h"
#include "front/talvern_app.h"
#include "platform/message_box.h"
#include "platform/program_directory.h"
#include "stg/player/player_base.h"
#include "stg/stage/scene_managers.h"
#include "tests/support/bench_figures.h"
#include "tests/support/headless_driver.h"
#include "tests/support/headless_graphics.h"
#include "tests/support/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// This thread's CPU time of the first frame of a bare headless device; 0 when none can be made.
double BareFirstFrameMs() {
  std::unique_ptr<CDirectGraphics> graphics = testsupport::MakeHeadlessGraphics();
  if (!graphics) return 0.0;
  const double start = testsupport::ThreadCpuMs();
  graphics->BeginScene();
  graphics->EndScene();
  return testsupport::ThreadCpuMs() - start;
}

std::string BuiltInPack() {
  const char* binary = std::getenv("SORVANE_BINARY_DIR");
  return testsupport::ReadFileBytes(std::filesystem::path(binary ? binary : ".") / "game" / "sorvan.dat");
}

void BM_StartUp(benchmark::State& state) {
  // The tests switch the shader cache off; a user's machine keeps it, and without it llvmpipe spends
  // most of the first frame compiling the same shaders again.
  setenv("MESA_SHADER_CACHE_DISABLE", "false", 1);
  const std::string pack = BuiltInPack();
  const std::string saved = platform::NativeApplicationDirectory();
  platform::SetMessageBoxHook([](std::string_view, std::string_view, unsigned) { return platform::IDOK; });
  std::vector<double> bare, cpu;
  for (auto _ : state) {
    bare.push_back(BareFirstFrameMs());
    testsupport::TempDir dir;
    dir.Write("sorvan.dat", pack);
    platform::SetNativeApplicationDirectory(dir.path().string());
    std::vector<std::pair<std::string, double>> steps;
    const double cpuStart = testsupport::ThreadCpuMs();
    const Clock::time_point start = Clock::now();
    Clock::time_point last = start;
    auto app = std::make_unique<CTALVERNApp>();
    app->SetStartUpStepHook([&](const char* step) {
      steps.emplace_back(step, MsSince(last));
      last = Clock::now();
    });
    app->Init(nullptr);
    steps.emplace_back("settings", MsSince(last));
    last = Clock::now();
    if (app->Initialize() != 1) {
      state.SkipWithError("no headless device");
      break;
    }
    while (app->GetFrameCounter() < 1 && app->RunTurn() != CGameAppBase::TurnResult::kEnd) {
    }
    steps.emplace_back("first_frame", MsSince(last));
    const double used = testsupport::ThreadCpuMs() - cpuStart;
    double wall = MsSince(start);
    for (const auto& [step, ms] : steps)
      if (step == "settle_sleep") wall -= ms;
    state.SetIterationTime(used / 1e3);
    cpu.push_back(used);
    testsupport::Figures().Add("startup_cpu", used, "ms");
    testsupport::Figures().Add("startup_wall", wall, "ms");
    for (const auto& [step, ms] : steps) testsupport::Figures().Add("startup_" + step, ms, "ms");
    testsupport::Figures().Add("bare_first_frame", bare.back(), "ms");
    app.reset();
  }
  if (Median(bare) > 0) testsupport::Figures().Add("startup_over_bare_frame", Median(cpu) / Median(bare), "x");
  platform::SetNativeApplicationDirectory(saved);
  platform::SetMessageBoxHook({});
}
BENCHMARK(BM_StartUp)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

struct StillPlayer : CSTGPlayerBase {
  void ResetPosition() override {
    x = 224.0f;
    y = 400.0f;
  }
};
struct IdleEffects : stg::EffectManagerTask {
  void WorkLayer(int32_t) override {}
  void RenderLayer(int32_t) override {}
  void DeleteAll() override {}
};
struct IdleShots : stg::ShotManagerTask {
  int32_t DeleteAllShots() override { return 1; }
};
struct IdleEnemies : stg::EnemyManagerTask {
  void DeleteAllEnemy() override {}
};

void BM_Frame(benchmark::State& state) {
  std::vector<double> bare;
  for (int i = 0; i < 5; ++i) bare.push_back(BareFirstFrameMs());
  testsupport::HeadlessDriver::Options options;
  options.files = {{"script/stage.txt", "#Sorvane[Stage]\n#Title[Bench]\n"}};
  options.beforeStart = [](CTALVERNApp& app) {
    stg::TaskCreators& c = app.GetTaskCreators();
    c.builtinPlayer = [](int32_t) -> CTaskWorkSpace* { return new StillPlayer; };
    c.defaultBackground = [] { return new CTaskWorkSpace; };
    c.enemyManager = [] { return new IdleEnemies; };
    c.shotManager = [] { return new IdleShots; };
    c.hitManager = [] { return new CTaskWorkSpace; };
    c.itemManager = [] { return new CTaskWorkSpace; };
    c.effectManager = [] { return new IdleEffects; };
  };
  testsupport::HeadlessDriver driver(options);
  if (!driver.Started()) {
    state.SkipWithError("no headless device");
    return;
  }
  GameStartRequest request;
  request.path = "script\\stage.txt";
  request.type = 2;
  request.player.builtInType = 0;
  driver.StartPlay(request);
  driver.Step(90);  // past the fade-in and the first measured second
  GetDirectGraphics()->GetDevice()->SetDrawSubmission(false);
  std::vector<double> frames;
  for (auto _ : state) {
    const double cpu = testsupport::ThreadCpuMs();
    driver.Step(1);
    const double used = testsupport::ThreadCpuMs() - cpu;
    state.SetIterationTime(used / 1e3);
    frames.push_back(used);
    testsupport::Figures().Add("frame_cpu", used, "ms");
  }
  GetDirectGraphics()->GetDevice()->SetDrawSubmission(true);
  if (Median(bare) > 0) testsupport::Figures().Add("frame_over_bare_frame", Median(frames) / Median(bare), "x");
}
BENCHMARK(BM_Frame)->Iterations(600)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
