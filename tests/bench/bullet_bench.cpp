// Bullets moved and batched per frame, headless: N CSTGShot301 bullets in mixed built-in graphics at
// 1-3 px per frame, each one that leaves at the clip replaced at once so N stays constant, 5 % of them
// passing the player at (224, 400) at 4-25 px so that they register their circles. Per frame: the
// shot manager's work pass and its render pass (every quad filled into the six batches and handed to
// the device, whose submission to GL is switched off), and the collision registry's hit pass against
// the player's body (grazes with their sparks), as this thread's CPU time. At exit one
// "name value unit" line per figure.
//
// The player is the built-in type 0 standing still (no keys): its Work registers its body and its
// Render draws it, as in a stage. Items and enemies are not part of these figures yet (the enemy
// manager exists and is empty).
//
// The bomb case runs the same with a built-in bomb always running (the eight in turn, each made
// anew as the last one ends): its pieces and damage shapes are worked, the shapes wear the bullets
// down in the hit pass, and the effects are drawn too (the bombs' images are not loaded, so only
// the effect sheet's sprites reach the device).
//
// The churn case runs the same with 2,000 more shots added and removed every frame: 1,000 enemy
// bullets with a kill time of 4 (removed on their fifth update) and 1,000 straight player shots
// fired from beside the player at 100 px per frame (off the screen on their sixth frame), so the
// number of shots stays level once the first six frames have filled it.
//
// The wide-hits case times the hit pass alone where one frame makes thousands of hits: 400 enemy
// bodies (200 enemies of two bodies each, as the enemy manager holds at most 256) spread over the
// upper field, under the seven beams of a CSTGBomb2B1 (each hurting within 128 of its line, so every
// beam overlaps most bodies) and across a penetrating player laser of 300 segments. Every record
// damages each enemy once a frame, so the pass asks for every overlap whether the record has already
// hit that enemy. Its hash is taken from the enemies' lives, which those answers decide.
//
// The flood case makes 700,000 bullets at once, as a script's one "Initialize" that loops on
// CreateShot01 without yielding would: the shot manager keeps as many as it has ids (655,103) and
// refuses the rest. Then ten frames as above without refilling, and the process's peak resident and
// virtual memory (all the cases before it included).
//
// Beside each case's frame, a plain kernel doing the least a frame of its N bullets must do is timed
// the same way just before it, in the same run: each position advanced by its speed along its angle
// (the angle's cosine and sine kept, as the bullets keep them), the clip test (a bullet outside the
// shot manager's clip rectangle is put back where it started, as the case replaces one that leaves)
// and four vertices of its rotated quad written into a preallocated array. The checks read the ratio
// of the two ("frame_over_kernel"), which holds on a busy machine; the absolute figures stay printed.
//
// BULLET_BENCH_FRAMES="warm,measured" changes the frame counts (the test build's smoke run).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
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
#include "stg/builtin_images.h"
#include "stg/effect/effect_manager.h"
#include "stg/enemy/enemy_manager.h"
#include "stg/hit/task_hit.h"
#include "stg/player/builtin_player_factory.h"
#include "stg/player/player_base.h"
#include "stg/shot/laser_segment.h"
#include "stg/shot/laser_trail.h"
#include "stg/shot/builtin_shot_graphics.h"
#include "stg/shot/obj_shot.h"
#include "stg/shot/straight_player_shot.h"
#include "stg/shot/task_shot.h"
#include "stg/stage/system_services.h"
#include "tests/support/bench_device.h"
#include "tests/support/bench_figures.h"
#include "tests/support/headless_graphics.h"
#include "tests/support/heap_allocation_count.h"

