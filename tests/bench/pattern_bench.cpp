// The costs of script patterns on the real game layer, headless, as this thread's CPU time. Prints at
// exit:
//   builtin_calls         one "MainLoop" on the enemy table calling a mix of queries and mathematics
//                         (GetPlayerX, GetPlayerY, GetEnemyX, rand, cos, sin, atan2, int,
//                         GetEnemyShotCount, IsBossExisting) 10,000 times, with a stage scene, the
//                         enemy and shot managers, a boss, a player and 100 enemy shots: the time per
//                         call above the machine's own cost of calling a native of the same arity
//                         that only builds a result of the same type (the same loop over such
//                         natives, measured in the same run);
//   builtin_calls_allocs  the heap allocations per call of those number-only rows (the same
//                         difference);
//   object_calls          2,000 bullets made with Obj_Create; Obj_BeDeleted, Obj_GetX, Obj_GetY,
//                         Obj_SetAngle and Obj_SetSpeed on each (10,000 calls), per call above the
//                         machine's own cost, and object_calls_allocs its allocations per call;
//   effect_vertex_calls   one effect object of 1,200 vertices refilled with ObjEffect_SetVertexXY,
//                         SetVertexUV and SetVertexColor (3,600 calls), per call above the machine's;
//   collision_obj_obj     1,000 Collision_Obj_Obj over bullet-bullet, laser-laser and bullet-laser
//                         pairs, per call above the machine's;
//   common_data_get/set   10,000 GetCommonData / SetCommonData on an area of 1,000 entries, present
//                         and missing (new) keys in turn, per call above the machine's;
//   common_data_save/load an area of 10,000 entries (16-byte keys; reals, 32-character strings and
//                         arrays of 8 reals in turn) through the safe write and back, ms each;
//   spawn                 one script enemy whose "MainLoop" fires 1,000 CreateShot01 per frame for
//                         600 frames, with the collision registry and a player: the enemy's work per
//                         call, AddShot included (the shots' own work is not counted);
//   spawn_allocs          the heap allocations per call;
//   timed                 a timed bullet's Work over a CSTGShot301's, measured in the same run: one
//                         script enemy making 100 CreateShotA programs of 3 SetShotDataA entries and
//                         one child each per frame (about 10,000 live CSTGShot401), then the same
//                         enemy firing CSTGShot301 at a rate that keeps about as many alive; each is
//                         the shot manager's work pass per live shot over 600 frames;
//   timed_401, timed_301  those two per-shot costs; timed_live and timed_live_301 the live bullets
//                         of each at the end of its half;
//   lasers_curving        Work + Render of 200 curving lasers of length 64 turning in circles, per
//                         trail point;
//   lasers_201, lasers_211  Work + Render per straight laser of 200 CSTGLaser201 (standing) and 200
//                         CSTGLaser211 (moving, each replaced as it leaves);
//   lasers_allocs         the heap allocations per frame of the curving and standing lasers once
//                         their trails are full;
//   queries_worst         GetEnemyX with 200 enemies of ids 56 to 255 and no boss, per call above the
//                         machine's own call cost (as builtin_calls);
//   shot_scripts.2000     2,000 shot scripts of one block, "MainLoop" turning by one degree and
//                         registering its default circles, "DrawLoop" drawing the default graphic,
//                         near a still player: the shot manager's Work and Render and the hit pass,
//                         ms per frame, and shot_scripts.2000_allocs their allocations per frame;
//   shot_script_spawn     100 shot scripts made and ended per frame (top level, "Initialize", 30
//                         frames, End, removal with "Finalize"): the enemy's and the shot manager's
//                         work per shot, less the live shots' frames (their cost per frame measured
//                         in the same run over 3,000 shots that do not end), microseconds;
//   laser_mode            200 laser-mode shot scripts of trail length 64 turning in circles with
//                         SetCollisionLaser and DrawLaser: Work + Render per trail point, and
//                         laser_mode_allocs the most allocations of a frame once the trails are full;
//   flood_100000          one script enemy whose "Initialize" fires 100,000 CreateShot01, with the
//                         collision registry and a player: that call, then the next frame's work
//                         (the enemy, the shots, the collision pass) and the shots' drawing, ms;
//   flood_100000_over_spawn  that over 100,000 times the cost of one CreateShot01 in a steady frame
//                         (as spawn, measured in the same run just before, flood_spawn_reference):
//                         what the checks read.
// Drawing goes to a headless device whose submission to GL is switched off, so the batches are
// filled but nothing is handed to GL.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "script/script_machine.h"
#include "script/script_vosk_base.h"
#include "stg/builtin/builtin_tables.h"
#include "stg/builtin_images.h"
#include "stg/effect/effect_manager.h"
#include "stg/enemy/enemy_manager.h"
#include "stg/enemy/enemy_script.h"
#include "stg/hit/task_hit.h"
#include "stg/player/player_base.h"
#include "stg/shot/builtin_shot_graphics.h"
#include "stg/shot/obj_laser.h"
#include "stg/shot/obj_shot.h"
#include "stg/shot/shot_script_vosk.h"
#include "stg/shot/sinuatable_laser.h"
#include "stg/shot/task_shot.h"
#include "stg/shot/timed_bullets.h"
#include "stg/shot/timed_lasers.h"
#include "stg/stage/stg_system.h"
#include "tests/support/bench_device.h"
#include "tests/support/bench_figures.h"
#include "tests/support/heap_allocation_count.h"
#include "tests/support/program_directory.h"
#include "tests/support/recording_services.h"

