// What a play's scripts may hold, write and show, in plays of the whole program headless:
// - what they make is counted in the play's ledger and given back: each play makes one family of
//   things (bullets, programmed shots, curving lasers, effect vertices, enemies, items, common data,
//   shot data), whose ledger holds at least what the family is counted as while the things live and
//   nothing once the scene is cleared; past the ledger's line a creation makes nothing and the script
//   ends with the out-of-memory error;
// - their saves stay within the play's quota of files and bytes, later ones failing;
// - an error that reaches the frame every frame shows one box, and the play stops recording.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/app/memory_ledger.h"
#include "framework/file/write_quota.h"
#include "front/game_start.h"
#include "front/game_task_manager.h"
#include "script/run_budget.h"
#include "stg/effect/effect_manager.h"
#include "stg/effect/obj_effect.h"
#include "stg/enemy/enemy_script.h"
#include "stg/item/item_manager.h"
#include "stg/shot/obj_shot.h"
#include "stg/shot/shot_data_record.h"
#include "stg/shot/sinuatable_laser.h"
#include "stg/shot/task_shot.h"
#include "stg/shot/timed_bullets.h"
#include "stg/stage/common_data_area.h"
#include "stg/stage/stg_system.h"
#include "stg/stage/system_services.h"
#include "tests/stage/app_fixtures.h"
#include "tests/support/headless_driver.h"

namespace {

using testsupport::HeadlessDriver;

// A boss that does `make` in its first MainLoop and `then` in its second, nothing after (`kept`
// is theirs to keep an id in); `more` holds further script blocks of the file.
std::string Boss(const std::string& make, const std::string& more = "", const std::string& then = "") {
  return "#Sorvane\n#ScriptVersion[2]\n#Title[Ledger]\n#Player[FREE]\n"
         "script_enemy_main {\n  let frame = 0;\n  let kept = -1;\n  @Initialize { SetLife(1000); }\n"
         "  @MainLoop { if (frame == 0) { " + make + " } if (frame == 1) { " + then +
         " } frame++; yield; }\n  @DrawLoop { }\n}\n" + more;
}

// One program that plays scripts one after another, each a play of its own with its own ledger.
class Plays {
 public:
  Plays() : driver(HeadlessDriver::Options{}) {
    if (driver.Started()) driver.Step(2);
  }

  // Writes `files` (the played script first, as script\ledger.txt) and plays it; false when it did
  // not start.
  bool Start(const std::vector<std::pair<std::string, std::string>>& files) {
    for (const auto& [path, bytes] : files) driver.dir().Write(path, bytes);
    GameStartRequest request = stagetest::SingleBossRequest("script\\ledger.txt", "Ledger");
    request.player.replayName = "Ledger";
    boxesBefore_ = driver.Boxes().size();
    if (!driver.StartPlay(request)) return false;
    ledger = GetSTGSystem()->ShareLedger();
    return true;
  }
  // The boxes of this play.
  std::vector<std::pair<std::string, std::string>> Boxes() const {
    return {driver.Boxes().begin() + static_cast<std::ptrdiff_t>(boxesBefore_), driver.Boxes().end()};
  }
  // Back to the script list; true once the scene is gone.
  bool End() {
    if (GetSTGSystem() == nullptr) return true;
    stg::GetSystemServices()->ReturnToMenu(1);
    driver.Step(3);
    return GetSTGSystem() == nullptr;
  }

  HeadlessDriver driver;
  std::shared_ptr<MemoryLedger> ledger;

