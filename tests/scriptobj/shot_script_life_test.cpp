// A shot script's life: it moves with or without "MainLoop", lives on outside the field, ends by
// End once its delay is at most 1, fades along a straight line after a bomb or a clear of all enemy
// shots, survives bombs with SetBombResist, and runs "Finalize" only while the enemy manager exists.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/scriptobj/shot_script_world.h"

namespace scriptobjtest {
namespace {

class ShotScriptLife : public ShotScriptWorld {};

TEST_F(ShotScriptLife, EachBlockMovesAndIsRemovedAtItsFrame) {
  enum Action { kNone, kBomb, kClearAll };
  struct Case {
    const char* what;
    const char* block;
    float x;
    int32_t delay;
    Action action;  // before the first frame
    int frames;
    int removedAt;  // the frame (1-based) whose work removes it; 0: still there
    float xAfter;   // x after the last frame it lived
  };
  const Case cases[] = {
      {"no MainLoop still moves", "", 100, 0, kNone, 5, 0, 110},
      {"no MainLoop still dies", "", 100, 0, kBomb, 70, 60, 100 + 2 * 59},
      {"far outside the field lives on", "@MainLoop {}", 2100, 0, kNone, 100, 0, 2300},
      {"End at delay 4: the fourth following update", "@MainLoop { if (GetDelayTime() == 4) { End(); } }", 100, 5,
       kNone, 10, 5, 108},
      {"SetBombResist survives a bomb", "SetBombResist();", 100, 0, kBomb, 70, 0, 240},
      {"a clear of all enemy shots fades it", "SetBombResist();", 100, 0, kClearAll, 70, 60, 100 + 2 * 59},
      {"no script code while dying", "@MainLoop { SetAngle(GetAngle() + 90); }", 100, 0, kBomb, 70, 60,
       100 + 2 * 59},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    shots_->DeleteAllShots();
    scene_->ClearAllByteCodeCache();
    manager_->DeleteAllEnemy();
    boxes_.clear();
    ASSERT_NE(Fire("CreateShotFromScript(\"B\", " + std::to_string(c.x) + ", 200, 2, 0, " +
                       std::to_string(c.delay) + ", 0);",
                   std::string("script_shot B {\n") + c.block + "\n}\n"),
              nullptr);
    CSTGShotScriptVosk* shot = OnlyShot();
    ASSERT_NE(shot, nullptr);
    if (c.action == kBomb) shots_->DamageEnemyShots(256);
    if (c.action == kClearAll) shots_->FadeEnemyShots();
    int removed = 0;
    float lastX = shot->x;
    for (int frame = 1; frame <= c.frames && removed == 0; ++frame) {
      shots_->Work();
      if (OnlyShot() == nullptr) {
        removed = frame;
      } else {
        lastX = shot->x;
        EXPECT_FLOAT_EQ(shot->y, 200.0f);
      }
    }
    EXPECT_EQ(removed, c.removedAt);
    EXPECT_FLOAT_EQ(lastX, c.xAfter);
    EXPECT_TRUE(boxes_.empty());
  }
}

TEST_F(ShotScriptLife, EventsRunInTheirOrderAndFinalizeOnlyWithTheEnemyManager) {
  const std::string block =
      "script_shot B {\nLog(\"top \" ~ ToString(GetX()));\n"
      "@Initialize { Log(\"init\"); }\n@MainLoop { Log(\"main\"); if (GetSpeed() > 3) { End(); } SetSpeed(GetSpeed() + 1); }\n"
      "@DrawLoop { Log(\"draw\"); }\n@Finalize { Log(\"final\"); }\n}\n";
  ASSERT_NE(Fire("CreateShotFromScript(\"B\", 50, 60, 2, 0, 0, 0); Log(\"fired\");", block), nullptr);
  EXPECT_EQ(Starting("top "), std::vector<std::string>{"top 50.000000"});
  shots_->Work();
  shots_->Render();
  shots_->Work();
  shots_->Work();  // speed 4: End
  shots_->Work();  // removed
  EXPECT_EQ(ScriptShots().size(), 0u);
  std::vector<std::string> events;
  for (const std::string& line : log_)
    if (line == "init" || line == "main" || line == "draw" || line == "final" || line == "fired" ||
        line.rfind("top", 0) == 0)
      events.push_back(line);
  EXPECT_EQ(events, (std::vector<std::string>{"top 50.000000", "init", "fired", "main", "draw", "main", "main",
                                              "final"}));
  // The enemy manager's end clears the shots while it still exists: "Finalize" runs.
  log_.clear();
  ASSERT_NE(Fire("CreateShotFromScript(\"B\", 50, 60, 2, 0, 0, 0);", block, "f.txt"), nullptr);
  ASSERT_EQ(ScriptShots().size(), 1u);
  CompiledScriptCache::Record record = scene_->GetScriptCache().Find(Path("f.txt"), "B");
  ASSERT_NE(record, nullptr);
  manager_.reset();
  EXPECT_EQ(ScriptShots().size(), 0u);
  EXPECT_EQ(Starting("final"), std::vector<std::string>{"final"});
  // A shot destroyed with no enemy manager runs no "Finalize".
  log_.clear();
  CSTGShotScriptRecord values;
  values.scriptPath = Path("f.txt");
  values.cachePath = Path("f.txt");
  values.blockText = record->sourceText;
  values.engine = record->engine;
  shots_->AddShot(new CSTGShotScriptVosk(values), CSTGShotBase::kSideEnemy, CSTGShotBase::kNoOwner);
  EXPECT_EQ(Starting("init"), std::vector<std::string>{"init"});
  shots_->DeleteAllShots();
  EXPECT_EQ(Starting("final"), std::vector<std::string>{});
}

TEST_F(ShotScriptLife, TwoEnemiesShareOneCompiledBlockWhichOutlivesTheCache) {
  Write("e.txt",
        "script_enemy_main {\n@Initialize { CreateShotFromScript(\"B\", GetX(), 0, 0, 0, 0, [1, 2, 3]); }\n"
        "@MainLoop {}\n}\nscript_shot B { let a = GetArgument(); @MainLoop { SetX(GetX() + a[2]); } }\n");
  ASSERT_NE(Spawn("e.txt", false, 10), nullptr);
  ASSERT_NE(Spawn("e.txt", false, 20), nullptr);
  std::vector<CSTGShotScriptVosk*> shots = ScriptShots();
  ASSERT_EQ(shots.size(), 2u);
  CompiledScriptCache::Record block = scene_->GetScriptCache().Find(Path("e.txt"), "B");
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->engine->get_error(), false);
  // Both shots run the one compiled block the cache holds, each on its own machine.
  EXPECT_EQ(shots[0]->GetMachine()->get_engine(), block->engine.get());
  EXPECT_EQ(shots[1]->GetMachine()->get_engine(), block->engine.get());
  EXPECT_NE(shots[0]->GetMachine(), shots[1]->GetMachine());
  block.reset();
  // The cache lets go; the shots keep what they run on.
  scene_->ClearAllByteCodeCache();
  manager_->DeleteAllEnemy();
  for (int i = 0; i < 3; ++i) shots_->Work();
  EXPECT_FLOAT_EQ(shots[0]->x, 19.0f);
  EXPECT_FLOAT_EQ(shots[1]->x, 29.0f);
  EXPECT_TRUE(boxes_.empty());
}

}  // namespace
}  // namespace scriptobjtest
