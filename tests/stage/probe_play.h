#pragma once
// A play of probes through the headless driver: a stage script file, a probe player that moves with
// the recorded keys and draws from the logic generator while it works, and probe tasks for the other
// stage tasks; the request that starts it as the detail panel does.
#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "framework/app/game_app_base.h"
#include "framework/input/direct_input.h"
#include "front/game_start.h"
#include "stg/enemy/enemy_manager.h"
#include "stg/enemy/enemy_script.h"
#include "stg/player/player_base.h"
#include "tests/stage/app_fixtures.h"
#include "tests/graphics/image_fixtures.h"
#include "tests/stage/probe_tasks.h"
#include "tests/support/headless_driver.h"

namespace stagetest::probeplay {

using testsupport::HeadlessDriver;
using Task = HeadlessDriver::TaskState;

constexpr int32_t kDikBackspace = 0x0E;
constexpr int32_t kDikLeft = 0xCB, kDikRight = 0xCD, kDikUp = 0xC8, kDikDown = 0xD0, kDikZ = 0x2C, kDikX = 0x2D;



// A player that moves with the arrow keys, draws from the logic generator while it works and from
// whatever generator drawing gets while it draws.
struct ProbePlayer : CSTGPlayerBase {
  explicit ProbePlayer(int* made) { ++*made; }
  void ResetPosition() override {
    x = 224.0f;
    y = 400.0f;
  }
  void Work() override {
    CDirectInput* input = GetDirectInput();
    const float step = input->GetVirtualKeyState(9) == KEY_HOLD ? 1.5f : 4.0f;
    if (input->GetVirtualKeyState(0) == KEY_HOLD) x -= step;
    if (input->GetVirtualKeyState(1) == KEY_HOLD) x += step;
    if (input->GetVirtualKeyState(2) == KEY_HOLD) y -= step;
    if (input->GetVirtualKeyState(3) == KEY_HOLD) y += step;
    if (input->GetVirtualKeyState(8) == KEY_PUSH) invincibility += GetGameApp()->GetRandInt(1, 9);
    x += static_cast<float>(GetGameApp()->GetRandReal(-0.25, 0.25));
  }
  void Render() override { drawn += GetGameApp()->GetRandReal(0.0, 1.0); }
  double drawn = 0.0;
};

struct Probes {
  int players = 0;
  stagetest::Log log;
};

inline HeadlessDriver::Options StageOptions(Probes* probes) {
  HeadlessDriver::Options options;
  options.files = {{"script/stage.txt", "#Sorvane[Stage]\n#Title[Probe stage]\n#BackGround[Default]\n"}};
  options.beforeStart = [probes](CTALVERNApp& app) {
    stg::TaskCreators& c = app.GetTaskCreators();
    c.title = [probes] { return new stagetest::ProbeTask("title", &probes->log); };
    c.builtinPlayer = [probes](int32_t type) -> CTaskWorkSpace* {
      return type == 0 ? new ProbePlayer(&probes->players) : nullptr;
    };
    c.stageScript = [probes](const std::string&) {
      // What the stage's "Initialize" draws is part of the recorded play.
      for (int i = 0; i < 3; ++i) GetGameApp()->GetRandReal(0.0, 1.0);
      return stg::StageScriptTask{new stagetest::ProbeTask("stage", &probes->log), false};
    };
    c.defaultBackground = [probes] { return new stagetest::ProbeTask("background", &probes->log); };
    c.enemyManager = [probes] { return new stagetest::ProbeEnemyManager(&probes->log); };
    c.shotManager = [probes] { return new stagetest::ProbeShotManager(&probes->log); };
    c.hitManager = [probes] { return new stagetest::ProbeTask("hit", &probes->log); };
    c.itemManager = [probes] { return new stagetest::ProbeTask("items", &probes->log); };
    c.effectManager = [probes] { return new stagetest::ProbeEffectManager(&probes->log); };
  };
  return options;
}

inline GameStartRequest StageRequest() {
  GameStartRequest request;
  request.path = "script\\stage.txt";
  request.type = 2;
  request.title = "Probe stage";
  request.player.playerFile = "SERAN";
  request.player.builtInType = 0;
  return request;
}

// A loose image file of opaque ARGB words (top row first) under the program directory.
inline void AddImageFile(HeadlessDriver::Options& options, const std::string& path, int width, int height,
                         const std::vector<uint32_t>& texels) {
  const std::vector<unsigned char> tga = sorvane_test::MakeTga(width, height, texels);
  options.files.emplace_back(path, std::string(tga.begin(), tga.end()));
}

// The probe stage over a still User background of a 64 x 64 image.
inline void UseImageBackground(HeadlessDriver::Options& options, const std::vector<uint32_t>& texels) {
  options.files[0].second = "#Sorvane[Stage]\n#Title[Probe stage]\n#BackGround[User, img\\bg.png, 0, 0]\n";
  AddImageFile(options, "img/bg.png", 64, 64, texels);
}

// A vertical gradient, so a flipped or shifted picture shows.
inline std::vector<uint32_t> VerticalGradient() {
  std::vector<uint32_t> texels(64 * 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) texels[y * 64 + x] = 0xFF000000 | (y * 4) << 16 | (255 - y * 4) << 8 | 0x80;
  return texels;
}

// A flat frame image in place of the pack's.
inline void UseFlatFrame(HeadlessDriver::Options& options, uint32_t colour) {
  AddImageFile(options, "img/STG_Frame.png", 640, 480, std::vector<uint32_t>(640 * 480, colour));
}

// The greys a menu's still is drawn at after each of its Works, computed in f32 as the menus do.
inline std::vector<int32_t> ExpectedGreys(int works) {
  std::vector<int32_t> greys;
  float b = 1.0f;
  for (int i = 0; i < works; ++i) {
    b = std::max(b - 0.05f, 0.4f);
    greys.push_back(static_cast<int32_t>(b * 255.0f));
  }
  return greys;
}

// The colour of a pixel of a picture read back by the driver.
inline uint32_t At(const std::vector<uint32_t>& picture, int x, int y) { return picture[y * 640 + x] & 0xFFFFFF; }

// Each colour channel of `actual` is `colour`'s times the factor, within one step.
inline void ExpectScaled(uint32_t actual, uint32_t colour, double factor, const std::string& where) {
  for (int shift : {0, 8, 16})
    EXPECT_NEAR(static_cast<int>(actual >> shift & 0xFF), static_cast<int>((colour >> shift & 0xFF) * factor), 1)
        << where << " shift " << shift;
}

inline std::vector<int32_t> TaskIds(const HeadlessDriver& driver) {
  std::vector<int32_t> ids;
  for (const Task& t : driver.GetState().tasks) ids.push_back(t.id);
  return ids;
}

// A seeded random key script over the recorded keys.
inline void ScriptKeys(HeadlessDriver& driver, int32_t from, int32_t frames, uint32_t seed) {
  std::mt19937 random(seed);
  const int32_t keys[] = {kDikLeft, kDikRight, kDikUp, kDikDown, kDikZ};
  for (int32_t f = from; f < from + frames; f += 4) {
    const int32_t key = keys[random() % 5];
    driver.Hold(key, f, 1 + static_cast<int32_t>(random() % 6));
  }
}

// A probe stage with a boss script at script\boss.txt.
inline HeadlessDriver::Options BossStageOptions(const char* bossScript) {
  HeadlessDriver::Options options;
  options.files = {{"script/stage.txt",
                    "#Sorvane[Stage]\n#Title[Probe stage]\n#BackGround[Default]\nscript_stage_main {\n  @MainLoop { }\n}\n"},
                   {"script/boss.txt", bossScript}};
  return options;
}

// What a boss play gave: the logic hashes of its frames and the frames with the boss alive.
struct BossPlay {
  std::vector<uint64_t> hashes;
  int bossFrames = 0;
};

// Starts the probe stage, spawns script\boss.txt as the boss at (224, 100) and steps the frames (with
// SPACE held when drawing is skipped). Nothing when the play or its enemy manager did not start.
inline BossPlay PlayBossFrames(HeadlessDriver& driver, int frames, bool skipDrawing) {
  BossPlay play;
  EXPECT_TRUE(driver.Started());
  EXPECT_TRUE(driver.StartPlay(StageRequest()));
  CSTGTaskEnemy* enemies = GetSTGTaskEnemy();
  EXPECT_NE(enemies, nullptr);
  if (enemies == nullptr) return play;
  CSTGEnemySpawnRecord record;
  record.scriptPath = driver.app().GetCurrentDirectory() + "script\\boss.txt";
  record.x = 224.0f;
  record.y = 100.0f;
  enemies->AddBoss(std::make_unique<CSTGEnemyScriptVosk>(std::move(record)));
  if (skipDrawing) driver.SetHeld({kDikSpace});
  const size_t base = driver.LogicHashes().size();
  for (int i = 0; i < frames; ++i) {
    driver.Step(1);
    if (GetSTGTaskEnemy() != nullptr && GetSTGTaskEnemy()->GetBoss() != nullptr) ++play.bossFrames;
  }
  play.hashes.assign(driver.LogicHashes().begin() + static_cast<std::ptrdiff_t>(base), driver.LogicHashes().end());
  return play;
}

}  // namespace stagetest::probeplay
