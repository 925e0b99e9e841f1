// The stage backgrounds and the pause, in the whole program run headless (offscreen SDL, the
// built-in pack), as this thread's CPU time. Prints at exit:
//   bg_default_cpu, bg_icemountain_cpu, bg_user_cpu, bg_spelldefault_cpu
//                         one background's Work + Render per frame (ms, median over 600 frames),
//                         with the device's submission to GL switched off (GL's own work is not
//                         counted), in a running play: Default (the water sheet and the mesh drawn
//                         three times), IceMountain, User (a 256 x 256 image scrolling at 1, 2) and
//                         SpellCardDefault (as task 1003 over the Default stage background);
//   bg_*_allocs           the most heap allocations of one such frame after the first;
//   pause_open            from the post-frame call that creates CSTGPause to the end of the next
//                         frame, which captures the picture (render target, four item textures, one
//                         captured frame), in ms, median over 10 openings, drawing submitted.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/texture_manager.h"
#include "framework/task/task_ids.h"
#include "front/game_task_manager.h"
#include "front/talvern_app.h"
#include "stg/background/background_base.h"
#include "stg/stage/task_creators.h"
#include "tests/graphics/image_fixtures.h"
#include "tests/support/bench_figures.h"
#include "tests/support/headless_driver.h"
#include "tests/support/heap_allocation_count.h"

namespace {

using testsupport::HeadlessDriver;

constexpr int32_t kDikEscape = 0x01;
constexpr int kMeasuredFrames = 600;
constexpr int kPauses = 10;

// A stage of the given "#BackGround" with an empty stage script and the first built-in player,
// started and run a few frames.
HeadlessDriver::Options StageOptions(const std::string& background) {
  HeadlessDriver::Options options;
  const std::vector<unsigned char> image = sorvane_test::MakeTga(256, 256, [] {
    std::vector<uint32_t> texels(256 * 256);
    for (size_t i = 0; i < texels.size(); ++i) texels[i] = 0xFF000000u | uint32_t(i / 256) << 8 | uint32_t(i % 256);
    return texels;
  }());
  options.files = {{"script/stage.txt", "#Sorvane[Stage]\n#Title[Backgrounds]\n#BackGround[" + background + "]\n"},
                   {"img/bg.tga", std::string(image.begin(), image.end())}};
  options.beforeStart = [](CTALVERNApp& app) {
    app.GetTaskCreators().stageScript = [](const std::string&) {
      return stg::StageScriptTask{new CTaskWorkSpace(), false};
    };
  };
  return options;
}

GameStartRequest StageRequest() {
  GameStartRequest request;
  request.path = "script\\stage.txt";
  request.type = 2;
  request.title = "Backgrounds";
  request.player.playerFile = "builtin";
  request.player.builtInType = 0;
  return request;
}

CTaskManager* PlayTasks() {
  CTALVERNApp* app = static_cast<CTALVERNApp*>(GetGameApp());
  return app != nullptr ? app->GetTaskManager() : nullptr;
}

// One background measured: 600 frames of its Work and Render, after one frame that takes its storage.
void MeasureBackground(benchmark::State& state, const char* name, const std::string& background, bool spellDefault) {
  // Each frame is one sample: the table prints their median.
  std::vector<double> ms;
  double allocations = 0;
  for (auto _ : state) {
    HeadlessDriver driver(StageOptions(background));
    if (!driver.Started() || !driver.StartPlay(StageRequest())) return state.SkipWithError("the play did not start");
    driver.Step(5);
    CTaskManager* tasks = PlayTasks();
    if (tasks == nullptr) return state.SkipWithError("no task list");
    if (spellDefault) {
      tasks->AddTask(driver.app().GetTaskCreators().spellCardDefaultBackground(), kSpellCardBackgroundTaskId, 3, 0);
      driver.Step(1);
    }
    CTaskWorkSpace* task = tasks->GetTask(spellDefault ? kSpellCardBackgroundTaskId : kStageBackgroundTaskId);
    const auto* background = dynamic_cast<CSTGBackGroundBase*>(task);
    if (background == nullptr) return state.SkipWithError("no background task");
    // A User image that did not load would measure a background that draws nothing.
    if (!background->GetName().empty() && GetTextureManager()->FindTexture(background->GetName()) == nullptr)
      return state.SkipWithError("the background's image did not load");
    platform::GraphicsDevice* device = GetDirectGraphics()->GetDevice();
    device->SetDrawSubmission(false);
    task->Work();
    task->Render();
    ms.reserve(ms.size() + kMeasuredFrames);  // the figures' own storage is not the background's
    for (int frame = 0; frame < kMeasuredFrames; ++frame) {
      const int64_t before = testsupport::HeapAllocations();
      const double start = testsupport::ThreadCpuMs();
      task->Work();
      task->Render();
      const double end = testsupport::ThreadCpuMs();
      allocations = std::max(allocations, double(testsupport::HeapAllocations() - before));
      ms.push_back(end - start);
    }
    device->SetDrawSubmission(true);
  }
  for (double frame : ms) testsupport::Figures().Add(std::string(name) + "_cpu", frame, "ms");
  testsupport::Figures().Add(std::string(name) + "_allocs", allocations, "max_per_frame");
}

void BM_Default(benchmark::State& state) { MeasureBackground(state, "bg_default", "Default", false); }
void BM_IceMountain(benchmark::State& state) { MeasureBackground(state, "bg_icemountain", "IceMountain", false); }
void BM_User(benchmark::State& state) { MeasureBackground(state, "bg_user", "User, img\\bg.tga, 1, 2", false); }
void BM_SpellCardDefault(benchmark::State& state) {
  MeasureBackground(state, "bg_spelldefault", "Default", true);
}
BENCHMARK(BM_Default)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IceMountain)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_User)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpellCardDefault)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PauseOpen(benchmark::State& state) {
  std::vector<double> ms;
  for (auto _ : state) {
    double openedAt = -1.0;
    HeadlessDriver::Options options = StageOptions("Default");
    const auto stageOptions = options.beforeStart;
    options.beforeStart = [&openedAt, stageOptions](CTALVERNApp& app) {
      stageOptions(app);
      stg::TaskCreator pause = app.GetTaskCreators().pause;
      app.GetTaskCreators().pause = [&openedAt, pause] {
        openedAt = testsupport::ThreadCpuMs();
        return pause ? pause() : nullptr;
      };
    };
    HeadlessDriver driver(options);
    if (!driver.Started() || !driver.StartPlay(StageRequest())) return state.SkipWithError("the play did not start");
    // Past the stage's fade-in.
    driver.Step(70);
    for (int i = 0; i < kPauses; ++i) {
      openedAt = -1.0;
      driver.Hold(kDikEscape, driver.FramesRun(), 2);
      for (int f = 0; f < 10 && openedAt < 0; ++f) driver.Step(1);
      if (openedAt < 0) return state.SkipWithError("the pause did not open");
      driver.Step(1);
      ms.push_back(testsupport::ThreadCpuMs() - openedAt);
      // Closed by the pause key once it takes keys, then a few frames of play.
      driver.Step(10);
      driver.Hold(kDikEscape, driver.FramesRun(), 2);
      driver.Step(30);
      if (PlayTasks()->GetTask(1014) != nullptr) return state.SkipWithError("the pause did not close");
    }
  }
  for (double opening : ms) testsupport::Figures().Add("pause_open", opening, "ms");
}
BENCHMARK(BM_PauseOpen)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
