// The program's memory over plays in one process: the real program headless goes from the title to
// the script list and then, 20 times, from the list through the detail panel (and the player select
// the first time) into a play of one stage (a dialogue with a portrait and name plates, fairies from
// a block firing at the player, a boss from a file with a spell card, its cut-in, rings of bullets
// and lasers, a loaded picture and sound, the player firing) and back to the list by the pause's
// "返回脚本选择界面". Prints at exit the resident memory after cycles 1, 5 and 20 and the growth
// from the first cycle to the last (the limit is 10 MB; a scene change gives the heap pages the
// scene freed back to the system, platform::ReleaseFreeHeapPages):
//   rss_cycle_1, rss_cycle_5, rss_cycle_20   MB
//   rss_growth_1_to_20                        MB
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "framework/task/task_ids.h"
#include "front/game_task_manager.h"
#include "stg/menu/menu_base.h"
#include "stg/stage/stg_system.h"
#include "tests/audio/memory_sound_files.h"
#include "tests/graphics/image_fixtures.h"
#include "tests/support/bench_figures.h"
#include "tests/support/headless_driver.h"

namespace {

using testsupport::HeadlessDriver;

constexpr int32_t kCycles = 20;
constexpr int32_t kPlayFrames = 900;
constexpr int32_t kZ = 0x2C, kDown = 0xD0, kEscape = 0x01;

constexpr const char* kStage = R"(#Sorvane[Stage]
#Title[Cycle]
#Text[Memory over plays.]
#ScriptVersion[2]
#BackGround[Default]
script_stage_main {
  let frame = 0;
  @Initialize {
    LoadGraphic(GetCurrentScriptDirectory() ~ "face.png");
    LoadSE(GetCurrentScriptDirectory() ~ "shot.wav");
  }
  @MainLoop {
    frame++;
    if (frame == 5) { CreateEventFromScript("talk"); }
    if (frame % 25 == 0 && frame < 400) { CreateEnemyFromScript("Fairy", 60 + frame % 300, 40, 0, 0, 0); }
    if (frame == 300) { CreateEnemyBossFromFile(GetCurrentScriptDirectory() ~ "boss.txt", 224, 120, 0, 0, 0); }
  }
}
script_enemy Fairy {
  let f = 0;
  @Initialize { SetLife(30); SetMovePosition02(GetX(), 260, 100); }
  @MainLoop {
    f++;
    SetCollisionA(GetX(), GetY(), 16);
    if (f % 12 == 0) { CreateShot01(GetX(), GetY(), 2, GetAngleToPlayer(), RED01, 0); PlaySE(GetCurrentScriptDirectory() ~ "shot.wav"); }
    if (f == 180) { VanishEnemy(); }
  }
  @DrawLoop { }
}
script_event talk {
  @Initialize {
    SetChar(LEFT, GetCurrentScriptDirectory() ~ "face.png");
    SetGraphicRect(LEFT, 0, 0, 64, 64);
    MoveChar(LEFT, FRONT);
    SetNameFromText(LEFT, TEXT_RED, "Upper name", "Lower name of the speaker");
    SetNameFromText(RIGHT, TEXT_AQUA, "Other", "The one who answers");
  }
  @MainLoop {
    TextOut("\c[RED]A first page of talk\nwith a second line.");
    TextOut("\c[AQUA]An answer on the other side.");
    DeleteName(LEFT);
    Wait(30);
    End();
  }
}
)";

constexpr const char* kBoss = R"(script_enemy_main {
  let frame = 0;
  @Initialize {
    SetLife(100000);
    SetTimer(60);
    SetScore(100000);
    CutIn(KESTRA, "A spell card with a long name", "", 0, 0, 0, 0);
    LoadGraphic(GetCurrentScriptDirectory() ~ "face.png");
  }
  @MainLoop {
    frame++;
    SetCollisionA(GetX(), GetY(), 32);
    if (frame % 6 == 0) {
      ascent(i in 0 .. 24) { CreateShot01(GetX(), GetY(), 1.5 + i % 3, frame * 3 + i * 15, BLUE12, 0); }
    }
    if (frame % 90 == 0) { CreateLaser01(GetX(), GetY(), 4, GetAngleToPlayer(), 120, 12, RED01, 30); }
  }
  @DrawLoop {
    SetTexture(GetCurrentScriptDirectory() ~ "face.png");
    SetGraphicRect(0, 0, 64, 64);
    DrawGraphic(GetX(), GetY());
  }
}
)";