 private:
  size_t boxesBefore_ = 0;
};

TEST(PlayLimitsE2E, EachFamilyIsCountedWhileItLivesAndGivenBackWhenThePlayEnds) {
  const std::string child =
      "script_enemy child {\n  @Initialize { SetLife(10); }\n  @MainLoop { yield; }\n  @DrawLoop { }\n}\n";
  std::string shotData = "#UserShotData\n";
  for (int id = 1; id <= 200; ++id)
    shotData += "ShotData { id = " + std::to_string(id) + " rect = (0, 0, 8, 8) }\n";
  struct Case {
    const char* what;
    std::string make;
    uint64_t atLeast;  // what the family is counted as, at the least
    std::vector<std::pair<std::string, std::string>> more;
    std::string blocks;
    int liveShots = -1, liveEffects = -1, liveItems = -1;  // what the play then holds, when checked
  };
  const std::vector<Case> cases = {
      {"bullets", "loop(2000) { CreateShot01(GetX, GetY, 0, 90, RED01, 0); }", 2000 * sizeof(CSTGShot301), {}, "", 2000},
      {"programmed shots, never fired",
       "ascent(i in 0..2000) { CreateShotA(i, GetX, GetY, 10); SetShotDataA(i, 0, 1, 90, 0, 0, 0, RED01); }",
       2000 * (sizeof(CSTGShot401) + sizeof(CSTGShot401::Entry)), {}, "", 0},
      {"a curving laser at its longest",
       "let l = Obj_Create(OBJ_SINUATE_LASER); ObjSinuateLaser_SetLength(l, 60000);",
       CSTGObjSinuatableLaser::TrailBytes(60000), {}, "", 1},
      {"effect objects with vertices",
       "loop(4) { let e = Obj_Create(OBJ_EFFECT); ObjEffect_CreateVertex(e, 100000); }",
       4 * CSTGObjEffect::VertexBytes(100000), {}, "", -1, 4},
      {"enemies", "loop(50) { CreateEnemyFromScript(\"child\", GetX, GetY, 0, 0, 0); }",
       50 * sizeof(CSTGEnemyScriptVosk), {}, child},
      {"items", "loop(500) { CreateItem(ITEM_SCORE, GetX, GetY); }", 500 * CSTGItemManager::kItemBytes, {}, "", -1,
       -1, 500},
      {"common data", "CreateCommonDataArea(\"a\"); ascent(i in 0..3000) { SetCommonDataEx(\"a\", ToString(i), i); }",
       3000 * CCommonDataArea::EntryBytes(8), {}, ""},
      {"shot data", "LoadUserShotData(GetCurrentScriptDirectory ~ \"shots.txt\");",
       200 * sizeof(CSTGShotDataRecord), {{"script/shots.txt", shotData}}, ""},
  };
  Plays play;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::pair<std::string, std::string>> files = {{"script/ledger.txt", Boss(c.make, c.blocks)}};
    files.insert(files.end(), c.more.begin(), c.more.end());
    ASSERT_TRUE(play.Start(files));
    const uint64_t before = play.ledger->Held();
    play.driver.Step(2);
    ASSERT_NE(GetSTGSystem(), nullptr);
    EXPECT_GE(play.ledger->Held(), before + c.atLeast);
    if (c.liveShots >= 0) EXPECT_EQ(GetShotManager()->GetShotCount(), c.liveShots);
    if (c.liveEffects >= 0) EXPECT_EQ(GetSTGTaskEffect()->GetEffectCount(), static_cast<size_t>(c.liveEffects));
    if (c.liveItems >= 0) EXPECT_EQ(GetItemManager()->GetItemCount(), c.liveItems);
    EXPECT_TRUE(play.Boxes().empty()) << play.Boxes().front().second;
    ASSERT_TRUE(play.End());
    EXPECT_EQ(play.ledger->Held(), 0u) << "the count is back at its start";
  }
}

TEST(PlayLimitsE2E, WhatAnObjectHoldsIsCountedAsItChanges) {
  struct Case {
    const char* what;
    std::string make, then;
    int64_t change;  // of the count from the first frame to the second
  };
  const Case cases[] = {
      {"a mesh cut down", "kept = Obj_Create(OBJ_EFFECT); ObjEffect_CreateVertex(kept, 100000);",
       "ObjEffect_ResizeVertexCount(kept, 10);",
       static_cast<int64_t>(CSTGObjEffect::VertexBytes(10)) - static_cast<int64_t>(CSTGObjEffect::VertexBytes(100000))},
      {"a curving laser made longer", "kept = Obj_Create(OBJ_SINUATE_LASER); ObjSinuateLaser_SetLength(kept, 100);",
       "ObjSinuateLaser_SetLength(kept, 50000);",
       static_cast<int64_t>(CSTGObjSinuatableLaser::TrailBytes(50000) - CSTGObjSinuatableLaser::TrailBytes(100))},
      {"a mesh deleted", "kept = Obj_Create(OBJ_EFFECT); ObjEffect_CreateVertex(kept, 100000);", "Obj_Delete(kept);",
       -static_cast<int64_t>(CSTGObjEffect::CountedBytesWith(100000))},
  };
  Plays play;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(play.Start({{"script/ledger.txt", Boss(c.make, "", c.then)}}));
    play.driver.Step(2);  // the boss's first MainLoop comes in the play's second frame
    const uint64_t first = play.ledger->Held();
    play.driver.Step(1);
    // The scripts' own values move a little as well.
    EXPECT_NEAR(static_cast<double>(play.ledger->Held()) - static_cast<double>(first), static_cast<double>(c.change),
                4096.0);
    ASSERT_TRUE(play.End());
    EXPECT_EQ(play.ledger->Held(), 0u);
  }
}

TEST(PlayLimitsE2E, PastTheLineACreationMakesNothingAndTheScriptEndsOutOfMemory) {
  // Each mesh holds the most vertices (16 MiB with its drawn copy): the line holds a few dozen.
  const uint64_t perMesh = CSTGObjEffect::CountedBytesWith(CSTGObjEffect::kMaxVertexCount);
  struct Case {
    const char* what;
    std::string make;
  };
  const Case cases[] = {
      {"meshes made and filled", "loop { let e = Obj_Create(OBJ_EFFECT); ObjEffect_CreateVertex(e, 262144); }"},
      {"curving lasers at their longest",
       "loop { let l = Obj_Create(OBJ_SINUATE_LASER); ObjSinuateLaser_SetLength(l, 65536); }"},
      {"steps of a programmed shot",
       "CreateShotA(0, GetX, GetY, 10); loop { SetShotDataA(0, 0, 1, 90, 0, 0, 0, RED01); }"},
  };
  Plays play;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(play.Start({{"script/ledger.txt", Boss(c.make)}}));
    play.driver.Step(3);
    const auto boxes = play.Boxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_NE(boxes.front().second.find(script::kOutOfMemoryMessage), std::string::npos) << boxes.front().second;
    EXPECT_LE(boxes.size(), 1u);
    // Nothing past the line was kept.
    EXPECT_LE(play.ledger->Held(), play.ledger->Line());
    if (CSTGTaskEffect* effects = GetSTGTaskEffect())
      EXPECT_LE(effects->GetEffectCount(), play.ledger->Line() / perMesh + 1);
    ASSERT_TRUE(play.End());
    EXPECT_EQ(play.ledger->Held(), 0u);
  }
}

