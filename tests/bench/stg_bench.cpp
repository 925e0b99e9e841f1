// The game layer's per-frame costs, headless with the GL submission of draws switched off (llvmpipe
// would shade the vertices on this thread), as this thread's CPU time. Prints at exit:
//   effects_frame         one frame of 10,000 live explosions and sparks, 500 registered and 500
//                         ending themselves per frame: the 8 work-layer and 9 render-layer walks
//                         with every draw call, and the registrations;
//   effect_manager_start  constructing the effect manager, its id table included;
//   effects_particles_frame  one frame of 300 charge-ups (CSTGEnemyConcentration01 of 1,000,000
//                         frames) on 30 moving enemies and 50 flashes (CSTGCutInEffect), each flash
//                         made again as it ends (about 10,000 live particles): the 8 work-layer and 9
//                         render-layer walks with every draw call;
//   effects_particles_allocs  the heap allocations of those walks per frame (the particle lists keep
//                         their storage; making the new flashes is outside the walks);
//   objeffect_frame       one frame of 100 script effect objects, triangle lists of 1,200 vertices
//                         scaled and turned by all three angles: the walks, the transformed copies
//                         and their submission;
//   objeffect_allocs      the heap allocations of that frame (the copies keep their storage);
//   enemies_frame         the enemy manager's work and drawing of 256 script enemies of one
//                         compiled file, each "MainLoop" with two getters, about ten arithmetic
//                         operations, an `if` and a movement call, "DrawLoop" empty.
//   fg_enemies_frame      the enemy manager's work and drawing of 256 first-generation enemies of
//                         one file, each "@MainLoop" of 12 statements (a movement statement, getters
//                         in expressions, an `if`, a CreateShot01 every 30 frames) and a "@DrawLoop"
//                         of SetGraphicRect and DrawGraphic;
//   fg_statement_allocs   the heap allocations of that work pass per executed statement;
//   fg_shots_frame        the shot manager's work and drawing of 2,000 first-generation shot scripts,
//                         each "@MainLoop" of SetCollisionBDefault, SetAngle (GetAngle + 1) and an
//                         `if` on GetY, drawn by the default drawing;
//   fg_shot_create        one CreateShotFromScript from a 32 KB file of 40 "script_shot" blocks
//                         whose "@Initialize" has three statements, 100 per frame (microseconds).
// With --smoke (the CTest entry) each case runs once, briefly, to show the benchmark runs.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/app/game_app_base.h"
#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/texture_manager.h"
#include "stg/builtin_images.h"
#include "stg/effect/concentration.h"
#include "stg/effect/cut_in_flash.h"
#include "stg/effect/effect_manager.h"
#include "stg/effect/explosions.h"
#include "stg/effect/obj_effect.h"
#include "stg/effect/sparks.h"
#include "stg/enemy/enemy_manager.h"
#include "stg/enemy/enemy_table/enemy_movement_builtins.h"
#include "stg/enemy/enemy_script.h"
#include "stg/enemy/enemy_table/enemy_script_table.h"
#include "stg/enemy/firstgen_enemy.h"
#include "stg/shot/firstgen_block_index.h"
#include "stg/shot/shot_script.h"
#include "stg/shot/task_shot.h"
#include "stg/stage/stg_system.h"
#include "tests/support/bench_figures.h"
#include "tests/support/headless_graphics.h"
#include "tests/support/heap_allocation_count.h"
#include "tests/support/temp_dir.h"