namespace {

constexpr float kPlayerX = 224.0f, kPlayerY = 400.0f;
constexpr int32_t kChurnEnemyShots = 1000, kChurnPlayerShots = 1000;
constexpr int32_t kChurnKillTime = 4;
constexpr float kChurnPlayerShotSpeed = 100.0f;
constexpr int32_t kPlayerShotOwner = 0x10000;
constexpr double kDegree = 3.14159265358979323846 / 180.0;
constexpr double kKeepAway = 32.0;  // how near the player the other bullets' paths may come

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

using Device = testsupport::BenchDevice;

// The shot sheet, the type-0 player's sheet and the system sheet it draws its halo from.
Device& GetDevice() {
  static Device device({stg::kShotImage, stg::kPlayer01Image, stg::kSystemImage}, 512, 256);
  return device;
}

struct Frames {
  // The warm-up outlasts the slowest passing bullet's way to the player (384 frames at 1 px per frame
  // from y 16 to 400): only then have the shapes near the player, the grazes and their sparks reached
  // their steady numbers, and the lists and pools that hold them their size.
  int warm = 400, measured = 600;
};
Frames GetFrames(Frames f = {}) {
  if (const char* text = std::getenv("BULLET_BENCH_FRAMES")) std::sscanf(text, "%d,%d", &f.warm, &f.measured);
  return f;
}

// The figures, printed after Google Benchmark's own table.
// One 64-bit FNV-1a step per 32-bit word.
void HashWord(uint64_t& hash, uint32_t word) { hash = (hash ^ word) * 1099511628211ull; }

// Every listed shot's position, in list order: the state a case's hash stands for.
void HashShotPositions(const CSTGTaskShot& shots, uint64_t& hash) {
  shots.ForEachShot([&hash](const CSTGShotBase& s) {
    uint32_t bits[2];
    std::memcpy(&bits[0], &s.x, 4);
    std::memcpy(&bits[1], &s.y, 4);
    for (uint32_t b : bits) HashWord(hash, b);
  });
}

struct PrintAtExit {
  ~PrintAtExit() {
    for (const std::string& line : lines) std::printf("%s\n", line.c_str());
  }
  std::vector<std::string> lines;
} g_print;

std::vector<std::string>& Lines() { return g_print.lines; }

// The figures of one case, each named under the case's prefix.
struct Figures {
  std::string prefix;
  void Emit(const char* figure, double value, const char* unit) const {
    char line[160];
    std::snprintf(line, sizeof line, "%s%s %.3f %s", prefix.c_str(), figure, value, unit);
    Lines().push_back(line);
  }
  void Hash(uint64_t hash) const {
    char line[160];
    std::snprintf(line, sizeof line, "%shash %016llx hex", prefix.c_str(), static_cast<unsigned long long>(hash));
    Lines().push_back(line);
  }
};

// The tasks of a stage that a case runs, added as a stage adds them, and the services installed while
// they live: the built-in type-0 player, the enemy manager, the collision registry, the effect manager
// and the shot manager.
struct StageTasks {
  StageTasks() {
    stg::InstallSystemServices(&services);
    player = CreateBuiltinPlayer(0);
    services.tasks.AddTask(player, 1006, 1, 1);
    enemies = new CSTGTaskEnemy();
    services.tasks.AddTask(enemies, CSTGTaskEnemy::kTaskId, 2, 2);
    hit = new CSTGTaskHit();
    services.tasks.AddTask(hit, CSTGTaskHit::kTaskId, 5, 5);
    effects = new CSTGTaskEffect();
    services.tasks.AddTask(effects, 1011, 0, 0);
    shots = new CSTGTaskShot();
    services.tasks.AddTask(shots, CSTGTaskShot::kTaskId, 3, 4);
  }
  ~StageTasks() {
    services.tasks.DeleteAllTasks();
    stg::InstallSystemServices(nullptr);
  }
  StageTasks(const StageTasks&) = delete;
  StageTasks& operator=(const StageTasks&) = delete;

  Services services;
  CSTGPlayerBase* player = nullptr;
  CSTGTaskEnemy* enemies = nullptr;
  CSTGTaskHit* hit = nullptr;
  CSTGTaskEffect* effects = nullptr;
  CSTGTaskShot* shots = nullptr;
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}
double Percentile99(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[std::min(v.size() - 1, v.size() * 99 / 100)];
}

// A direction from (x, y) whose path keeps clear of the player, drawn again until it does: only the
// passing bullets come near the player, so the player is never hit and stays where it stands.
float AngleMissingPlayer(CMersenneTwister& random, float x, float y) {
  for (;;) {
    const double angle = random.GetReal(0.0, 360.0);
    const double dx = std::cos(angle * kDegree), dy = std::sin(angle * kDegree);
    const double px = kPlayerX - x, py = kPlayerY - y;
    const double along = px * dx + py * dy;
    const double miss = along <= 0.0 ? std::hypot(px, py) : std::fabs(px * dy - py * dx);
    if (miss > kKeepAway) return float(angle);
  }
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
    shot = new CSTGShot301(x, y, speed, AngleMissingPlayer(random, x, y), graphic, 0, 5);
  }
  shots.AddShot(shot, CSTGShotBase::kSideEnemy, 1);
}

