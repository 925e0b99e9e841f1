// First-generation scripts through their per-frame Step on the program shapes of the second
// generation's benchmark (script_bench.cpp), with the same native stubs. Besides Google Benchmark's
// table it prints, at exit, one line per program to set beside that benchmark's lines:
//   <program> firstgen_ns=<n>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/message_box.h"
#include "script/firstgen/game_script_base.h"

namespace {

struct Bullet {
  double x = 10, y = 20, angle = 0, speed = 0;
};
double g_sink = 0;

// The stubs: sink(v), GetX, GetY, SetAngle(a), SetSpeed(s) on the script's own bullet.
class BenchKind : public CTScriptBase {
 public:
  explicit BenchKind(Bullet* bullet) : bullet_(bullet) {
    AddStatement("sink", 1);
    AddStatement("SetAngle", 1);
    AddStatement("SetSpeed", 1);
    AddFunction("GetX", 0);
    AddFunction("GetY", 0);
    Reset();
    SetPath("bench.txt");
  }
  int32_t CallStatement(CallRecord r) override {
    if (r.name == "sink") g_sink += Evaluate(r.args[0]);
    else if (r.name == "SetAngle") bullet_->angle = Evaluate(r.args[0]);
    else if (r.name == "SetSpeed") bullet_->speed = Evaluate(r.args[0]);
    else return ExecuteAppStatement(std::move(r));
    return 1;
  }
  double CallFunction(CallRecord r) override {
    if (r.name == "GetX") return bullet_->x;
    if (r.name == "GetY") return bullet_->y;
    return CTScriptBase::CallFunction(std::move(r));
  }

 private:
  Bullet* bullet_;
};

std::map<std::string, double>& Table() {
  struct Figures {
    std::map<std::string, double> rows;
    ~Figures() {
      for (auto& [name, ns] : rows) std::printf("%s firstgen_ns=%.0f\n", name.c_str(), ns);
    }
  };
  static Figures f;
  return f.rows;
}

template <class F>
void Timed(benchmark::State& state, const char* program, F&& body) {
  auto start = std::chrono::steady_clock::now();
  int64_t n = 0;
  for (auto _ : state) {
    body();
    ++n;
  }
  if (n > 0)
    Table()[program] =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / n;
}

std::unique_ptr<BenchKind> Load(Bullet* bullet, const std::string& text) {
  auto s = std::make_unique<BenchKind>(bullet);
  if (!s->LoadText(text) || !s->RunInitialize(0)) {
    std::fprintf(stderr, "first-generation bench script did not load\n");
    std::abort();
  }
  return s;
}

struct Program {
  const char* name;
  const char* body;  // one run of the main loop
};

// Counting loops are written with "loop" and a counter: the language has no ranged loop.
const Program kPrograms[] = {
    {"numeric_loop", "real s = 0; real i = 0; loop(100000) { s += (i * i) % 7; i++; } sink(s);"},
    {"alternative8",
     "real s = 0; real i = 0; real k = 0; loop(100000) { k = i % 8;"
     " if (k == 0) { s += 1; } else if (k == 1) { s += 2; } else if (k == 2) { s += 3; }"
     " else if (k == 3) { s += 4; } else if (k == 4) { s += 5; } else if (k == 5) { s += 6; }"
     " else if (k == 6) { s += 7; } else { s += 8; } i++; } sink(s);"},
    {"logic_condition",
     "real s = 0; real i = 0; loop(100000) {"
     " if ((i % 3 == 0 && i % 5 != 0) || i % 7 == 0) { s++; } i++; } sink(s);"},
};

void BenchProgram(benchmark::State& state, const Program* p) {
  Bullet b;
  auto s = Load(&b, std::string("@Initialize { }\n@MainLoop { ") + p->body + " }\n");
  Timed(state, p->name, [&] { benchmark::DoNotOptimize(s->Step()); });
  if (s->IsFailed()) state.SkipWithError("script failed");
}

// The game-shaped case: 2,000 scripts, one main-loop step each per frame.
constexpr int kBullets = 2000;

void BenchGame(benchmark::State& state) {
  const std::string text =
      "@Initialize { }\n@MainLoop { real x = GetX; real y = GetY; real a = x * 0.5 + y * 0.25 - 3;"
      " real s = (x - y) / 7 + a * 2; if (s > 10) { s = 10; } SetAngle(a); SetSpeed(s); }\n";
  std::vector<Bullet> bullets(kBullets);
  std::vector<std::unique_ptr<BenchKind>> scripts;
  for (auto& b : bullets) scripts.push_back(Load(&b, text));
  Timed(state, "game_2000_machines_frame", [&] {
    for (auto& s : scripts) s->Step();
  });
}

const int kRegistered = [] {
  platform::SetMessageBoxHook([](std::string_view, std::string_view, unsigned) { return 1; });
  for (const Program& p : kPrograms)
    benchmark::RegisterBenchmark((std::string(p.name) + "/firstgen").c_str(), BenchProgram, &p);
  benchmark::RegisterBenchmark("game_2000_machines_frame/firstgen", BenchGame);
  return 0;
}();

}  // namespace