double ResidentMb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return -1;
}

class Cycles {
 public:
  Cycles() : driver_(Options()) {}

  bool Started() const { return driver_.Started(); }
  const std::vector<std::pair<std::string, std::string>>& Boxes() { return driver_.Boxes(); }

  // From the title to the list.
  bool ToList() {
    if (!Ready(kTitleTaskId)) return false;
    Tap(kZ);
    return Ready(kScriptListTaskId);
  }

  // From the list into the play and back to the list.
  bool Cycle() {
    Tap(kZ);
    if (!Ready(kScriptPanelTaskId)) return false;
    Tap(kZ);
    if (!WaitFor([] { return GetSTGSystem() != nullptr || MenuReady(kPlayerSelectTaskId); })) return false;
    if (GetSTGSystem() == nullptr) {
      Tap(kZ);
      if (!WaitFor([] { return GetSTGSystem() != nullptr; })) return false;
    }
    driver_.SetHeld({kZ});  // the player fires all the way
    driver_.Step(kPlayFrames);
    driver_.SetHeld({});
    driver_.Step(2);
    Tap(kEscape);
    if (!Ready(kPauseTaskId)) return false;
    Tap(kDown);
    driver_.Step(1);
    Tap(kDown);
    driver_.Step(1);
    Tap(kZ);
    if (!WaitFor([] { return GetSTGSystem() == nullptr; })) return false;
    return Ready(kScriptListTaskId);
  }

 private:
  static HeadlessDriver::Options Options() {
    const std::vector<unsigned char> face = sorvane_test::MakeTga(64, 64, std::vector<uint32_t>(64 * 64, 0xFFC08040));
    const std::vector<uint8_t> wave = MakeWave(22050, 1, std::vector<int16_t>(2205, 3000));
    HeadlessDriver::Options options;
    options.files = {{"script/cycle/stage.txt", kStage},
                     {"script/cycle/boss.txt", kBoss},
                     {"script/cycle/face.png", std::string(face.begin(), face.end())},
                     {"script/cycle/shot.wav", std::string(wave.begin(), wave.end())}};
    return options;
  }
  static bool MenuReady(int32_t id) {
    CTTaskManager* tasks = GetGameTaskManager();
    const auto* menu = tasks != nullptr ? dynamic_cast<const CMenuBase*>(tasks->GetTask(id)) : nullptr;
    return menu != nullptr && menu->frameCount >= 6;
  }
  bool WaitFor(const std::function<bool()>& condition) {
    for (int32_t i = 0; i < 600 && !driver_.Ended(); ++i) {
      if (condition()) return true;
      driver_.Step(1);
    }
    std::fprintf(stderr, "play_cycle_bench: the menus did not go on\n");
    return false;
  }
  bool Ready(int32_t id) {
    return WaitFor([id] { return MenuReady(id); });
  }
  // Down for one logic frame: that frame reads PUSH, the next PULL.
  void Tap(int32_t key) {
    driver_.Hold(key, driver_.FramesRun(), 1);
    driver_.Step(2);
  }

  HeadlessDriver driver_;
};

void BM_PlayCycles(benchmark::State& state) {
  for (auto _ : state) {
    Cycles cycles;
    if (!cycles.Started() || !cycles.ToList()) {
      state.SkipWithError("the program did not reach the list");
      return;
    }
    std::vector<double> resident;
    for (int32_t i = 1; i <= kCycles; ++i) {
      if (!cycles.Cycle()) {
        state.SkipWithError("a cycle did not return to the list");
        return;
      }
      resident.push_back(ResidentMb());
    }
    // A script error would make the plays shorter than they look.
    for (const auto& box : cycles.Boxes()) std::fprintf(stderr, "box %s: %s\n", box.first.c_str(), box.second.c_str());
    testsupport::Figures().Add("rss_cycle_1", resident[0], "MB");
    testsupport::Figures().Add("rss_cycle_5", resident[4], "MB");
    testsupport::Figures().Add("rss_cycle_20", resident[19], "MB");
    testsupport::Figures().Add("rss_growth_1_to_20", resident[19] - resident[0], "MB");
  }
}
BENCHMARK(BM_PlayCycles)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