// The churn of one frame: short-lived enemy bullets and fast player shots, all removed within six
// frames.
void AddChurn(CSTGTaskShot& shots, CMersenneTwister& random, const CSTGPlayerBase& player) {
  for (int32_t i = 0; i < kChurnEnemyShots; ++i) {
    const auto graphic = int32_t(random.GetInt(kFirstBuiltinShotGraphic, kLastBuiltinShotGraphic));
    const auto x = float(random.GetReal(32.0, 416.0)), y = float(random.GetReal(16.0, 240.0));
    // The angle is drawn before the speed, in its own statement: the order of a call's arguments is
    // the compiler's choice, and the hash must not depend on it.
    const auto angle = float(random.GetReal(0.0, 360.0));
    const auto speed = float(random.GetReal(1.0, 3.0));
    auto* shot = new CSTGShot301(x, y, speed, angle, graphic, 0, 5);
    shot->SetKillTime(kChurnKillTime);
    shots.AddShot(shot, CSTGShotBase::kSideEnemy, 1);
  }
  for (int32_t i = 0; i < kChurnPlayerShots; ++i) {
    const auto x = player.x + float(random.GetReal(-24.0, 24.0));
    shots.AddShot(new CSTGShot001(2, 2, 19, 19, x, player.y, kChurnPlayerShotSpeed, 270.0f, 255, 1.0),
                  CSTGShotBase::kSidePlayer, kPlayerShotOwner);
  }
}