namespace {

using script::script_machine;
using script::script_value;

constexpr int kCallsPerFrame = 10000;
constexpr int kCallsPerRound = 10;

// The machine's own cost: natives that only build a result of the row's type.
script_value* Zero(script_value* result, script_machine* machine, int, script_value*) {
  *result = script_value(machine->get_registry()->real_type(), 0.0);
  return result;
}
script_value* Empty(script_value* result, script_machine*, int, script_value*) { return result; }
script_value* Text(script_value* result, script_machine* machine, int, script_value*) {
  *result = script_value(machine->get_registry()->string_type(), std::u16string_view(u"NoData"));
  return result;
}
script_value* False(script_value* result, script_machine* machine, int, script_value*) {
  *result = script_value(machine->get_registry()->boolean_type(), false);
  return result;
}

// The play the queries look at.
struct Play {
  explicit Play(bool withBoss = true) {
    stg::InstallSystemServices(&services);
    shots = new CSTGTaskShot();
    services.tasks.AddTask(shots, CSTGTaskShot::kTaskId, 3, 4);
    for (int i = 0; i < 100; ++i)
      shots->AddShot(new CSTGShot301(100.0f + i, 100.0f, 0, 0, -65535, 0, 5), 1, 1);
    if (withBoss) enemies.AddBoss(std::make_unique<CSTGEnemyBase>());
    auto* player = new CSTGPlayerBase();
    player->x = 224, player->y = 400;
    services.tasks.AddTask(player, CSTGPlayerBase::kTaskId, 1, 3);
  }
  ~Play() {
    services.tasks.DeleteAllTasks();
    stg::InstallSystemServices(nullptr);
  }
  testsupport::ProgramDirectory dir;
  testsupport::RecordingServices services;
  CSTGSystem scene;
  CSTGTaskEnemy enemies;
  CSTGTaskShot* shots = nullptr;
};

// "MainLoop" of 1,000 rounds of ten calls, the calls given as one round's text.
std::shared_ptr<script::script_engine> Compile(script::type_registry* types, const stg::BuiltinRows& rows,
                                               const std::string& round) {
  const std::string text = "@MainLoop { let a = 0; let f = false; loop(" + std::to_string(kCallsPerFrame / kCallsPerRound) +
                           ") { " + round + " } }";
  return std::make_shared<script::script_engine>(types, text.c_str(), static_cast<int>(rows.size()), rows.data());
}

// CPU milliseconds and heap allocations of one "MainLoop"; the cheapest of the runs is kept.
struct Cost {
  double ms = 1e300;
  double allocs = 1e300;
  void Measure(script_machine& machine) {
    const int64_t before = testsupport::HeapAllocations();
    const double start = testsupport::ThreadCpuMs();
    machine.call("MainLoop");
    ms = std::min(ms, testsupport::ThreadCpuMs() - start);
    allocs = std::min(allocs, static_cast<double>(testsupport::HeapAllocations() - before));
  }
};

// The cost per call of a round of rows above the same round of bare natives, in the same run, as
// the figure `name` (and `name`_allocs when asked).
void CallCosts(benchmark::State& state, const char* name, const std::string& round, const std::string& bareRound,
               bool withAllocations) {
  script::type_registry types;
  stg::BuiltinRows rows = stg::BuiltinTable(script::script_kind::enemy);
  rows.push_back({"Zero0", Zero, 0});
  rows.push_back({"Zero1", Zero, 1});
  rows.push_back({"Zero2", Zero, 2});
  rows.push_back({"False0", False, 0});
  auto builtins = Compile(&types, rows, round);
  auto baseline = Compile(&types, rows, bareRound);
  if (builtins->get_error() || baseline->get_error()) {
    state.SkipWithError("the patterns do not compile");
    return;
  }
  script_machine withBuiltins(builtins), withNothing(baseline);
  withBuiltins.run();
  withNothing.run();
  withBuiltins.call("MainLoop");  // warm
  withNothing.call("MainLoop");
  if (withBuiltins.get_error() || withNothing.get_error()) {
    state.SkipWithError((withBuiltins.get_error_message() + withNothing.get_error_message()).c_str());
    return;
  }
  Cost real, bare;
  for (auto _ : state) {
    real.Measure(withBuiltins);
    bare.Measure(withNothing);
  }
  testsupport::Figures().Add(name, (real.ms - bare.ms) * 1e6 / kCallsPerFrame, "ns/call");
  if (withAllocations)
    testsupport::Figures().Add(std::string(name) + "_allocs", (real.allocs - bare.allocs) / kCallsPerFrame,
                               "allocs/call");
}

void BM_BuiltinCalls(benchmark::State& state) {
  Play play;
  CallCosts(state, "builtin_calls",
            "a = GetPlayerX; a = GetPlayerY; a = GetEnemyX; a = rand(0, 1); a = cos(a); a = sin(30); "
            "a = atan2(1, 2); a = int(2.5); a = GetEnemyShotCount; f = IsBossExisting;",
            "a = Zero0; a = Zero0; a = Zero0; a = Zero2(0, 1); a = Zero1(a); "
            "a = Zero1(30); a = Zero2(1, 2); a = Zero1(2.5); a = Zero0; f = False0;",
            true);
}
BENCHMARK(BM_BuiltinCalls)->Unit(benchmark::kMillisecond)->Iterations(200);

// GetEnemyX looks for the enemy of the lowest id: 200 enemies of ids 56 to 255 in the slots, no
// boss.
void BM_QueriesWorst(benchmark::State& state) {
  Play play(false);
  for (int i = 0; i < 55; ++i) play.enemies.AddEnemy(std::make_unique<CSTGEnemyBase>());
  for (int id = 1; id <= 55; ++id) play.enemies.DeleteEnemyById(id);
  for (int i = 0; i < 200; ++i) play.enemies.AddEnemy(std::make_unique<CSTGEnemyBase>());
  if (play.enemies.GetEnemyNum() != 200 || play.enemies.GetEnemyById(56) == nullptr ||
      play.enemies.GetEnemyById(255) == nullptr)
    return state.SkipWithError("the enemies are not ids 56 to 255");
  std::string round, bareRound;
  for (int i = 0; i < kCallsPerRound; ++i) {
    round += "a = GetEnemyX; ";
    bareRound += "a = Zero0; ";
  }
  CallCosts(state, "queries_worst", round, bareRound, false);
}
BENCHMARK(BM_QueriesWorst)->Unit(benchmark::kMillisecond)->Iterations(200);

constexpr int kWarmFrames = 120;
constexpr int kMeasuredFrames = 600;

double Median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// A stage of script enemies: the program directory holding their file, the stage scene with its
// script cache, the enemy and shot managers, the collision registry and a player at (224, 400).
struct ScriptPlay {
  // `spawn` false leaves the enemy for Spawn, so its "Initialize" can be measured.
  explicit ScriptPlay(const char* enemyScript, bool spawn = true) {
    stg::InstallSystemServices(&services);
    auto* player = new CSTGPlayerBase();
    player->x = 224, player->y = 400;
    services.tasks.AddTask(player, CSTGPlayerBase::kTaskId, 1, 3);
    shots = new CSTGTaskShot();
    services.tasks.AddTask(shots, CSTGTaskShot::kTaskId, 3, 4);
    hit = new CSTGTaskHit();
    services.tasks.AddTask(hit, CSTGTaskHit::kTaskId, 5, 5);
    dir.dir().Write("enemy.txt", enemyScript);
    if (spawn) Spawn();
  }
  // The enemy of the script, its "Initialize" run at once.
  void Spawn() {
    CSTGEnemySpawnRecord record;
    record.scriptPath = dir.dir().internal() + "enemy.txt";
    record.x = 224;
    record.y = 120;
    enemies.AddEnemy(std::make_unique<CSTGEnemyScriptVosk>(std::move(record)));
  }
  ~ScriptPlay() {
    enemies.DeleteAllEnemy();
    services.tasks.DeleteAllTasks();
    stg::InstallSystemServices(nullptr);
  }
  // The shots' and the registry's part of a frame.
  void ShotsAndHits() {
    hit->Work();
    hit->PostFrame();
  }
  testsupport::ProgramDirectory dir;
  testsupport::RecordingServices services;
  CSTGSystem scene;
  CSTGTaskEnemy enemies;
  CSTGTaskShot* shots = nullptr;
  CSTGTaskHit* hit = nullptr;
};

constexpr int kSpawnCalls = 1000;
constexpr const char* kSpawnScript =
    "script_enemy_main {\n"
    "  let t = 0;\n"
    "  @Initialize { SetLife(1000); }\n"
    "  @MainLoop {\n"
    "    let a = t * 7;\n"
    "    loop(1000) { CreateShot01(224, 120, 8, a, RED01, 0); a += 0.36; }\n"
    "    t++;\n"
    "  }\n"
    "  @DrawLoop { }\n"
    "}\n";

// The cost of one CreateShot01 in a steady frame (per call, and its allocations), over `measured`
// frames after the warm ones; false when the enemy did not fire its shots.
struct SpawnCost {
  std::vector<double> perCall, allocations;
};
bool MeasureSpawn(int measured, SpawnCost& cost) {
  ScriptPlay play(kSpawnScript);
  for (int frame = 0; frame < kWarmFrames + measured; ++frame) {
    const int32_t before = play.shots->GetShotCount();
    const int64_t allocationsBefore = testsupport::HeapAllocations();
    const double start = testsupport::ThreadCpuMs();
    play.enemies.Work();
    const double ms = testsupport::ThreadCpuMs() - start;
    const int64_t allocated = testsupport::HeapAllocations() - allocationsBefore;
    const int32_t fired = play.shots->GetShotCount() - before;
    play.shots->Work();
    play.ShotsAndHits();
    if (frame < kWarmFrames) continue;
    if (fired != kSpawnCalls) return false;
    cost.perCall.push_back(ms * 1e6 / kSpawnCalls);
    cost.allocations.push_back(double(allocated) / kSpawnCalls);
  }
  return true;
}

void BM_Spawn(benchmark::State& state) {
  SpawnCost cost;
  for (auto _ : state) {
    if (!MeasureSpawn(kMeasuredFrames, cost)) return state.SkipWithError("the enemy did not fire 1,000 shots in a frame");
  }
  testsupport::Figures().Add("spawn", Median(cost.perCall), "ns/call");
  testsupport::Figures().Add("spawn_allocs", Median(cost.allocations), "allocs/call");
}
BENCHMARK(BM_Spawn)->Unit(benchmark::kMillisecond)->Iterations(1);

// 100 programs per frame, each of three keyframes (start, speed up, change graphic; no turning, as
// the plain bullets do not turn) and one child released at its frame 30; then CreateShot01 at the
// child's speed and at the rate that keeps as many alive (the children live longer than a plain
// bullet, so that is more than the two bullets of a program).
constexpr const char* kTimedScript =
    "script_enemy_main {\n"
    "  let t = 0;\n"
    "  @Initialize { SetLife(1000); }\n"
    "  @MainLoop {\n"
    "    let a = t * 7;\n"
    "    if (t < 720) {\n"
    "      loop(100) {\n"
    "        CreateShotA(1, 224, 120, 0);\n"
    "        SetShotDataA(1, 0, 4, a, 0, 0, 4, RED01);\n"
    "        SetShotDataA(1, 20, NULL, NULL, 0, 0.1, 6, RED01);\n"
    "        SetShotDataA(1, 40, 6, NULL, 0, 0, 6, BLUE01);\n"
    "        CreateShotA(2, 0, 0, 0);\n"
    "        SetShotDataA(2, 0, 5, a + 180, 0, 0, 5, GREEN01);\n"
    "        AddShot(30, 1, 2, 0);\n"
    "        FireShot(1);\n"
    "        a += 3.6;\n"
    "      }\n"
    "    } else {\n"
    "      loop(240) { CreateShot01(224, 120, 5, a, RED01, 0); a += 1.5; }\n"
    "    }\n"
    "    t++;\n"
    "  }\n"
    "  @DrawLoop { }\n"
    "}\n";

void BM_Timed(benchmark::State& state) {
  std::vector<double> timed, plain;
  double live = 0, livePlain = 0;
  for (auto _ : state) {
    ScriptPlay play(kTimedScript);
    // 720 frames of programs (the last 600 measured), then the plain bullets: 120 frames for the
    // programs' bullets to leave and the plain ones to fill in, and 600 measured.
    for (int frame = 0; frame < 2 * (kWarmFrames + kMeasuredFrames); ++frame) {
      play.enemies.Work();
      const int32_t count = play.shots->GetShotCount();
      const double start = testsupport::ThreadCpuMs();
      play.shots->Work();
      const double ms = testsupport::ThreadCpuMs() - start;
      play.ShotsAndHits();
      const int phaseFrame = frame % (kWarmFrames + kMeasuredFrames);
      if (phaseFrame < kWarmFrames || count == 0) continue;
      (frame < kWarmFrames + kMeasuredFrames ? timed : plain).push_back(ms * 1e6 / count);
      if (frame == kWarmFrames + kMeasuredFrames - 1) live = count;
      if (frame == 2 * (kWarmFrames + kMeasuredFrames) - 1) livePlain = count;
    }
  }
  const double timedNs = Median(timed), plainNs = Median(plain);
  testsupport::Figures().Add("timed", plainNs > 0 ? timedNs / plainNs : 0.0, "x");
  testsupport::Figures().Add("timed_401", timedNs, "ns/shot");
  testsupport::Figures().Add("timed_301", plainNs, "ns/shot");
  testsupport::Figures().Add("timed_live", live, "shots");
  testsupport::Figures().Add("timed_live_301", livePlain, "shots");
}
BENCHMARK(BM_Timed)->Unit(benchmark::kMillisecond)->Iterations(1);

// The device the lasers draw on, with a white "img\\Shot.png".
testsupport::BenchDevice& GetDevice() {
  static testsupport::BenchDevice device({stg::kShotImage}, 512, 256);
  return device;
}

constexpr int kLasers = 200;
constexpr int32_t kLaserLength = 64;
constexpr float kTurn = 3.0f;  // degrees per frame: a circle of about 38 px at speed 2

CSTGObjSinuatableLaser* NewCurvingLaser(int i) {
  auto* laser = new CSTGObjSinuatableLaser();
  laser->x = float(80 + (i * 37) % 288);
  laser->y = float(80 + (i * 53) % 288);
  laser->speed = 2;
  laser->angle = float(i * 17 % 360);
  laser->length = kLaserLength;
  laser->width = 12;
  laser->SetGraphic(kFirstBuiltinShotGraphic + i % 96);
  return laser;
}

CSTGShotBase* NewMovingLaser(int i) {
  return new CSTGLaser211(float(40 + (i * 37) % 368), float(40 + (i * 53) % 200), 3.0f, float(i * 17 % 360), 120.0f,
                          16, kFirstBuiltinShotGraphic + i % 96, 0);
}

void BM_Lasers(benchmark::State& state) {
  testsupport::BenchDevice& device = GetDevice();
  if (!device.graphics) return state.SkipWithError("no headless device");
  std::vector<double> perPoint, per201, per211, allocations;
  for (auto _ : state) {
    for (int kind = 0; kind < 3; ++kind) {
      testsupport::RecordingServices services;
      stg::InstallSystemServices(&services);
      auto* shots = new CSTGTaskShot();
      services.tasks.AddTask(shots, CSTGTaskShot::kTaskId, 3, 4);
      auto* hit = new CSTGTaskHit();
      services.tasks.AddTask(hit, CSTGTaskHit::kTaskId, 5, 5);
      std::vector<CSTGObjSinuatableLaser*> curving;
      int made = 0;
      for (; made < kLasers; ++made) {
        CSTGShotBase* laser = nullptr;
        if (kind == 0) {
          curving.push_back(NewCurvingLaser(made));
          laser = curving.back();
        } else if (kind == 1) {
          laser = new CSTGLaser201(float(40 + (made * 37) % 368), float(40 + (made * 53) % 400), 300.0f, 16.0f,
                                   65536, kFirstBuiltinShotGraphic + made % 96, 0);
        } else {
          laser = NewMovingLaser(made);
        }
        shots->AddShot(laser, CSTGShotBase::kSideEnemy, 1);
      }
      for (int frame = 0; frame < kWarmFrames + kMeasuredFrames; ++frame) {
        for (CSTGObjSinuatableLaser* laser : curving) laser->angle += kTurn;
        size_t points = 0;
        for (const CSTGObjSinuatableLaser* laser : curving) points += laser->Trail().Size();
        const int32_t count = shots->GetShotCount();
        const int64_t allocationsBefore = testsupport::HeapAllocations();
        const double start = testsupport::ThreadCpuMs();
        shots->Work();
        shots->Render();
        const double ms = testsupport::ThreadCpuMs() - start;
        const int64_t allocated = testsupport::HeapAllocations() - allocationsBefore;
        hit->Work();
        hit->PostFrame();
        if (shots->GetShotCount() != count && kind != 2) return state.SkipWithError("a laser left");
        while (shots->GetShotCount() < kLasers) shots->AddShot(NewMovingLaser(made++), CSTGShotBase::kSideEnemy, 1);
        if (frame < kWarmFrames) continue;
        if (kind == 0) {
          perPoint.push_back(ms * 1e6 / double(points));
          allocations.push_back(double(allocated));
        } else if (kind == 1) {
          per201.push_back(ms * 1e6 / count);
          allocations.push_back(double(allocated));
        } else {
          per211.push_back(ms * 1e6 / count);
        }
      }
      services.tasks.DeleteAllTasks();
      stg::InstallSystemServices(nullptr);
    }
  }
  testsupport::Figures().Add("lasers_curving", Median(perPoint), "ns/point");
  testsupport::Figures().Add("lasers_201", Median(per201), "ns/laser");
  testsupport::Figures().Add("lasers_211", Median(per211), "ns/laser");
  std::sort(allocations.begin(), allocations.end());
  testsupport::Figures().Add("lasers_allocs", allocations.empty() ? 0.0 : allocations.back(), "max_per_frame");
}
BENCHMARK(BM_Lasers)->Unit(benchmark::kMillisecond)->Iterations(1);
// The rows of a kind's table and the machine's own-cost natives: ZeroN answer a real, FalseN a
// boolean, EmptyN nothing, each taking N arguments.
stg::BuiltinRows RowsWithBaseline(script::script_kind kind) {
  stg::BuiltinRows rows = stg::BuiltinTable(kind);
  static const char* zero[] = {"Zero0", "Zero1", "Zero2", "Zero3", "Zero4", "Zero5", "Zero6"};
  static const char* empty[] = {"Empty0", "Empty1", "Empty2", "Empty3", "Empty4", "Empty5", "Empty6"};
  static const char* falses[] = {"False0", "False1", "False2"};
  for (int n = 0; n <= 6; ++n) {
    rows.push_back({zero[n], Zero, n});
    rows.push_back({empty[n], Empty, n});
  }
  for (int n = 0; n <= 2; ++n) rows.push_back({falses[n], False, n});
  rows.push_back({"Text1", Text, 1});
  return rows;
}

// A script text's "MainLoop" (and its "Initialize"), timed against the same loop over own-cost natives.
struct Pattern {
  const char* figure;
  int callsPerFrame;
  std::string setup;     // the body of "Initialize"
  std::string calls;     // the body of "MainLoop"
  std::string baseline;  // the same over own-cost natives
};

void MeasurePattern(benchmark::State& state, script::script_kind kind, const Pattern& p, CSTGScriptVoskBase* owner,
                    const char* allocFigure = nullptr, script::type_registry* registry = nullptr) {
  script::type_registry fresh;
  script::type_registry& types = registry != nullptr ? *registry : fresh;
  const stg::BuiltinRows rows = RowsWithBaseline(kind);
  const auto compile = [&](const std::string& body) {
    const std::string text = "let a = 0; let f = false; let t = \"\"; @Initialize { " + p.setup + " } @MainLoop { " +
                             body + " }";
    return std::make_shared<script::script_engine>(&types, text.c_str(), static_cast<int>(rows.size()), rows.data());
  };
  auto real = compile(p.calls);
  auto bare = compile(p.baseline);
  if (real->get_error() || bare->get_error()) {
    state.SkipWithError((real->get_error_message() + bare->get_error_message()).c_str());
    return;
  }
  script_machine withRows(real), withNothing(bare);
  withRows.set_owner(owner);
  withNothing.set_owner(owner);
  withRows.run();
  withRows.call("Initialize");
  withNothing.run();
  withRows.call("MainLoop");  // warm
  withNothing.call("MainLoop");
  if (withRows.get_error() || withNothing.get_error()) {
    state.SkipWithError((withRows.get_error_message() + withNothing.get_error_message()).c_str());
    return;
  }
  Cost measured, own;
  for (auto _ : state) {
    measured.Measure(withRows);
    own.Measure(withNothing);
  }
  testsupport::Figures().Add(p.figure, (measured.ms - own.ms) * 1e6 / p.callsPerFrame, "ns/call");
  if (allocFigure != nullptr)
    testsupport::Figures().Add(allocFigure, (measured.allocs - own.allocs) / p.callsPerFrame, "allocs/call");
}

struct ScriptOwnerProbe : CSTGScriptVoskBase {};

void BM_ObjectCalls(benchmark::State& state) {
  Play play;
  CSTGTaskEffect effects;
  ScriptOwnerProbe owner;
  const Pattern p{"object_calls", 10000, "loop(2000) { Obj_Create(OBJ_SHOT); }",
                  "let i = 257; loop(2000) { f = Obj_BeDeleted(i); a = Obj_GetX(i); a = Obj_GetY(i); "
                  "Obj_SetAngle(i, 1); Obj_SetSpeed(i, 1); i = i + 1; }",
                  "let i = 257; loop(2000) { f = False1(i); a = Zero1(i); a = Zero1(i); Empty2(i, 1); Empty2(i, 1); "
                  "i = i + 1; }"};
  MeasurePattern(state, script::script_kind::stage, p, &owner, "object_calls_allocs");
}
BENCHMARK(BM_ObjectCalls)->Unit(benchmark::kMillisecond)->Iterations(100);

void BM_EffectVertexCalls(benchmark::State& state) {
  Play play;
  CSTGTaskEffect effects;
  ScriptOwnerProbe owner;
  const Pattern vertices{
      "effect_vertex_calls", 3600, "a = Obj_Create(OBJ_EFFECT); ObjEffect_CreateVertex(a, 1200);",
      "let j = 0; loop(1200) { ObjEffect_SetVertexXY(a, j, 1, 2); ObjEffect_SetVertexUV(a, j, 3, 4); "
      "ObjEffect_SetVertexColor(a, j, 255, 128, 64, 32); j = j + 1; }",
      "let j = 0; loop(1200) { Empty4(a, j, 1, 2); Empty4(a, j, 3, 4); Empty6(a, j, 255, 128, 64, 32); j = j + 1; }"};
  MeasurePattern(state, script::script_kind::stage, vertices, &owner);
}
BENCHMARK(BM_EffectVertexCalls)->Unit(benchmark::kMillisecond)->Iterations(100);

void BM_CollisionObjObj(benchmark::State& state) {
  Play play;
  CSTGTaskShot* shots = play.shots;
  // Ids 357.. (after the play's 100 bullets): bullet, bullet, laser, laser in turn.
  for (int i = 0; i < 4; ++i) {
    auto* bullet = new CSTGObjShot();
    bullet->x = 50.0f + i;
    bullet->y = 60.0f;
    bullet->rect = {0, 0, 16, 16};
    if (i >= 2) {
      auto* laser = new CSTGObjLaser();
      laser->x = 40.0f;
      laser->y = 30.0f + i;
      laser->angle = 30.0f;
      laser->length = 120.0f;
      laser->growth = 1.0f;
      delete bullet;
      shots->AddShot(laser, 1, 1);
    } else {
      shots->AddShot(bullet, 1, 1);
    }
  }
  const Pattern p{"collision_obj_obj", 1000, "",
                  "loop(333) { f = Collision_Obj_Obj(357, 358); f = Collision_Obj_Obj(359, 360); "
                  "f = Collision_Obj_Obj(357, 359); } f = Collision_Obj_Obj(360, 358);",
                  "loop(333) { f = False2(357, 358); f = False2(359, 360); f = False2(357, 359); } f = False2(360, 358);"};
  MeasurePattern(state, script::script_kind::enemy, p, nullptr);
}
BENCHMARK(BM_CollisionObjObj)->Unit(benchmark::kMillisecond)->Iterations(200);

void FillArea(CCommonDataArea* area, script::type_registry& types, int entries, bool mixed) {
  for (int i = 0; i < entries; ++i) {
    char key[32];
    std::snprintf(key, sizeof key, mixed ? "common_key_%05d" : "k%d", i);
    script_value value(types.real_type(), static_cast<double>(i));
    if (mixed && i % 3 == 1) value = script_value(types.string_type(), std::u16string(32, u'x'));
    if (mixed && i % 3 == 2) {
      value = script_value(types.string_type(), std::u16string_view());
      for (int e = 0; e < 8; ++e)
        value.append_element(types.array_type_of(types.real_type()), script_value(types.real_type(), e * 1.5));
    }
    area->Set(key, value);
  }
}

void BM_CommonDataGet(benchmark::State& state) {
  Play play;
  FillArea(play.scene.GetCommonData().Default(), *play.scene.GetTypeRegistry(), 1000, false);
  const Pattern get{"common_data_get", 10000, "",
                    "loop(5000) { a = GetCommonData(\"k500\"); t = GetCommonData(\"missing\"); }",
                    "loop(5000) { a = Zero1(\"k500\"); t = Text1(\"missing\"); }"};
  MeasurePattern(state, script::script_kind::stage, get, nullptr, nullptr, play.scene.GetTypeRegistry().get());
}
BENCHMARK(BM_CommonDataGet)->Unit(benchmark::kMillisecond)->Iterations(100);

void BM_CommonDataSet(benchmark::State& state) {
  Play play;
  FillArea(play.scene.GetCommonData().Default(), *play.scene.GetTypeRegistry(), 1000, false);
  const Pattern set{"common_data_set", 10000, "",
                    "loop(5000) { SetCommonData(\"k500\", 1); SetCommonData(\"new\", a); }",
                    "loop(5000) { Empty2(\"k500\", 1); Empty2(\"new\", a); }"};
  MeasurePattern(state, script::script_kind::stage, set, nullptr, nullptr, play.scene.GetTypeRegistry().get());
}
BENCHMARK(BM_CommonDataSet)->Unit(benchmark::kMillisecond)->Iterations(100);

void BM_CommonDataSaveLoad(benchmark::State& state) {
  Play play;
  play.dir.dir().Write("script/keep.txt", "x");
  FillArea(play.scene.GetCommonData().Default(), *play.scene.GetTypeRegistry(), 10000, true);
  double save = 1e300, load = 1e300;
  for (auto _ : state) {
    double start = testsupport::ThreadCpuMs();
    if (!play.scene.SaveCommonDataArea("script\\bench_save.dat", "")) state.SkipWithError("not saved");
    save = std::min(save, testsupport::ThreadCpuMs() - start);
    start = testsupport::ThreadCpuMs();
    if (!play.scene.LoadCommonDataArea("script\\bench_save.dat", "")) state.SkipWithError("not loaded");
    load = std::min(load, testsupport::ThreadCpuMs() - start);
  }
  testsupport::Figures().Add("common_data_save", save, "ms");
  testsupport::Figures().Add("common_data_load", load, "ms");
}
BENCHMARK(BM_CommonDataSaveLoad)->Unit(benchmark::kMillisecond)->Iterations(10);

// ---- Shot scripts. The enemy file holds the shot blocks; its "MainLoop" makes the shots.

constexpr int kScriptShots = 2000;
constexpr const char* kShotScriptsFile =
    "script_enemy_main {\n"
    "  let t = 0;\n"
    "  @Initialize { SetLife(1000); }\n"
    "  @MainLoop {\n"
    "    if (t == 0) {\n"
    "      let i = 0;\n"
    "      loop(2000) { CreateShotFromScript(\"Turn\", 24 + (i % 100) * 4, 40 + int(i / 100) * 14, 0, i, 0, 0); i++; }\n"
    "    }\n"
    "    t++;\n"
    "  }\n"
    "  @DrawLoop { }\n"
    "}\n"
    "script_shot Turn {\n"
    "  @Initialize { SetDefault(RED01); }\n"
    "  @MainLoop { SetAngle(GetAngle() + 1); SetCollisionBDefault(); }\n"
    "  @DrawLoop { DrawGraphicDefault(); }\n"
    "}\n";

void BM_ShotScripts(benchmark::State& state) {
  if (!GetDevice().graphics) return state.SkipWithError("no headless device");
  std::vector<double> frameMs, allocations;
  for (auto _ : state) {
    ScriptPlay play(kShotScriptsFile);
    for (int frame = 0; frame < kWarmFrames + kMeasuredFrames; ++frame) {
      play.enemies.Work();
      // The still player's body, 60 px below the lowest row of shots.
      play.hit->AddBodyCircle(224, 400, 2, CSTGShotBase::kSidePlayer, 0);
      const int64_t allocationsBefore = testsupport::HeapAllocations();
      const double start = testsupport::ThreadCpuMs();
      play.shots->Work();
      play.shots->Render();
      play.ShotsAndHits();
      const double ms = testsupport::ThreadCpuMs() - start;
      const int64_t allocated = testsupport::HeapAllocations() - allocationsBefore;
      if (frame < kWarmFrames) continue;
      if (play.shots->GetShotCount() != kScriptShots) return state.SkipWithError("not 2,000 shot scripts alive");
      frameMs.push_back(ms);
      allocations.push_back(double(allocated));
    }
  }
  testsupport::Figures().Add("shot_scripts.2000", Median(frameMs), "ms/frame");
  testsupport::Figures().Add("shot_scripts.2000_allocs", Median(allocations), "allocs/frame");
}
BENCHMARK(BM_ShotScripts)->Unit(benchmark::kMillisecond)->Iterations(1);

// Frames 0 to 659 make 100 shots living 30 frames; frame 660 makes 3,000 that live on, whose frames
// give the cost of a live shot's frame.
constexpr int kSpawnPhase = 660;
constexpr int kShotsMadePerFrame = 100;
constexpr const char* kShotSpawnFile =
    "script_enemy_main {\n"
    "  let t = 0;\n"
    "  let a = 0;\n"
    "  @Initialize { SetLife(1000); }\n"
    "  @MainLoop {\n"
    "    if (t < 660) {\n"
    "      loop(100) { CreateShotFromScript(\"Life\", 224, 200, 0, a, 0, 30); a += 3.6; }\n"
    "    } else if (t == 660) {\n"
    "      loop(3000) { CreateShotFromScript(\"Life\", 224, 200, 0, a, 0, 1000000); a += 0.12; }\n"
    "    }\n"
    "    t++;\n"
    "  }\n"
    "  @DrawLoop { }\n"
    "}\n"
    "script_shot Life {\n"
    "  let n = 0;\n"
    "  let life = GetArgument();\n"
    "  @Initialize { SetDefault(RED01); }\n"
    "  @MainLoop { n++; if (n == life) { End(); } }\n"
    "  @Finalize { n = 0; }\n"
    "}\n";

void BM_ShotScriptSpawn(benchmark::State& state) {
  std::vector<double> spawningMs, spawningLive, liveFrameMs;
  for (auto _ : state) {
    ScriptPlay play(kShotSpawnFile);
    for (int frame = 0; frame < kSpawnPhase + kWarmFrames + kMeasuredFrames / 2; ++frame) {
      const double start = testsupport::ThreadCpuMs();
      play.enemies.Work();
      const double made = testsupport::ThreadCpuMs();
      const int32_t live = play.shots->GetShotCount();
      play.shots->Work();
      const double end = testsupport::ThreadCpuMs();
      if (frame >= kWarmFrames && frame < kSpawnPhase) {
        spawningMs.push_back(end - start);
        spawningLive.push_back(live);
      } else if (frame >= kSpawnPhase + kWarmFrames) {
        if (live != 3000) return state.SkipWithError("not 3,000 lasting shot scripts");
        liveFrameMs.push_back((end - made) / live);
      }
    }
  }
  // Per shot: a spawning frame's cost less its live shots' frames, over the shots made in it.
  const double perLiveFrame = Median(liveFrameMs);
  std::vector<double> perShot;
  for (size_t i = 0; i < spawningMs.size(); ++i)
    perShot.push_back((spawningMs[i] - spawningLive[i] * perLiveFrame) * 1e3 / kShotsMadePerFrame);
  testsupport::Figures().Add("shot_script_spawn", Median(perShot), "us/shot");
  testsupport::Figures().Add("shot_script_spawn_frame", perLiveFrame * 1e6, "ns/live_shot");
}
BENCHMARK(BM_ShotScriptSpawn)->Unit(benchmark::kMillisecond)->Iterations(1);

constexpr int kLaserScripts = 200;
constexpr const char* kLaserModeFile =
    "script_enemy_main {\n"
    "  let t = 0;\n"
    "  @Initialize { SetLife(1000); }\n"
    "  @MainLoop {\n"
    "    if (t == 0) {\n"
    "      let i = 0;\n"
    "      loop(200) { CreateShotFromScript(\"Ray\", 80 + (i * 37) % 288, 80 + (i * 53) % 288, 2, (i * 17) % 360, 0, 0); i++; }\n"
    "    }\n"
    "    t++;\n"
    "  }\n"
    "  @DrawLoop { }\n"
    "}\n"
    "script_shot Ray {\n"
    "  SetLaser(12, 64, RED01);\n"
    "  @MainLoop { SetAngle(GetAngle() + 3); SetCollisionLaser(); }\n"
    "  @DrawLoop { DrawLaser(); }\n"
    "}\n";

void BM_LaserMode(benchmark::State& state) {
  if (!GetDevice().graphics) return state.SkipWithError("no headless device");
  std::vector<double> perPoint, allocations;
  for (auto _ : state) {
    ScriptPlay play(kLaserModeFile);
    std::vector<const CSTGShotScriptVosk*> rays;
    for (int frame = 0; frame < kWarmFrames + kMeasuredFrames; ++frame) {
      play.enemies.Work();
      if (frame == 0) {
        play.shots->ForEachShot([&](const CSTGShotBase& s) {
          if (const auto* ray = dynamic_cast<const CSTGShotScriptVosk*>(&s)) rays.push_back(ray);
        });
        if (rays.size() != kLaserScripts) return state.SkipWithError("not 200 laser-mode shot scripts");
      }
      size_t points = 0;
      for (const CSTGShotScriptVosk* ray : rays) points += ray->Trail().Size();
      const int64_t allocationsBefore = testsupport::HeapAllocations();
      const double start = testsupport::ThreadCpuMs();
      play.shots->Work();
      play.shots->Render();
      const double ms = testsupport::ThreadCpuMs() - start;
      const int64_t allocated = testsupport::HeapAllocations() - allocationsBefore;
      play.ShotsAndHits();
      if (frame < kWarmFrames) continue;
      if (play.shots->GetShotCount() != kLaserScripts) return state.SkipWithError("a laser-mode shot ended");
      perPoint.push_back(ms * 1e6 / double(points));
      allocations.push_back(double(allocated));
    }
  }
  testsupport::Figures().Add("laser_mode", Median(perPoint), "ns/point");
  std::sort(allocations.begin(), allocations.end());
  testsupport::Figures().Add("laser_mode_allocs", allocations.empty() ? 0.0 : allocations.back(), "max_per_frame");
}
BENCHMARK(BM_LaserMode)->Unit(benchmark::kMillisecond)->Iterations(1);

constexpr int kFloodShots = 100000;
constexpr const char* kFloodScript =
    "script_enemy_main {\n"
    "  @Initialize {\n"
    "    SetLife(1000);\n"
    "    let a = 0;\n"
    "    loop(100000) { CreateShot01(224, 120, 2, a, RED01, 0); a += 0.0036; }\n"
    "  }\n"
    "  @MainLoop { }\n"
    "  @DrawLoop { }\n"
    "}\n";

void BM_Flood(benchmark::State& state) {
  if (!GetDevice().graphics) return state.SkipWithError("no headless device");
  // The reference, measured in the same run just before: one CreateShot01 in a steady frame.
  SpawnCost reference;
  if (!MeasureSpawn(kMeasuredFrames / 4, reference)) return state.SkipWithError("the reference enemy did not fire");
  const double oneShotNs = Median(reference.perCall);
  for (auto _ : state) {
    ScriptPlay play(kFloodScript, false);
    const double start = testsupport::ThreadCpuMs();
    play.Spawn();
    play.enemies.Work();
    play.shots->Work();
    play.ShotsAndHits();
    play.shots->Render();
    const double ms = testsupport::ThreadCpuMs() - start;
    if (play.shots->GetShotCount() != kFloodShots) return state.SkipWithError("not 100,000 shots after the flood");
    testsupport::Figures().Add("flood_100000", ms, "ms");
    // What the flood costs per shot over a steady frame's shot.
    if (oneShotNs > 0) testsupport::Figures().Add("flood_100000_over_spawn", ms * 1e6 / (kFloodShots * oneShotNs), "x");
  }
  testsupport::Figures().Add("flood_spawn_reference", oneShotNs, "ns/call");
}
BENCHMARK(BM_Flood)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
