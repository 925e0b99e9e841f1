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
//                         difference).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

#include "script/script_machine.h"
#include "stg/builtin/builtin_tables.h"
#include "stg/enemy/enemy_manager.h"
#include "stg/player/player_base.h"
#include "stg/shot/obj_shot.h"
#include "stg/shot/task_shot.h"
#include "stg/stage/stg_system.h"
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
script_value* False(script_value* result, script_machine* machine, int, script_value*) {
  *result = script_value(machine->get_registry()->boolean_type(), false);
  return result;
}

// The play the queries look at.
struct Play {
  Play() {
    stg::InstallSystemServices(&services);
    shots = new CSTGTaskShot();
    services.tasks.AddTask(shots, CSTGTaskShot::kTaskId, 3, 4);
    for (int i = 0; i < 100; ++i)
      shots->AddShot(new CSTGShot301(100.0f + i, 100.0f, 0, 0, -65535, 0, 5), 1, 1);
    enemies.AddBoss(std::make_unique<CSTGEnemyBase>());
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

void BM_BuiltinCalls(benchmark::State& state) {
  Play play;
  script::type_registry types;
  stg::BuiltinRows rows = stg::BuiltinTable(script::script_kind::enemy);
  rows.push_back({"Zero0", Zero, 0});
  rows.push_back({"Zero1", Zero, 1});
  rows.push_back({"Zero2", Zero, 2});
  rows.push_back({"False0", False, 0});
  auto builtins = Compile(&types, rows,
                          "a = GetPlayerX; a = GetPlayerY; a = GetEnemyX; a = rand(0, 1); a = cos(a); a = sin(30); "
                          "a = atan2(1, 2); a = int(2.5); a = GetEnemyShotCount; f = IsBossExisting;");
  auto baseline = Compile(&types, rows,
                          "a = Zero0; a = Zero0; a = Zero0; a = Zero2(0, 1); a = Zero1(a); "
                          "a = Zero1(30); a = Zero2(1, 2); a = Zero1(2.5); a = Zero0; f = False0;");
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
  testsupport::Figures().Add("builtin_calls", (real.ms - bare.ms) * 1e6 / kCallsPerFrame, "ns/call");
  testsupport::Figures().Add("builtin_calls_allocs", (real.allocs - bare.allocs) / kCallsPerFrame, "allocs/call");
}
BENCHMARK(BM_BuiltinCalls)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace
