// Bullets moved and batched per frame, headless: N CSTGShot301 bullets in mixed built-in graphics at
// 1-3 px per frame, each one that leaves at the clip replaced at once so N stays constant, 5 % of them
// passing the player at (224, 400) at 4-25 px so that they register their circles. Per frame: the
// shot manager's work pass and its render pass (every quad filled into the six batches and handed to
// the device, whose submission to GL is switched off), and the collision registry's hit pass against
// the player's body (grazes with their sparks), as this thread's CPU time. At exit one
// "name value unit" line per figure.
//
// The player is a plain player base standing still; items and enemies are not part of these figures
// yet (the enemy manager exists and is empty).
//
// The bomb case runs the same with a built-in bomb always running (the eight in turn, each made
// anew as the last one ends): its pieces and damage shapes are worked, the shapes wear the bullets
// down in the hit pass, and the effects are drawn too (the bombs' images are not loaded, so only
// the effect sheet's sprites reach the device).
//
// BULLET_BENCH_FRAMES="warm,measured" changes the frame counts (the test build's smoke run).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "framework/app/mersenne_twister.h"
#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/texture_manager.h"
#include "framework/task/task_manager.h"
#include "stg/bomb/bomb_1a.h"
#include "stg/bomb/bomb_1b.h"
#include "stg/bomb/bomb_2a.h"
#include "stg/bomb/bomb_2b.h"
#include "stg/effect/effect_manager.h"
#include "stg/enemy/enemy_manager.h"
#include "stg/hit/task_hit.h"
#include "stg/player/player_base.h"
#include "stg/shot/builtin_shot_graphics.h"
#include "stg/shot/obj_shot.h"
#include "stg/shot/task_shot.h"
#include "stg/stage/system_services.h"
#include "tests/support/bench_figures.h"
#include "tests/support/headless_graphics.h"
#include "tests/support/heap_allocation_count.h"

namespace {

constexpr float kPlayerX = 224.0f, kPlayerY = 400.0f;
constexpr double kGrazeRadius = 20.0;

using testsupport::ThreadCpuMs;

struct Services : stg::SystemServices {
  CTaskManager& GetTaskManager() override { return tasks; }
  int32_t AddTaskById(int32_t) override { return 0; }
  bool HasSystemTask() const override { return true; }
  int32_t SetSlow(int32_t, int32_t) override { return 1; }
  void ReturnToMenu(int32_t) override {}
  bool IsReturnToMenuPending() const override { return false; }
  bool SaveSnapShot(const std::string&, int32_t, int32_t, int32_t, int32_t) override { return false; }
  void DrawNumber(float, float, int64_t, int32_t, int32_t, int32_t, uint32_t) override {}
  int32_t PlaySystemSE(int32_t id) override {
    if (id == 10) ++grazes;
    return 1;
  }
  CTaskManager tasks;
  int64_t grazes = 0;  // graze sounds
};

struct Device {
  Device() {
    graphics = testsupport::MakeHeadlessGraphics();
    if (!graphics) return;
    textures = std::make_unique<CTextureManager>(graphics.get(), 0);
    std::vector<uint32_t> texels(512 * 256, 0xFFFFFFFF);
    auto entry = std::make_unique<CTexture>(graphics.get());
    entry->CreateFromPixels(512, 256, texels.data(), 512, 256);
    textures->AddTexture(kBuiltinShotImage, entry);
  }
  std::unique_ptr<CDirectGraphics> graphics;
  std::unique_ptr<CTextureManager> textures;
};

Device& GetDevice() {
  static Device device;
  return device;
}

struct Frames {
  int warm = 120, measured = 600;
};
Frames GetFrames() {
  Frames f;
  if (const char* text = std::getenv("BULLET_BENCH_FRAMES")) std::sscanf(text, "%d,%d", &f.warm, &f.measured);
  return f;
}

// The figures, printed after Google Benchmark's own table.
struct PrintAtExit {
  ~PrintAtExit() {
    for (const std::string& line : lines) std::printf("%s\n", line.c_str());
  }
  std::vector<std::string> lines;
} g_print;

std::vector<std::string>& Lines() { return g_print.lines; }

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}
double Percentile99(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[std::min(v.size() - 1, v.size() * 99 / 100)];
}

void Add(CSTGTaskShot& shots, CMersenneTwister& random, bool passing) {
  const auto graphic = int32_t(random.GetInt(kFirstBuiltinShotGraphic, kLastBuiltinShotGraphic));
  const auto speed = float(random.GetReal(1.0, 3.0));
  CSTGShot301* shot = nullptr;
  if (passing) {
    // A small bullet passing beside the player.
    const auto side = random.GetInt(0, 1) == 0 ? -1.0f : 1.0f;
    const auto offset = float(random.GetReal(4.0, 25.0));
    shot = new CSTGShot301(kPlayerX + side * offset, 16.0f, speed, 90.0f, kFirstBuiltinShotGraphic, 0, 5);
  } else {
    const auto x = float(random.GetReal(32.0, 416.0)), y = float(random.GetReal(16.0, 240.0));
    shot = new CSTGShot301(x, y, speed, float(random.GetReal(0.0, 360.0)), graphic, 0, 5);
  }
  shots.AddShot(shot, CSTGShotBase::kSideEnemy, 1);
}