int32_t CountChurning(const CSTGTaskShot& shots) {
  int32_t count = 0;
  shots.ForEachShot([&count](const CSTGShotBase& s) {
    if (s.killTime >= 0 || s.side == CSTGShotBase::kSidePlayer) ++count;
  });
  return count;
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

// One bullet of the plain kernel, and one vertex as a batch holds it.
struct KernelBullet {
  float x, y, startX, startY, speed, cos, sin, halfSize;
};
struct KernelVertex {
  float x, y, z;
  uint32_t colour;
  float u, v;
};

// The plain kernel's CPU time per frame over n bullets, warm and measured frames as the case's, in
// the clip rectangle of a fresh shot manager.
std::vector<double> KernelFrameMs(int32_t n, const Frames& frames) {
  float left = 0, top = 0, right = 0, bottom = 0;
  {
    StageTasks stage;
    left = stage.shots->clipLeft, top = stage.shots->clipTop;
    right = stage.shots->clipRight, bottom = stage.shots->clipBottom;
  }
  CMersenneTwister random(20261218);
  std::vector<KernelBullet> bullets(static_cast<size_t>(n));
  for (KernelBullet& b : bullets) {
    b.x = b.startX = float(random.GetReal(32.0, 416.0));
    b.y = b.startY = float(random.GetReal(16.0, 240.0));
    b.speed = float(random.GetReal(1.0, 3.0));
    const double angle = random.GetReal(0.0, 360.0) * kDegree;
    b.cos = float(std::cos(angle));
    b.sin = float(std::sin(angle));
    b.halfSize = 8.0f;
  }
  std::vector<KernelVertex> vertices(bullets.size() * 4);
  std::vector<double> ms;
  uint64_t sum = 0;
  for (int frame = 0; frame < frames.warm + frames.measured; ++frame) {
    const double start = ThreadCpuMs();
    KernelVertex* out = vertices.data();
    for (KernelBullet& b : bullets) {
      b.x += b.cos * b.speed;
      b.y += b.sin * b.speed;
      if (b.x < left || b.x > right || b.y < top || b.y > bottom) {
        b.x = b.startX;
        b.y = b.startY;
      }
      const float cx = b.cos * b.halfSize, sx = b.sin * b.halfSize;
      const float corners[4][2] = {{-cx + sx, -sx - cx}, {cx + sx, sx - cx}, {-cx - sx, -sx + cx}, {cx - sx, sx + cx}};
      for (int c = 0; c < 4; ++c) *out++ = {b.x + corners[c][0], b.y + corners[c][1], 0.0f, 0xFFFFFFFFu, float(c & 1), float(c >> 1)};
    }
    const double end = ThreadCpuMs();
    uint32_t bits = 0;
    std::memcpy(&bits, &vertices[size_t(frame) % vertices.size()].x, 4);
    sum += bits;
    if (frame >= frames.warm) ms.push_back(end - start);
  }
  benchmark::DoNotOptimize(sum);
  return ms;
}

enum Scenario { kSteady = 0, kBomb = 1, kChurn = 2 };

void BM_Steady(benchmark::State& state) {
  Device& device = GetDevice();
  if (!device.graphics) return state.SkipWithError("no headless device");
  const auto n = int32_t(state.range(0));
  const auto scenario = Scenario(state.range(1));
  const bool withBomb = scenario == kBomb;
  int32_t nextBomb = 0;
  const Frames frames = GetFrames();
  std::vector<double> frameMs, workMs, hitMs, renderMs;
  int64_t allocations = 0, circles = 0, grazes = 0, added = 0, removed = 0;
  uint64_t hash = 1469598103934665603ull;
  const std::vector<double> kernelMs = KernelFrameMs(n, frames);
  for (auto _ : state) {
    StageTasks stage;
    Services& services = stage.services;
    CSTGPlayerBase* player = stage.player;
    CSTGTaskHit* hit = stage.hit;
    CSTGTaskEffect* effects = stage.effects;
    CSTGTaskShot* shots = stage.shots;
    if (player->x != kPlayerX || player->y != kPlayerY) return state.SkipWithError("the player is not at its start");
    device.graphics->GetDevice()->SetDrawSubmission(false);
    CMersenneTwister random(20261215);
    int32_t made = 0;
    while (shots->GetShotCount() < n) Add(*shots, random, made++ % 20 == 0);
    for (int frame = 0; frame < frames.warm + frames.measured; ++frame) {
      const bool measured = frame >= frames.warm;
      const int64_t allocationsBefore = testsupport::HeapAllocations();
      const int64_t grazesBefore = services.grazes;
      const int32_t shotsBefore = shots->GetShotCount();
      const int32_t madeBefore = made;
      const double start = ThreadCpuMs();
      player->Work();
      shots->Work();
      // The churning shots still alive are not part of the N kept level; counting them is not timed.
      const double paused = ThreadCpuMs();
      const int32_t churning = scenario == kChurn ? CountChurning(*shots) : 0;
      const double resumed = ThreadCpuMs();
      while (shots->GetShotCount() - churning < n) Add(*shots, random, made++ % 20 == 0);
      if (scenario == kChurn) AddChurn(*shots, random, *player);
      const double worked = ThreadCpuMs() - (resumed - paused);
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
      player->Render();
      if (withBomb)
        for (int32_t layer = 0; layer < 9; ++layer) effects->RenderLayer(layer);
      const double rendered = ThreadCpuMs();
      if (!measured) continue;
      allocations += testsupport::HeapAllocations() - allocationsBefore;
      circles += shapes;
      grazes += services.grazes - grazesBefore;
      const int64_t addedNow = made - madeBefore + (scenario == kChurn ? kChurnEnemyShots + kChurnPlayerShots : 0);
      added += addedNow;
      removed += shotsBefore + addedNow - shots->GetShotCount();
      workMs.push_back(worked - start);
      hitMs.push_back(collided - worked);
      renderMs.push_back(rendered - collided);
      frameMs.push_back(rendered - start);
    }
    HashShotPositions(*shots, hash);
    device.graphics->GetDevice()->SetDrawSubmission(true);
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const double perFrame = frameMs.empty() ? 0.0 : 1.0 / double(frameMs.size());
  static const char* const kNames[] = {"bullet_bench.steady.", "bullet_bench.bomb.", "bullet_bench.churn."};
  const Figures figures{std::string(kNames[scenario]) + std::to_string(n) + "."};
  figures.Emit("frame_cpu_median", Median(frameMs), "ms");
  figures.Emit("frame_cpu_p99", Percentile99(frameMs), "ms");
  figures.Emit("kernel_cpu_median", Median(kernelMs) * 1e3, "us");
  figures.Emit("frame_over_kernel", Median(kernelMs) > 0 ? Median(frameMs) / Median(kernelMs) : 0.0, "x");
  figures.Emit("shot_work", Median(workMs), "ms");
  figures.Emit("hit", Median(hitMs), "ms");
  figures.Emit("render", Median(renderMs), "ms");
  figures.Emit("records", double(circles) * perFrame, "per_frame");
  figures.Emit("grazes", double(grazes) * perFrame, "per_frame");
  figures.Emit("added", double(added) * perFrame, "per_frame");
  figures.Emit("removed", double(removed) * perFrame, "per_frame");
  figures.Emit("allocs", double(allocations) * perFrame, "per_frame");
  figures.Emit("rss_peak", double(usage.ru_maxrss) / 1024.0, "MB");
  figures.Hash(hash);
  state.counters["frame_cpu_median_ms"] = Median(frameMs);
}

BENCHMARK(BM_Steady)
    ->Args({1000, kSteady})
    ->Args({10000, kSteady})
    ->Args({40000, kSteady})
    ->Args({40000, kBomb})
    ->Args({1000, kChurn})
    ->Args({40000, kChurn})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

constexpr int32_t kWideEnemies = 200;
constexpr float kWideLaserWidth = 16.0f;
constexpr double kWideLaserDamage = 0.5;
// The 2B1 hurts from its 49th frame until its 359th.
constexpr int32_t kWideBombFirstHurt = 49, kWideBombHurtFrames = 359 - 49 + 1;

// A player laser whose trail stands still across the field: its Work registers the trail's segments
// as a curving laser does (penetrating, with its damage).
struct StandingLaser : CSTGShotBase {
  StandingLaser() {
    damage = kWideLaserDamage;
    life = 0x1000000;
    // The trail keeps its middle three quarters: this many points leave 300 segments.
    const int points = 397;
    for (int i = 0; i < points; ++i) {
      const float t = float(i) / float(points - 1);
      trail.PushNewest(32.0f + 384.0f * t, 200.0f + 150.0f * std::sin(t * 12.0f), 0.0f);
    }
  }
  void Work() override { stg::RegisterTrailSegments(this, trail, side, kWideLaserWidth); }
  LaserTrail trail;
};

// An enemy that counts the damage the pass deals it.
struct CountingEnemy : CSTGEnemyBase {
  explicit CountingEnemy(int64_t* damaged) : damaged(damaged) {}
  void DamageByShot(double amount) override {
    ++*damaged;
    CSTGEnemyBase::DamageByShot(amount);
  }
  void DamageBySpell(double amount) override {
    ++*damaged;
    CSTGEnemyBase::DamageBySpell(amount);
  }
  int64_t* damaged;
};

void BM_WideHits(benchmark::State& state) {
  Device& device = GetDevice();
  if (!device.graphics) return state.SkipWithError("no headless device");
  Frames frames = GetFrames({10, 300});
  // Only frames in which the bomb still hurts.
  frames.measured = std::min(frames.measured, kWideBombHurtFrames - frames.warm);
  std::vector<double> hitMs;
  int64_t allocations = 0, shapes = 0, damages = 0, bodies = 0, damaged = 0, enemyDamages = 0;
  uint64_t hash = 1469598103934665603ull;
  for (auto _ : state) {
    StageTasks stage;
    CSTGTaskEnemy* enemies = stage.enemies;
    CSTGTaskHit* hit = stage.hit;
    CSTGTaskEffect* effects = stage.effects;
    auto* laser = new StandingLaser();
    stage.shots->AddShot(laser, CSTGShotBase::kSidePlayer, kPlayerShotOwner);
    CMersenneTwister random(20261216);
    std::vector<CSTGEnemyBase*> placed;
    for (int32_t i = 0; i < kWideEnemies; ++i) {
      auto enemy = std::make_unique<CountingEnemy>(&damaged);
      enemy->x = float(random.GetReal(40.0, 408.0));
      enemy->y = float(random.GetReal(40.0, 360.0));
      enemy->life = 1e12;
      placed.push_back(enemy.get());
      if (enemies->AddEnemy(std::move(enemy)) != 1) return state.SkipWithError("an enemy found no slot");
    }
    effects->AddEffect(std::make_unique<CSTGBomb2B1>(), CSTGTaskEffect::kBombId);
    auto workEffects = [&](int32_t from, int32_t to) {
      for (int32_t layer = from; layer < to; ++layer) effects->WorkLayer(layer);
    };
    // The bomb's first frames, until its beams hurt.
    for (int32_t frame = 0; frame < kWideBombFirstHurt; ++frame) {
      workEffects(0, 8);
      hit->PostFrame();
    }
    for (int frame = 0; frame < frames.warm + frames.measured; ++frame) {
      const bool measured = frame >= frames.warm;
      const int64_t allocationsBefore = testsupport::HeapAllocations();
      const int64_t damagedBefore = damaged;
      // Each enemy's two bodies, as its script's SetCollisionA would register them.
      for (CSTGEnemyBase* enemy : placed) {
        const EnemyRef ref = enemies->RefOf(enemy);
        hit->AddBodyCircle(enemy->x, enemy->y, 16.0f, 1, enemy->GetId(), ref);
        hit->AddBodyCircle(enemy->x, enemy->y + 12.0f, 8.0f, 1, enemy->GetId(), ref);
      }
      laser->Work();
      workEffects(0, 5);
      const double start = ThreadCpuMs();
      hit->Work();
      const double end = ThreadCpuMs();
      const auto shapesNow = int64_t(hit->GetShotShapeCount());
      const auto damagesNow = int64_t(hit->GetDamageCount());
      const auto bodiesNow = int64_t(hit->GetBodyCount());
      workEffects(5, 8);
      hit->PostFrame();
      if (!measured) continue;
      allocations += testsupport::HeapAllocations() - allocationsBefore;
      shapes += shapesNow;
      damages += damagesNow;
      bodies += bodiesNow;
      enemyDamages += damaged - damagedBefore;
      hitMs.push_back(end - start);
    }
    for (const CSTGEnemyBase* enemy : placed) {
      uint32_t bits[2];
      std::memcpy(bits, &enemy->life, 8);
      for (uint32_t b : bits) HashWord(hash, b);
    }
  }
  const double perFrame = hitMs.empty() ? 0.0 : 1.0 / double(hitMs.size());
  const Figures figures{"bullet_bench.wide_hits."};
  figures.Emit("hit_median", Median(hitMs), "ms");
  figures.Emit("hit_p99", Percentile99(hitMs), "ms");
  figures.Emit("bodies", double(bodies) * perFrame, "per_frame");
  figures.Emit("shot_shapes", double(shapes) * perFrame, "per_frame");
  figures.Emit("damage_shapes", double(damages) * perFrame, "per_frame");
  figures.Emit("enemy_damages", double(enemyDamages) * perFrame, "per_frame");
  figures.Emit("allocs", double(allocations) * perFrame, "per_frame");
  figures.Hash(hash);
  state.counters["hit_median_ms"] = Median(hitMs);
}

BENCHMARK(BM_WideHits)->Iterations(1)->Unit(benchmark::kMillisecond);

// The peak of the process's address space, from the kernel's status lines; 0 when unreadable.
double VirtualPeakMb() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmPeak:") {
      double kb = 0.0;
      status >> kb;
      return kb / 1024.0;
    }
    status.ignore(1 << 16, '\n');
  }
  return 0.0;
}

