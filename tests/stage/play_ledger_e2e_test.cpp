// A play's memory ledger over a whole play of the program: what the scripts make (values, tasks,
// shots, an effect object with vertices, an image, a sound, a render target, common data) is counted
// while they hold it, everything is given back when the play ends, and a second play of the same
// script in the same program counts the same at the same step, whatever the first left in caches.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/app/memory_ledger.h"
#include "front/game_start.h"
#include "script/script_value.h"
#include "stg/stage/system_services.h"
#include "stg/stage/stg_system.h"
#include "tests/audio/memory_sound_files.h"
#include "tests/graphics/image_fixtures.h"
#include "tests/support/headless_driver.h"

namespace {

using testsupport::HeadlessDriver;

constexpr const char* kBoss =
    "#Sorvane\n#ScriptVersion[2]\n#Title[Holder]\n"
    "script_enemy_main {\n"
    "  let dir = GetCurrentScriptDirectory;\n"
    "  let kept = [];\n"
    "  let frame = 0;\n"
    "  task Idle { loop { yield; } }\n"
    "  @Initialize {\n"
    "    SetLife(1000);\n"
    "    LoadGraphic(dir ~ \"img.tga\");\n"
    "    LoadSE(dir ~ \"se.wav\");\n"
    "    CreateRenderTarget(\"rt\", 256, 256);\n"
    "    SetCommonData(\"keep\", [1, 2, 3, 4, 5, 6, 7, 8]);\n"
    "    loop(50) { Idle; }\n"
    "    let obj = Obj_Create(OBJ_EFFECT);\n"
    "    ObjEffect_SetTexture(obj, dir ~ \"img.tga\");\n"
    "    ObjEffect_CreateVertex(obj, 400);\n"
    "  }\n"
    "  @MainLoop {\n"
    "    yield;\n"
    "    frame++;\n"
    "    if (frame % 5 == 0) { CreateShot01(GetX, GetY, 2, frame * 7, RED01, 5); PlaySE(dir ~ \"se.wav\"); }\n"
    "    if (frame <= 30) { kept = kept ~ [frame, frame]; }\n"
    "  }\n"
    "  @DrawLoop { }\n"
    "}\n";

GameStartRequest Request() {
  GameStartRequest request;
  request.path = "script\\boss.txt";
  request.type = 0;
  request.title = "Holder";
  request.scriptVersion = 2;
  request.player.playerFile = "builtin";
  request.player.builtInType = 0;
  return request;
}

template <typename Byte>
std::string Bytes(const std::vector<Byte>& v) {
  return std::string(v.begin(), v.end());
}

TEST(PlayLedgerE2E, WhatAPlayHoldsIsCountedGivenBackAtItsEndAndCountedAlikeNextTime) {
  const std::vector<uint32_t> pixels(64 * 64, 0xFF336699u);
  const std::vector<int16_t> samples(22050, 1000);
  HeadlessDriver driver(HeadlessDriver::Options{{{"script/boss.txt", kBoss},
                                                 {"script/img.tga", Bytes(sorvane_test::MakeTga(64, 64, pixels))},
                                                 {"script/se.wav", Bytes(MakeWave(22050, 1, samples))}},
                                                nullptr,
                                                true,
                                                0});
  ASSERT_TRUE(driver.Started());
  std::vector<uint64_t> held[2];
  for (int play = 0; play < 2; ++play) {
    SCOPED_TRACE(play == 0 ? "first play" : "second play");
    ASSERT_TRUE(driver.StartPlay(Request()));
    // The registry keeps the play's ledger alive past the play, to read what is left in it.
    const std::shared_ptr<script::type_registry> registry = GetSTGSystem()->GetTypeRegistry();
    const MemoryLedger& ledger = registry->ledger();
    for (int frame = 0; frame < 40; ++frame) {
      driver.Step(1);
      ASSERT_NE(GetSTGSystem(), nullptr) << "frame " << frame;
      held[play].push_back(ledger.Held());
    }
    EXPECT_TRUE(driver.Boxes().empty()) << driver.Boxes().front().second;
    // The render target's texels alone are 256 KiB; the kept array grows over the first frames.
    EXPECT_GT(held[play].back(), uint64_t{256} << 10);
    EXPECT_GT(held[play][30], held[play][0]);
    stg::GetSystemServices()->ReturnToMenu(1);
    driver.Step(2);
    ASSERT_EQ(GetSTGSystem(), nullptr);
    EXPECT_EQ(ledger.Held(), 0u) << "everything the play held was given back";
  }
  EXPECT_EQ(held[1], held[0]) << "the second play counts as the first did, frame by frame";
}

}  // namespace