namespace {

bool g_smoke = false;

struct World {
  World() {
    app.SeedStageRand(12345);
    graphics = testsupport::MakeHeadlessGraphics();
    if (!graphics) return;
    graphics->GetDevice()->SetDrawSubmission(false);
    textures = std::make_unique<CTextureManager>(graphics.get(), 0);
    std::vector<uint32_t> texels(64 * 64, 0xFFFFFFFF);
    auto entry = std::make_unique<CTexture>(graphics.get());
    entry->CreateFromPixels(64, 64, texels.data(), 64, 64);
    textures->AddTexture(stg::kEffectImage, entry);
  }
  ~World() {
    textures.reset();
    graphics.reset();
  }
  CGameAppBase app;
  std::unique_ptr<CDirectGraphics> graphics;
  std::unique_ptr<CTextureManager> textures;
};

World& GetWorld() {
  static World world;
  return world;
}

// One frame's registrations: `each` of four kinds living 22, 12, 18 and 28 frames (20 on average),
// so `each` x 80 effects live once the first 28 frames have passed and 4 x `each` end per frame.
void Spawn(CSTGTaskEffect& effects, int32_t each, int32_t frame) {
  for (int32_t i = 0; i < each; ++i) {
    const float x = float((i * 37 + frame * 11) % 384 + 32), y = float((i * 53 + frame * 7) % 448 + 16);
    effects.AddEffect(std::make_unique<CSTGGrazes>(x, y), 0);
    effects.AddEffect(std::make_unique<CSTGHitEffect>(x, y), 0);
    effects.AddEffect(std::make_unique<CSTGExplosion001>(x, y), 0);
    effects.AddEffect(std::make_unique<CSTGExplosion003>(x, y, 4.25f, 0.3f, 27), 0);
  }
}

void Frame(CSTGTaskEffect& effects) {
  for (int32_t layer = 0; layer < 8; ++layer) effects.WorkLayer(layer);
  for (int32_t layer = 0; layer < 9; ++layer) effects.RenderLayer(layer);
}

void BM_EffectsFrame(benchmark::State& state) {
  World& world = GetWorld();
  if (!world.graphics) return state.SkipWithError("no headless device");
  const int32_t each = g_smoke ? 5 : 125;
  CSTGTaskEffect effects;
  int32_t frame = 0;
  for (; frame < 30; ++frame) {
    Spawn(effects, each, frame);
    Frame(effects);
  }
  double cpuMs = 0;
  size_t live = 0;  // once registered, before the walks
  for (auto _ : state) {
    double start = testsupport::ThreadCpuMs();
    Spawn(effects, each, frame++);
    cpuMs += testsupport::ThreadCpuMs() - start;
    state.PauseTiming();
    live = effects.GetEffectCount();
    state.ResumeTiming();
    start = testsupport::ThreadCpuMs();
    Frame(effects);
    cpuMs += testsupport::ThreadCpuMs() - start;
  }
  state.counters["live_effects"] = double(live);
  const double perFrame = cpuMs / double(state.iterations());
  state.counters["cpu_ms_per_frame"] = perFrame;
  if (!g_smoke) testsupport::Figures().Add("effects_frame", perFrame, "ms");
}
BENCHMARK(BM_EffectsFrame)->Unit(benchmark::kMillisecond);

void BM_EffectManagerStart(benchmark::State& state) {
  World& world = GetWorld();
  if (!world.graphics) return state.SkipWithError("no headless device");
  for (auto _ : state) {
    const double start = testsupport::ThreadCpuMs();
    auto effects = std::make_unique<CSTGTaskEffect>();
    const double used = testsupport::ThreadCpuMs() - start;
    benchmark::DoNotOptimize(effects.get());
    state.PauseTiming();
    effects.reset();
    state.ResumeTiming();
    if (!g_smoke) testsupport::Figures().Add("effect_manager_start", used, "ms");
  }
}
BENCHMARK(BM_EffectManagerStart)->Unit(benchmark::kMicrosecond);

void BM_EffectsParticlesFrame(benchmark::State& state) {
  World& world = GetWorld();
  if (!world.graphics) return state.SkipWithError("no headless device");
  const int32_t owners = g_smoke ? 3 : 30, charges = g_smoke ? 30 : 300, flashes = g_smoke ? 5 : 50;
  CSTGTaskEnemy enemies;
  CSTGTaskEffect effects;
  std::vector<CSTGEnemyBase*> enemyList;
  for (int32_t i = 0; i < owners; ++i) {
    auto enemy = std::make_unique<CSTGEnemyBase>();
    enemyList.push_back(enemy.get());
    enemies.AddEnemy(std::move(enemy));
  }
  for (int32_t i = 0; i < charges; ++i)
    effects.AddEffect(
        std::make_unique<CSTGEnemyConcentration01>(enemies.RefOf(enemyList[i % owners]), 1000000, 0xFFFF8040), 0);
  std::vector<int32_t> flashIds(flashes, 0);
  int32_t frame = 0;
  // Moves the enemies and makes again the flashes that have ended, staggered over their 61 frames.
  auto between = [&] {
    for (size_t i = 0; i < enemyList.size(); ++i) {
      enemyList[i]->x = 100.0f + float((frame + 7 * i) % 200);
      enemyList[i]->y = 100.0f + float((frame * 2 + 13 * i) % 200);
    }
    for (int32_t i = 0; i < flashes; ++i)
      if (effects.GetById(flashIds[i]) == nullptr && frame >= i)
        flashIds[i] = effects.AddEffect(std::make_unique<CSTGCutInEffect>(224.0f, 240.0f + i, 0xFFFFFFFF), 0);
    ++frame;
  };
  for (int32_t n = 0; n < 120; ++n) {
    between();
    Frame(effects);
  }
  double cpuMs = 0;
  int64_t allocations = 0;
  size_t particles = 0;
  for (auto _ : state) {
    state.PauseTiming();
    between();
    particles = 0;
    effects.ForEachEffect([&](const CSTGEffectBase& e) {
      if (auto* c = dynamic_cast<const CSTGEnemyConcentrationBase*>(&e)) particles += c->GetParticles().size();
      if (auto* f = dynamic_cast<const CSTGCutInEffect*>(&e)) particles += f->GetParticles().size();
    });
    state.ResumeTiming();
    const int64_t before = testsupport::HeapAllocations();
    const double start = testsupport::ThreadCpuMs();
    Frame(effects);
    cpuMs += testsupport::ThreadCpuMs() - start;
    allocations += testsupport::HeapAllocations() - before;
  }
  state.counters["live_particles"] = double(particles);
  const double perFrame = cpuMs / double(state.iterations());
  state.counters["cpu_ms_per_frame"] = perFrame;
  if (!g_smoke) {
    testsupport::Figures().Add("effects_particles_frame", perFrame, "ms");
    testsupport::Figures().Add("effects_particles_allocs", double(allocations) / double(state.iterations()),
                               "per_frame");
  }
  effects.DeleteAll();
}
BENCHMARK(BM_EffectsParticlesFrame)->Unit(benchmark::kMillisecond);
constexpr const char* kEnemyScript =
    "script_enemy_main {\n"
    "  let t = 0;\n"
    "  @Initialize { SetLife(1000); }\n"
    "  @MainLoop {\n"
    "    let x = GetX(); let y = GetY();\n"
    "    let tx = 224 + (t % 7) * 3 - x / 8;\n"
    "    let ty = 240 - (t % 5) * 2 + y / 16;\n"
    "    if (tx > 300) { tx = 300; }\n"
    "    SetMovePosition03(tx, ty, 20, 3);\n"
    "    t++;\n"
    "  }\n"
    "  @DrawLoop { }\n"
    "}\n";

script::script_value* Real(script::script_value* r, script::script_machine* m, double v) {
  *r = script::script_value(m->get_registry()->real_type(), v);
  return r;
}
script::script_value* GetX(script::script_value* r, script::script_machine* m, int, script::script_value*) {
  return Real(r, m, stg::EnemyOfMachine(m)->x);
}
script::script_value* GetY(script::script_value* r, script::script_machine* m, int, script::script_value*) {
  return Real(r, m, stg::EnemyOfMachine(m)->y);
}

void BM_EnemiesFrame(benchmark::State& state) {
  World& world = GetWorld();
  if (!world.graphics) return state.SkipWithError("no headless device");
  // The enemy table with the two getters the script reads.
  std::vector<script::builtin_row> table = stg::EnemyScriptTable();
  table.push_back({"GetX", GetX, 0});
  table.push_back({"GetY", GetY, 0});
  stg::SetEnemyScriptTableForTesting(&table);
  testsupport::TempDir dir;
  testsupport::AsProgramDirectory current(dir);
  dir.Write("enemy.txt", kEnemyScript);
  double cpuMs = 0;
  {
    CSTGSystem scene;
    CSTGTaskEnemy enemies;
    for (int32_t i = 0; i < CSTGTaskEnemy::kSlotCount; ++i) {
      CSTGEnemySpawnRecord record;
      record.scriptPath = dir.internal() + "enemy.txt";
      record.x = float(32 + (i * 37) % 384);
      record.y = float(16 + (i * 53) % 448);
      enemies.AddEnemy(std::make_unique<CSTGEnemyScriptVosk>(std::move(record)));
    }
    for (auto _ : state) {
      const double start = testsupport::ThreadCpuMs();
      enemies.Work();
      enemies.Render();
      cpuMs += testsupport::ThreadCpuMs() - start;
    }
    state.counters["enemies"] = double(enemies.GetEnemyNum());
    state.counters["compiled_files"] = double(scene.GetScriptCache().GetEntryCount());
  }
  stg::SetEnemyScriptTableForTesting(nullptr);
  const double perFrame = cpuMs / double(state.iterations());
  state.counters["cpu_ms_per_frame"] = perFrame;
  if (!g_smoke) testsupport::Figures().Add("enemies_frame", perFrame, "ms");
}
BENCHMARK(BM_EnemiesFrame)->Unit(benchmark::kMicrosecond);

// 12 statements a frame: 11 and the CreateShot01 of every 30th.
constexpr const char* kFirstGenEnemy =
    "script_enemy_main {\n"
    "  real t; real tx; real ty;\n"
    "  @Initialize { SetLife(1000); SetTexture(img\\Effect.png); }\n"
    "  @MainLoop {\n"
    "    tx = 224 + (t % 7) * 3 - GetX() / 8;\n"
    "    ty = 240 - (t % 5) * 2 + GetY() / 16;\n"
    "    if (tx > 300) { tx = 300; }\n"
    "    SetMovePosition03(tx, ty, 20, 3);\n"
    "    if (t % 30 == 0) { CreateShot01(GetX, GetY, 2, t, RED01, 0); }\n"
    "    SetCollisionA(GetX, GetY, 16);\n"
    "    SetAngle(t);\n"
    "    SetInvincibility(0);\n"
    "    SetDamageRate(100, 100);\n"
    "    t++;\n"
    "  }\n"
    "  @DrawLoop { SetGraphicRect(0, 0, 32, 32); DrawGraphic(GetX, GetY); }\n"
    "}\n";
constexpr double kFirstGenStatementsPerFrame = 11.0 + 1.0 / 30.0;

void BM_FgEnemiesFrame(benchmark::State& state) {
  World& world = GetWorld();
  if (!world.graphics) return state.SkipWithError("no headless device");
  testsupport::TempDir dir;
  testsupport::AsProgramDirectory current(dir);
  dir.Write("fg_enemy.txt", kFirstGenEnemy);
  double cpuMs = 0;
  int64_t allocations = 0;
  int64_t frames = 0;
  {
    CSTGSystem scene;
    CSTGTaskShot shots;
    CSTGTaskEnemy enemies;
    for (int32_t i = 0; i < CSTGTaskEnemy::kSlotCount; ++i)
      enemies.AddEnemy(std::make_unique<CSTGEnemyScript>(dir.internal() + "fg_enemy.txt", std::nullopt, 0, 0,
                                                         float(32 + (i * 37) % 384), float(16 + (i * 53) % 448), 0.0f,
                                                         0.0f, 0.0));
    for (auto _ : state) {
      const int64_t before = testsupport::HeapAllocations();
      const double start = testsupport::ThreadCpuMs();
      enemies.Work();
      allocations += testsupport::HeapAllocations() - before;
      enemies.Render();
      cpuMs += testsupport::ThreadCpuMs() - start;
      ++frames;
      state.PauseTiming();
      if (frames % 60 == 0) shots.DeleteAllShots();
      state.ResumeTiming();
    }
    state.counters["enemies"] = double(enemies.GetEnemyNum());
  }
  const double perFrame = cpuMs / double(state.iterations());
  const double perStatement =
      double(allocations) / (double(frames) * CSTGTaskEnemy::kSlotCount * kFirstGenStatementsPerFrame);
  state.counters["cpu_ms_per_frame"] = perFrame;
  state.counters["allocs_per_statement"] = perStatement;
  if (!g_smoke) {
    testsupport::Figures().Add("fg_enemies_frame", perFrame, "ms");
    testsupport::Figures().Add("fg_statement_allocs", perStatement, "allocations");
  }
}
BENCHMARK(BM_FgEnemiesFrame)->Unit(benchmark::kMicrosecond);

void BM_FgShotsFrame(benchmark::State& state) {
  World& world = GetWorld();
  if (!world.graphics) return state.SkipWithError("no headless device");
  const std::string text =
      "script_shot S { @Initialize { SetDefault(RED01); SetGraphicRect(0, 0, 16, 16); }"
      " @MainLoop { SetCollisionBDefault(); SetAngle(GetAngle() + 1); if (GetY() > 1000) { End; } } }";
  stg::FirstGenBlockIndex index;
  stg::IndexFirstGenBlocks(text, "script_shot", index, nullptr);
  const stg::FirstGenBlock& block = index.at("S");
  if (!world.textures->IsTextureLoaded("img\\EnemyChar.png")) {
    std::vector<uint32_t> texels(64 * 64, 0xFFFFFFFF);
    auto entry = std::make_unique<CTexture>(world.graphics.get());
    entry->CreateFromPixels(64, 64, texels.data(), 64, 64);
    world.textures->AddTexture("img\\EnemyChar.png", entry);
  }
  double cpuMs = 0;
  {
    CSTGSystem scene;
    CSTGTaskShot shots;
    const int count = g_smoke ? 50 : 2000;
    for (int i = 0; i < count; ++i)
      shots.AddShot(new CSTGShotScript(text, block.start, block.end, float(32 + (i * 37) % 384),
                                       float(16 + (i * 53) % 448), 0.0f, float(i), 0, 0.0),
                    CSTGShotBase::kSideEnemy, 0x10000);
    for (auto _ : state) {
      const double start = testsupport::ThreadCpuMs();
      shots.Work();
      shots.Render();
      cpuMs += testsupport::ThreadCpuMs() - start;
    }
    state.counters["shots"] = double(shots.GetShotCount());
  }
  const double perFrame = cpuMs / double(state.iterations());
  state.counters["cpu_ms_per_frame"] = perFrame;
  if (!g_smoke) testsupport::Figures().Add("fg_shots_frame", perFrame, "ms");
}
BENCHMARK(BM_FgShotsFrame)->Unit(benchmark::kMicrosecond);

// A 32 KB file: the main block, then 40 "script_shot" blocks padded with comments and spare
// routines; the enemy's "@MainLoop" makes 100 shot scripts of one of them each frame.
std::string ShotCreationFile() {
  std::string text =
      "script_enemy_main { real k; @Initialize { SetLife(1); }"
      " @MainLoop { loop(100) { CreateShotFromScript(S17, 0, 0, 1, k, 0, k); k++; } } }\n";
  for (int b = 0; b < 40; ++b) {
    text += "script_shot S" + std::to_string(b) + " { real a; real c;\n";
    text += "  @Initialize { a = GetArgument; SetDefault(RED01); c = a + 1; }\n";
    text += "  @MainLoop { SetAngle(GetAngle() + c); }\n";
    text += "  @Finalize { }\n";
    while (text.size() < size_t(b + 1) * 800) text += "  // padding of the block that the loader removes\n";
    text += "}\n";
  }
  return text;
}

void BM_FgShotCreate(benchmark::State& state) {
  World& world = GetWorld();
  if (!world.graphics) return state.SkipWithError("no headless device");
  testsupport::TempDir dir;
  testsupport::AsProgramDirectory current(dir);
  const std::string file = ShotCreationFile();
  state.counters["file_bytes"] = double(file.size());
  dir.Write("fg_shots.txt", file);
  double cpuMs = 0;
  {
    CSTGSystem scene;
    CSTGTaskShot shots;
    CSTGTaskEnemy enemies;
    enemies.AddEnemy(std::make_unique<CSTGEnemyScript>(dir.internal() + "fg_shots.txt", std::nullopt, 0, 0, 224.0f,
                                                       100.0f, 0.0f, 0.0f, 0.0));
    for (auto _ : state) {
      const double start = testsupport::ThreadCpuMs();
      enemies.Work();
      cpuMs += testsupport::ThreadCpuMs() - start;
      state.PauseTiming();
      shots.DeleteAllShots();
      state.ResumeTiming();
    }
  }
  const double perCreation = cpuMs * 1000.0 / (100.0 * double(state.iterations()));
  state.counters["us_per_creation"] = perCreation;
  if (!g_smoke) testsupport::Figures().Add("fg_shot_create", perCreation, "us");
}
BENCHMARK(BM_FgShotCreate)->Unit(benchmark::kMillisecond);

void BM_ObjEffectFrame(benchmark::State& state) {
  World& world = GetWorld();
  if (!world.graphics) return state.SkipWithError("no headless device");
  const int32_t meshes = g_smoke ? 5 : 100, vertices = 1200;
  CSTGTaskEffect effects;
  for (int32_t m = 0; m < meshes; ++m) {
    auto mesh = std::make_unique<CSTGObjEffect>();
    mesh->CreateVertex(vertices);
    for (int32_t i = 0; i < vertices; ++i) {
      mesh->SetVertexXY(i, float(i % 40), float(i / 40));
      mesh->SetVertexColor(i, 200, 255, 128, 64);
    }
    mesh->SetTexture(stg::kEffectImage);
    mesh->SetScale(1.5f, 0.75f);
    mesh->SetAngle(10.0f + float(m), 20.0f, 30.0f + float(m));
    mesh->x = float(32 + m * 3);
    mesh->y = float(16 + m * 4);
    mesh->speed = 0.5f;
    mesh->angle = float(m * 7);
    effects.AddEffect(std::move(mesh), 0);
  }
  Frame(effects);  // the transformed copies take their storage once
  double cpuMs = 0;
  int64_t allocations = 0;
  for (auto _ : state) {
    const int64_t before = testsupport::HeapAllocations();
    const double start = testsupport::ThreadCpuMs();
    Frame(effects);
    cpuMs += testsupport::ThreadCpuMs() - start;
    allocations += testsupport::HeapAllocations() - before;
  }
  const double perFrame = cpuMs / double(state.iterations());
  state.counters["cpu_ms_per_frame"] = perFrame;
  if (!g_smoke) {
    testsupport::Figures().Add("objeffect_frame", perFrame, "ms");
    testsupport::Figures().Add("objeffect_allocs", double(allocations) / double(state.iterations()), "per_frame");
  }
}
BENCHMARK(BM_ObjEffectFrame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--smoke") == 0) {
      g_smoke = true;
    } else {
      args.push_back(argv[i]);
    }
  }
  static char oneIteration[] = "--benchmark_min_time=0.000001";
  if (g_smoke) args.push_back(oneIteration);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