// The files under `folder` whose names begin with `prefix`, and their bytes.
std::pair<size_t, uintmax_t> FilesIn(const std::filesystem::path& folder, const std::string& prefix) {
  size_t files = 0;
  uintmax_t bytes = 0;
  if (!std::filesystem::exists(folder)) return {0, 0};
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file() || entry.path().filename().string().rfind(prefix, 0) != 0) continue;
    ++files;
    bytes += entry.file_size();
  }
  return {files, bytes};
}

TEST(PlayLimitsE2E, ThePlaysSavesStayWithinItsQuotaAndLaterOnesFail) {
  struct Case {
    const char* what;
    std::string declarations, step;  // the step runs every frame
    const char* folder;              // where the saves go
    const char* prefix;              // and their names' start
    int frames;
    size_t files;  // written in the end
  };
  const Case cases[] = {
      {"small common-data saves under new names", "let n = 0;",
       "loop(10) { SaveCommonDataEx(\"\", \"script\\\\save\" ~ ToString(n) ~ \".dat\"); n++; }", "script", "save",
       30, WriteQuota::kFiles},
      {"1.5 MiB common-data saves under new names", "let n = 0; let s = \"x\"; loop(18) { s = s ~ s; }",
       "if (frame == 1) { SetCommonData(\"s\", s); } loop(2) { SaveCommonDataEx(\"\", \"script\\\\big\" ~ "
       "ToString(n) ~ \".dat\"); n++; }",
       "script", "big", 60, 0},
      {"whole-screen pictures under new names", "let n = 0;",
       "loop(8) { SaveSnapShot(\"snapshot\\\\shot\" ~ ToString(n) ~ \".bmp\", 0, 0, 640, 480); n++; }", "snapshot", "shot", 14, 0},
  };
  Plays play;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string boss = "#Sorvane\n#ScriptVersion[2]\n#Title[Ledger]\n#Player[FREE]\n"
                             "script_enemy_main {\n  let frame = 0;\n  " + c.declarations +
                             "\n  @Initialize { SetLife(1000); }\n  @MainLoop { frame++; " + c.step +
                             " yield; }\n  @DrawLoop { }\n}\n";
    ASSERT_TRUE(play.Start({{"script/ledger.txt", boss}}));
    play.driver.Step(c.frames);
    ASSERT_NE(GetSTGSystem(), nullptr);
    const WriteQuota& quota = GetSTGSystem()->GetWriteQuota();
    const auto [files, bytes] = FilesIn(play.driver.dir().path() / c.folder, c.prefix);
    EXPECT_LE(files, WriteQuota::kFiles);
    EXPECT_LE(bytes, WriteQuota::kBytes);
    EXPECT_EQ(files, quota.Files());
    if (c.files != 0) EXPECT_EQ(files, c.files);
    // The saves went on until one of the quotas stopped them.
    EXPECT_TRUE(quota.Files() == WriteQuota::kFiles || quota.Bytes() > WriteQuota::kBytes - (uint64_t{2} << 20))
        << quota.Files() << " files, " << quota.Bytes() << " bytes";
    EXPECT_TRUE(play.Boxes().empty()) << play.Boxes().front().second;
    ASSERT_TRUE(play.End());
  }
}

// A task of the play whose work throws every frame.
class ThrowingTask : public CTaskWorkSpace {
 public:
  void Work() override { throw std::runtime_error("broken frame"); }
};

TEST(PlayLimitsE2E, AnErrorReachingTheFrameEveryFrameShowsOneBoxAndStopsTheRecording) {
  Plays play;
  ASSERT_TRUE(play.Start({{"script/ledger.txt", Boss("")}}));
  ASSERT_EQ(GetSTGSystem()->recordingFlag, 1);
  play.driver.app().GetTaskManager()->AddTask(new ThrowingTask, 0x7000, 7, 0);
  play.driver.Step(20);
  ASSERT_NE(GetSTGSystem(), nullptr) << "the play goes on";
  ASSERT_EQ(play.Boxes().size(), 1u);
  EXPECT_EQ(play.Boxes()[0], (std::pair<std::string, std::string>{"error", "broken frame"}));
  EXPECT_EQ(GetSTGSystem()->recordingFlag, 0) << "part of each frame was skipped for a cause nothing counted";
  ASSERT_TRUE(play.End());
}

}  // namespace