// The next of the eight bombs at the player, under the bomb's id.
void AddNextBomb(CSTGTaskEffect& effects, CSTGPlayerBase& player, int32_t& next) {
  std::unique_ptr<CSTGBombBase> bomb;
  switch (next++ % 8) {
    case 0: bomb = std::make_unique<CSTGBomb1A1>(&player.x, &player.y); break;
    case 1: bomb = std::make_unique<CSTGBomb1A2>(&player.x, &player.y); break;
    case 2: bomb = std::make_unique<CSTGBomb1B1>(player.x, player.y); break;
    case 3: bomb = std::make_unique<CSTGBomb1B2>(player.x, player.y); break;
    case 4: bomb = std::make_unique<CSTGBomb2A1>(player.x, player.y); break;
    case 5: bomb = std::make_unique<CSTGBomb2A2>(player.x, player.y); break;
    case 6: bomb = std::make_unique<CSTGBomb2B1>(); break;
    default: bomb = std::make_unique<CSTGBomb2B2>(); break;
  }
  effects.AddEffect(std::move(bomb), CSTGTaskEffect::kBombId);
}

void BM_Steady(benchmark::State& state) {
  Device& device = GetDevice();
  if (!device.graphics) return state.SkipWithError("no headless device");
  const auto n = int32_t(state.range(0));
  const bool withBomb = state.range(1) != 0;
  int32_t nextBomb = 0;
  const Frames frames = GetFrames();
  std::vector<double> frameMs, workMs, hitMs, renderMs;
  int64_t allocations = 0, circles = 0, grazes = 0;
  uint64_t hash = 1469598103934665603ull;
  for (auto _ : state) {
    Services services;
    stg::InstallSystemServices(&services);
    auto* player = new CSTGPlayerBase();
    player->x = kPlayerX;
    player->y = kPlayerY;
    player->grazeRadius = kGrazeRadius;
    services.tasks.AddTask(player, 1006, 1, 1);
    auto* enemies = new CSTGTaskEnemy();
    services.tasks.AddTask(enemies, 1007, 2, 2);
    auto* hit = new CSTGTaskHit();
    services.tasks.AddTask(hit, CSTGTaskHit::kTaskId, 5, 5);
    auto* effects = new CSTGTaskEffect();
    services.tasks.AddTask(effects, 1011, 0, 0);
    auto* shots = new CSTGTaskShot();
    services.tasks.AddTask(shots, CSTGTaskShot::kTaskId, 3, 4);
    device.graphics->GetDevice()->SetDrawSubmission(false);
    CMersenneTwister random(20261215);
    int32_t made = 0;
    while (shots->GetShotCount() < n) Add(*shots, random, made++ % 20 == 0);
    for (int frame = 0; frame < frames.warm + frames.measured; ++frame) {
      const bool measured = frame >= frames.warm;
      const int64_t allocationsBefore = testsupport::HeapAllocations();
      const int64_t grazesBefore = services.grazes;
      const double start = ThreadCpuMs();
      hit->AddBodyCircle(kPlayerX, kPlayerY, 0.0f, 0, 0);
      shots->Work();
      while (shots->GetShotCount() < n) Add(*shots, random, made++ % 20 == 0);
      const double worked = ThreadCpuMs();
      const auto shapes = int64_t(hit->GetShotShapeCount());
      if (withBomb && effects->FindById(CSTGTaskEffect::kBombId) == nullptr) AddNextBomb(*effects, *player, nextBomb);
      // The effects of the work layers up to the shot manager's (3) register their damage shapes
      // before the registry's pass (layer 5).
      for (int32_t layer = 0; layer < 5; ++layer) effects->WorkLayer(layer);
      hit->Work();
      for (int32_t layer = 5; layer < 8; ++layer) effects->WorkLayer(layer);
      hit->PostFrame();
      const double collided = ThreadCpuMs();
      shots->Render();
      if (withBomb)
        for (int32_t layer = 0; layer < 9; ++layer) effects->RenderLayer(layer);
      const double rendered = ThreadCpuMs();
      if (!measured) continue;
      allocations += testsupport::HeapAllocations() - allocationsBefore;
      circles += shapes;
      grazes += services.grazes - grazesBefore;
      workMs.push_back(worked - start);
      hitMs.push_back(collided - worked);
      renderMs.push_back(rendered - collided);
      frameMs.push_back(rendered - start);
    }
    shots->ForEachShot([&hash](const CSTGShotBase& s) {
      uint32_t bits[2];
      std::memcpy(&bits[0], &s.x, 4);
      std::memcpy(&bits[1], &s.y, 4);
      for (uint32_t b : bits) hash = (hash ^ b) * 1099511628211ull;
    });
    device.graphics->GetDevice()->SetDrawSubmission(true);
    services.tasks.DeleteAllTasks();
    stg::InstallSystemServices(nullptr);
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const double perFrame = frameMs.empty() ? 0.0 : 1.0 / double(frameMs.size());
  const std::string name = std::string(withBomb ? "bullet_bench.bomb." : "bullet_bench.steady.") + std::to_string(n) + ".";
  char line[160];
  auto emit = [&](const char* figure, double value, const char* unit) {
    std::snprintf(line, sizeof line, "%s%s %.3f %s", name.c_str(), figure, value, unit);
    Lines().push_back(line);
  };
  emit("frame_cpu_median", Median(frameMs), "ms");
  emit("frame_cpu_p99", Percentile99(frameMs), "ms");
  emit("shot_work", Median(workMs), "ms");
  emit("hit", Median(hitMs), "ms");
  emit("render", Median(renderMs), "ms");
  emit("records", double(circles) * perFrame, "per_frame");
  emit("grazes", double(grazes) * perFrame, "per_frame");
  emit("allocs", double(allocations) * perFrame, "per_frame");
  emit("rss_peak", double(usage.ru_maxrss) / 1024.0, "MB");
  std::snprintf(line, sizeof line, "%shash %016llx hex", name.c_str(), static_cast<unsigned long long>(hash));
  Lines().push_back(line);
  state.counters["frame_cpu_median_ms"] = Median(frameMs);
}

BENCHMARK(BM_Steady)
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({40000, 0})
    ->Args({40000, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
