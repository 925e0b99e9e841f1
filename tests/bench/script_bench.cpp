// The second-generation machine against Lua 5.4 on equivalent programs, with the same native stubs on
// both sides. Besides Google Benchmark's own table it prints, at exit, one line per program: the
// thread CPU time of one iteration on each side (the fastest run of each, so run it with
// --benchmark_repetitions=N) and their ratio. Thread CPU time leaves out the time the machine's
// neighbours take, so the ratio holds on a busy machine:
//   <program> ours_ns=<n> lua_ns=<n> ratio=<ours/lua>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include "script/script_engine.h"
#include "script/script_machine.h"
#include "tests/support/bench_figures.h"

namespace {

using namespace script;

// ---- shared stubs -------------------------------------------------------------------------------

struct bullet {
  // The getters read x and y and the setters write only angle and speed, so each frame of the game
  // case computes from the same inputs.
  double x = 10, y = 20, angle = 0, speed = 0;
};
// Stands in for the machine's owner on the Lua side: the l_ getters and setters reach their bullet
// only through this pointer, so it must be set before a script calls them. The kPrograms scripts
// call only sink and run with it null.
bullet* g_current = nullptr;
double g_sink = 0;

// ---- result table, printed when the program ends -------------------------------------------------

struct figures {
  std::map<std::string, std::pair<double, double>> rows;  // program -> (ours, lua) ns per iteration
  // Runs when the static in table() is destroyed at normal exit, so a run ended by std::abort
  // prints no rows. Rows come out in name order. A side that was filtered out stays at 0; without
  // a Lua figure the ratio is printed as 0.00 rather than divided by zero.
  ~figures() {
    for (auto& [name, r] : rows) {
      const double ratio = r.second > 0 ? r.first / r.second : 0;
      std::printf("%s ours_ns=%.0f lua_ns=%.0f ratio=%.2f\n", name.c_str(), r.first, r.second, ratio);
    }
  }
};
figures& table() {
  static figures f;
  return f;
}

// Both sides of a program must pass the same program string, since it is the key that joins their
// figures in one row. Whatever the caller sets up before this call stays out of the figure;
// everything inside body is counted.
template <class F>
void timed(benchmark::State& state, const std::string& program, bool ours, F&& body) {
  const double start_ms = testsupport::ThreadCpuMs();
  int64_t n = 0;
  for (auto _ : state) {
    body();
    ++n;
  }
  // Milliseconds to nanoseconds, then per iteration: 30 ms over 10 iterations gives 3,000,000 ns.
  const double ns = (testsupport::ThreadCpuMs() - start_ms) * 1e6 / static_cast<double>(n);
  // The fastest run of each side is kept: on a shared machine the slower runs measure the neighbours.
  auto& row = table().rows[program];
  double& kept = ours ? row.first : row.second;
  // Zero means no figure yet, so the first run is taken as it is; after that, runs of 900, 700 and
  // 800 ns leave 700.
  if (kept == 0 || ns < kept) kept = ns;
}

// ---- our side -----------------------------------------------------------------------------------

script_value* s_sink(script_value* r, script_machine*, int, script_value* a) {
  g_sink += a[0].as_real();
  return r;
}
// The owner comes back without a usable type, so the cast holds only because the benchmarks pass a
// bullet to set_owner before the script runs.
script_value* s_get_x(script_value* r, script_machine* m, int, script_value*) {
  *r = script_value(m->get_registry()->real_type(), static_cast<bullet*>(m->get_owner())->x);
  return r;
}
script_value* s_get_y(script_value* r, script_machine* m, int, script_value*) {
  *r = script_value(m->get_registry()->real_type(), static_cast<bullet*>(m->get_owner())->y);
  return r;
}
script_value* s_set_angle(script_value* r, script_machine* m, int, script_value* a) {
  static_cast<bullet*>(m->get_owner())->angle = a[0].as_real();
  return r;
}
script_value* s_set_speed(script_value* r, script_machine* m, int, script_value* a) {
  static_cast<bullet*>(m->get_owner())->speed = a[0].as_real();
  return r;
}
// Script name, native function, argument count. The stubs index a[0] without checking a count, so
// the last column has to agree with what each function reads.
const builtin_row kStubs[] = {
    {"sink", s_sink, 1}, {"GetX", s_get_x, 0}, {"GetY", s_get_y, 0}, {"SetAngle", s_set_angle, 1},
    {"SetSpeed", s_set_speed, 1},
};

// One registry serves every engine compiled here. Being static, it outlives the engines, which are
// given its address and are held by the benchmark functions.
type_registry& types() {
  static type_registry t;
  return t;
}

std::shared_ptr<script_engine> compile(const char* text) {
  // The 5 is the number of rows in kStubs and must change together with the table.
  auto e = std::make_shared<script_engine>(&types(), text, 5, kStubs);
  if (e->get_error()) {
    std::fprintf(stderr, "compile error: %s line %d\n", e->get_error_message().c_str(), e->get_error_line());
    std::abort();
  }
  return e;
}

// ---- Lua side -----------------------------------------------------------------------------------

int l_sink(lua_State* L) {
  g_sink += lua_tonumber(L, 1);
  return 0;
}
// The returned number tells Lua how many pushed values are results: 1 for the getters, 0 for sink
// and the setters.
int l_get_x(lua_State* L) {
  lua_pushnumber(L, g_current->x);
  return 1;
}
int l_get_y(lua_State* L) {
  lua_pushnumber(L, g_current->y);
  return 1;
}
int l_set_angle(lua_State* L) {
  g_current->angle = lua_tonumber(L, 1);
  return 0;
}
int l_set_speed(lua_State* L) {
  g_current->speed = lua_tonumber(L, 1);
  return 0;
}

// Owns one Lua state for the length of a benchmark. The constructor registers the stubs first and
// then runs the text once, which defines the global functions that call() looks up by name.
struct lua {
  lua_State* L;
  explicit lua(const char* text) : L(luaL_newstate()) {
    luaL_openlibs(L);
    lua_register(L, "sink", l_sink);
    lua_register(L, "GetX", l_get_x);
    lua_register(L, "GetY", l_get_y);
    lua_register(L, "SetAngle", l_set_angle);
    lua_register(L, "SetSpeed", l_set_speed);
    if (luaL_dostring(L, text) != LUA_OK) {
      std::fprintf(stderr, "lua: %s\n", lua_tostring(L, -1));
      std::abort();
    }
  }
  ~lua() { lua_close(L); }
  // Asks for no results, so a successful call leaves the stack as it was and can be repeated
  // without the stack growing.
  void call(const char* fn) {
    lua_getglobal(L, fn);
    if (lua_pcall(L, 0, 0, 0) != LUA_OK) {
      std::fprintf(stderr, "lua: %s\n", lua_tostring(L, -1));
      std::abort();
    }
  }
};

// ---- single-machine programs: each iteration calls the event "Run" / the function Run ----------

struct program {
  const char* name;
  const char* ours;
  const char* lua_text;
};

// Each pair must do the same work and end in the same sink value. The range 0..100000 leaves out
// its upper end, hence 0 to 99999 in Lua. In alternative8 the 100,000 steps make 12,500 rounds of
// 1 + 2 + ... + 8 = 36, so both sides sink 450,000. math.fmod is a library call where our side
// uses an operator, and that cost is part of the Lua figure.
const program kPrograms[] = {
    {"numeric_loop",
     "@Run { let s = 0; ascent(i in 0..100000) { s += (i * i) % 7; } sink(s); }",
     "function Run() local s = 0 for i = 0, 99999 do s = s + math.fmod(i * i, 7) end sink(s) end"},
    {"fib24",
     "function fib(n) { if (n < 2) { return n; } return fib(n - 1) + fib(n - 2); } @Run { sink(fib(24)); }",
     "local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end "
     "function Run() sink(fib(24)) end"},
    {"alternative8",
     "@Run { let s = 0; ascent(i in 0..100000) { alternative(i % 8) case(0) { s += 1; } case(1) { s += 2; }"
     " case(2) { s += 3; } case(3) { s += 4; } case(4) { s += 5; } case(5) { s += 6; } case(6) { s += 7; }"
     " others { s += 8; } } sink(s); }",
     "function Run() local s = 0 for i = 0, 99999 do local k = math.fmod(i, 8) "
     "if k == 0 then s = s + 1 elseif k == 1 then s = s + 2 elseif k == 2 then s = s + 3 "
     "elseif k == 3 then s = s + 4 elseif k == 4 then s = s + 5 elseif k == 5 then s = s + 6 "
     "elseif k == 6 then s = s + 7 else s = s + 8 end end sink(s) end"},
    {"logic_condition",
     "@Run { let s = 0; ascent(i in 0..100000) { if ((i % 3 == 0 && i % 5 != 0) || i % 7 == 0) { s++; } } sink(s); }",
     "function Run() local s = 0 for i = 0, 99999 do if (math.fmod(i, 3) == 0 and math.fmod(i, 5) ~= 0) "
     "or math.fmod(i, 7) == 0 then s = s + 1 end end sink(s) end"},
    // Appending copies the array on both sides here (like with like); the idiomatic Lua append is O(1).
    {"array_build_sum",
     "@Run { let a = []; ascent(i in 0..2000) { a = a ~ [i]; } let s = 0; ascent(i in 0..length(a)) { s += a[i]; } sink(s); }",
     "function Run() local a = {} for i = 0, 1999 do local b = table.move(a, 1, #a, 1, {}) b[#b + 1] = i a = b end "
     "local s = 0 for i = 1, #a do s = s + a[i] end sink(s) end"},
    {"array_build_sum_idiomatic_lua",
     "@Run { let a = []; ascent(i in 0..2000) { a = a ~ [i]; } let s = 0; ascent(i in 0..length(a)) { s += a[i]; } sink(s); }",
     "function Run() local a = {} for i = 0, 1999 do a[#a + 1] = i end "
     "local s = 0 for i = 1, #a do s = s + a[i] end sink(s) end"},
    {"string_build",
     "@Run { let s = \"\"; loop(2000) { s = s ~ \"x\"; } sink(length(s)); }",
     "function Run() local s = '' for i = 1, 2000 do s = s .. 'x' end sink(#s) end"},
};

// Compiling, building the machine and its first run() happen once, ahead of the timing; an
// iteration is just one call of the event on the same machine.
void bench_ours(benchmark::State& state, const program* p) {
  auto engine = compile(p->ours);
  bullet b;
  script_machine m(engine);
  m.set_owner(&b);
  m.run();
  timed(state, p->name, true, [&] { m.call("Run"); });
}

void bench_lua(benchmark::State& state, const program* p) {
  lua l(p->lua_text);
  timed(state, p->name, false, [&] { l.call("Run"); });
}

// ---- 1,000 tasks yielding for 600 frames ----------------------------------------------------------

void tasks_ours(benchmark::State& state) {
  // The 1,000 tasks share the script-level n, and the yield in MainLoop is what gives them their
  // turn in each frame.
  auto engine = compile("let n = 0; task t { loop { n++; yield; } } @Initialize { loop(1000) { t; } } @MainLoop { yield; }");
  bullet b;
  timed(state, "tasks_1000x600", true, [&] {
    // A new machine for each iteration keeps tasks from piling up across iterations; its
    // construction and destruction, tasks included, are therefore part of the figure.
    script_machine m(engine);
    m.set_owner(&b);
    m.call("Initialize");
    for (int f = 0; f < 600; ++f) m.call("MainLoop");
  });
}

void tasks_lua(benchmark::State& state) {
  // Initialize resumes each coroutine once, up to its first yield, and MainLoop resumes all of
  // them once more per frame, so one iteration adds 1,000 + 600 * 1,000 = 601,000 to n. The state
  // lives on between iterations: Initialize replaces the cos table, and the old coroutines are
  // left to the garbage collector.
  lua l("n = 0 local cos = {} "
        "function Initialize() cos = {} for i = 1, 1000 do cos[i] = coroutine.create(function() "
        "while true do n = n + 1 coroutine.yield() end end) coroutine.resume(cos[i]) end end "
        "function MainLoop() for i = 1000, 1, -1 do coroutine.resume(cos[i]) end end");
  timed(state, "tasks_1000x600", false, [&] {
    l.call("Initialize");
    for (int f = 0; f < 600; ++f) l.call("MainLoop");
  });
}

// ---- the game-shaped case: 2,000 machines over one engine, one "MainLoop" each per frame ---------

constexpr int kBullets = 2000;

// With x = 10 and y = 20 the script gets a = 5 + 5 - 3 = 7 and s = -10 / 7 + 14, about 12.57,
// which the condition cuts to 10, so the branch is taken in every call. The figure covers a whole
// frame: 1,000,000 ns means 500 ns per machine.
void game_ours(benchmark::State& state) {
  auto engine = compile(
      "@MainLoop { let x = GetX; let y = GetY; let a = x * 0.5 + y * 0.25 - 3; let s = (x - y) / 7 + a * 2;"
      " if (s > 10) { s = 10; } SetAngle(a); SetSpeed(s); }");
  // Sized once and never resized, because the machines keep pointers to its elements; declared
  // before them so that it is destroyed after them.
  std::vector<bullet> bullets(kBullets);
  std::vector<std::unique_ptr<script_machine>> machines;
  for (auto& b : bullets) {
    machines.push_back(std::make_unique<script_machine>(engine));
    machines.back()->set_owner(&b);
    machines.back()->run();
  }
  timed(state, "game_2000_machines_frame", true, [&] {
    for (auto& m : machines) m->call("MainLoop");
  });
}

// One Lua state serves all bullets, and switching g_current before each call takes the place of
// the separate machines and owners on our side.
void game_lua(benchmark::State& state) {
  lua l("function MainLoop() local x = GetX() local y = GetY() local a = x * 0.5 + y * 0.25 - 3 "
        "local s = (x - y) / 7 + a * 2 if s > 10 then s = 10 end SetAngle(a) SetSpeed(s) end");
  std::vector<bullet> bullets(kBullets);
  timed(state, "game_2000_machines_frame", false, [&] {
    for (auto& b : bullets) {
      g_current = &b;
      l.call("MainLoop");
    }
  });
}

// The initializer registers the benchmarks during static initialization; the value itself is
// unused. The loop takes p by reference because &p is kept until the benchmark runs and must point
// into kPrograms, not at a loop copy.
const int kRegistered = [] {
  for (const program& p : kPrograms) {
    benchmark::RegisterBenchmark((std::string(p.name) + "/ours").c_str(), bench_ours, &p);
    benchmark::RegisterBenchmark((std::string(p.name) + "/lua").c_str(), bench_lua, &p);
  }
  benchmark::RegisterBenchmark("tasks_1000x600/ours", tasks_ours);
  benchmark::RegisterBenchmark("tasks_1000x600/lua", tasks_lua);
  benchmark::RegisterBenchmark("game_2000_machines_frame/ours", game_ours);
  benchmark::RegisterBenchmark("game_2000_machines_frame/lua", game_lua);
  return 0;
}();

}  // namespace