void BM_Flood(benchmark::State& state) {
  Device& device = GetDevice();
  if (!device.graphics) return state.SkipWithError("no headless device");
  const auto attempts = int32_t(state.range(0));
  constexpr int kFloodFrames = 10;
  std::vector<double> frameMs;
  int32_t kept = 0, refused = 0, left = 0;
  uint64_t hash = 1469598103934665603ull;
  for (auto _ : state) {
    StageTasks stage;
    CSTGTaskShot* shots = stage.shots;
    device.graphics->GetDevice()->SetDrawSubmission(false);
    CMersenneTwister random(20261217);
    for (int32_t i = 0; i < attempts; ++i) {
      const int32_t before = shots->GetShotCount();
      Add(*shots, random, i % 20 == 0);
      refused += shots->GetShotCount() == before ? 1 : 0;
    }
    kept = shots->GetShotCount();
    for (int frame = 0; frame < kFloodFrames; ++frame) {
      const double start = ThreadCpuMs();
      stage.player->Work();
      shots->Work();
      for (int32_t layer = 0; layer < 5; ++layer) stage.effects->WorkLayer(layer);
      stage.hit->Work();
      for (int32_t layer = 5; layer < 8; ++layer) stage.effects->WorkLayer(layer);
      stage.hit->PostFrame();
      shots->Render();
      stage.player->Render();
      frameMs.push_back(ThreadCpuMs() - start);
    }
    left = shots->GetShotCount();
    HashShotPositions(*shots, hash);
    device.graphics->GetDevice()->SetDrawSubmission(true);
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const Figures figures{"bullet_bench.flood." + std::to_string(attempts) + "."};
  figures.Emit("kept", kept, "shots");
  figures.Emit("refused", refused, "shots");
  figures.Emit("left_after_frames", left, "shots");
  figures.Emit("frame_cpu_median", Median(frameMs), "ms");
  figures.Emit("rss_peak", double(usage.ru_maxrss) / 1024.0, "MB");
  figures.Emit("vm_peak", VirtualPeakMb(), "MB");
  figures.Hash(hash);
}

// Last: its peaks are the process's.
BENCHMARK(BM_Flood)->Arg(700000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
