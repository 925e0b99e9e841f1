// Script enemies frame by frame: "MainLoop" and movement while alive, the ordinary death, the boss's
// death sequence, the plural hand-over, time-outs, vanishing, the zero-life effect and errors in the
// loops.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "framework/task/task_ids.h"
#include "stg/effect/explosions.h"
#include "tests/enemy/script_enemy_world.h"
#include "tests/support/scoped_step_budgets.h"

namespace {

using enemytest::ScriptEnemyWorld;

class EnemyScriptFrame : public ScriptEnemyWorld {
 protected:
  // True when the game generator made exactly `draws` draws since the last call.
  bool DrewExactly(int draws) {
    for (int i = 0; i < draws; ++i) reference_.GetReal(0.0, 1.0);
    const CMersenneTwister& app = dir_->app().GetRandGenerator();
    const bool same = app.GetState() == reference_.GetState() && app.GetIndex() == reference_.GetIndex();
    reference_ = app;
    return same;
  }
  void StartCountingDraws() { reference_ = dir_->app().GetRandGenerator(); }
  // The enemy of the file starts and works one frame under a small step budget; the one box is the
  // budget's run-time error of the line.
  void ExpectRanTooLong(const std::string& file, int line) {
    testsupport::ScopedStepBudgets budgets(100'000, 0);
    Write("spin.txt", file);
    if (Spawn("spin.txt")) manager_->Work();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].second.rfind(std::string(script::kRanTooLongMessage) + "(" + std::to_string(line) + "行目)", 0),
              0u)
        << boxes_[0].second;
  }

  CMersenneTwister reference_{0};
};

constexpr const char* kBoss =
    "script_enemy_main {\n"
    "  @Initialize { SetLife(100); Log(\"init\"); }\n"
    "  @MainLoop { Log(\"main\"); }\n"
    "  @DrawLoop { }\n"
    "}\n";

TEST_F(EnemyScriptFrame, AnEnemyWithoutLifeDiesOnItsFirstFrameAndEndsItsChildren) {
  Write("o.txt",
        "script_enemy_main { @Initialize { SetScore(500); CreateEnemyFromScript(\"C\", 0, 0, 0, 0, 0); }\n"
        "  @MainLoop { Log(\"main\"); } }\n"
        "script_enemy C { @Initialize { SetLife(5); } @MainLoop {} }\n");
  scene_->GetScore().rateSystem = 1;
  CSTGEnemyScriptVosk* e = Spawn("o.txt", false, 120.0f, 80.0f);
  ASSERT_NE(e, nullptr);
  const float rate = scene_->GetScore().rate;
  manager_->Work();
  EXPECT_TRUE(Starting("main").empty());
  // The child lost its life to its master's death and died in its own slot of the same pass.
  EXPECT_EQ(manager_->GetEnemyNum(), 0);
  EXPECT_EQ(Count<CSTGExplosion001>(), 2);
  EXPECT_EQ(scene_->GetScore().score, 500);
  EXPECT_FLOAT_EQ(scene_->GetScore().rate, rate + 0.04f);
  EXPECT_EQ(Lines("se 8").size(), 2u);
}

TEST_F(EnemyScriptFrame, ADefeatedLastBossExplodesForAHundredAndTwentyFramesThenLeaves) {
  Write("b.txt", kBoss);
  CSTGEnemyScriptVosk* boss = Spawn("b.txt", true, 200.0f, 120.0f);
  ASSERT_NE(boss, nullptr);
  Frame();
  boss->life = 0.0;
  boss->velocityX = 3.0f;
  boss->zeroLifeSlowLevel = 2;
  log_.clear();
  int frames = 0;
  while (manager_->GetBoss() != nullptr && frames < 200) {
    Frame();
    ++frames;
  }
  EXPECT_EQ(frames, 1 + 120);  // the first death frame, then 120 more
  // The last boss slows the enemies' side down for its death; its destruction lifts it.
  EXPECT_EQ(Lines("slow 1 2").size(), 1u);
  EXPECT_EQ(log_.back(), "slow 1 0");
  EXPECT_TRUE(Starting("main").empty());
  // 15 bursts at 90, 84 ... 6; 12 small ones at -2 ... -24; the capture check's explosion and the final one.
  EXPECT_EQ(Count<CSTGExplosion004>(), 27);
  EXPECT_EQ(Count<CSTGExplosion003>(), 2);
  EXPECT_TRUE(Lines("se 14").empty());
  EXPECT_EQ(manager_->GetEnemyNum(), 0);
}

TEST_F(EnemyScriptFrame, APluralBossHandsOverOnTheNextFrameAtItsPosition) {
  Write("p1.txt", kBoss);
  Write("p2.txt", "script_enemy_main { @Initialize { SetLife(50); Log(\"second\"); } @MainLoop {} }");
  ScriptPathList& list = scene_->GetScriptPathList();
  list.Add(0, 100, Path("p1.txt"));
  list.Add(0, 50, Path("p2.txt"));
  list.SetCurrentStep(0);
  ASSERT_EQ(list.GetCurrentPath(), Path("p1.txt"));
  CSTGEnemyScriptVosk* boss = Spawn("p1.txt", true, 200.0f, 120.0f);
  ASSERT_NE(boss, nullptr);
  const EnemyRef first = manager_->RefOf(boss);
  boss->SetMovePosition02(300.0f, 300.0f, 60);
  Frame();
  boss->life = 0.0;
  Frame();  // the first death frame moves the list on
  EXPECT_EQ(boss->deathCountdown, -25);
  const float x = boss->x, y = boss->y;
  EXPECT_TRUE(Starting("second").empty());
  Frame();
  CSTGEnemyScriptVosk* next = Boss();
  ASSERT_NE(next, nullptr);
  // By reference, not by address: the next boss may well be made in the first one's freed memory.
  EXPECT_EQ(manager_->Resolve(first), nullptr) << "the first boss is gone";
  EXPECT_EQ(next->GetPath(), Path("p2.txt"));
  EXPECT_EQ(next->x, x);
  EXPECT_EQ(next->y, y);
  EXPECT_EQ(next->speed, 0.0f);
  EXPECT_EQ(next->angle, 0.0f);
  EXPECT_EQ(next->life, 50.0);
  EXPECT_EQ(Starting("second").size(), 1u);
  EXPECT_EQ(Count<CSTGExplosion003>(), 1);  // the hand-over's; the last boss's final one never came
}

TEST_F(EnemyScriptFrame, ATimeOutEndsTheBossAndLosesTheCardUnlessItIsDurable) {
  for (bool durable : {false, true}) {
    manager_->DeleteAllEnemy();
    scene_->ClearAllByteCodeCache();
    Write("t.txt", std::string("script_enemy_main { @Initialize { SetLife(100); SetTimer(1); SetScore(1000); ") +
                       (durable ? "SetDurableSpellCard(); " : "") + "} @MainLoop {} }");
    CSTGEnemyScriptVosk* boss = Spawn("t.txt", true);
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(scene_->spellCardBonusFlag, 1);
    for (int i = 0; i < 61; ++i) Frame();
    EXPECT_EQ(boss->timer, -1);
    EXPECT_EQ(boss->life, 100.0);
    Frame();
    EXPECT_EQ(boss->life, 0.0) << durable;
    EXPECT_EQ(scene_->spellCardBonusFlag, durable ? 1 : 0);
    const int64_t before = scene_->GetScore().score;
    for (int i = 0; i < 95; ++i) Frame();  // through the capture check at 0
    EXPECT_EQ(boss->gotSpellCardBonus, durable ? 1 : 0);
    // A durable card pays its full bonus (f = 1): (1 + 2) x 1000 with the rate at 1.
    EXPECT_EQ(scene_->GetScore().score - before, durable ? 3000 : 0);
    EXPECT_EQ(Lines("se 14").size(), durable ? 1u : 0u);
    log_.clear();
  }
}

TEST_F(EnemyScriptFrame, ATimerSetFarBelowZeroRestsAtTheLowestValueAndEndsTheBoss) {
  Write("n.txt", "script_enemy_main { @Initialize { SetLife(100); } @MainLoop { SetTimer(-100000000); } }");
  CSTGEnemyScriptVosk* boss = Spawn("n.txt", true);
  ASSERT_NE(boss, nullptr);
  Frame();  // set in the loop, then the frame's own count-down
  EXPECT_EQ(boss->timer, std::numeric_limits<int32_t>::min());
  EXPECT_EQ(boss->life, 100.0);
  Frame();
  EXPECT_EQ(boss->life, 0.0);
}

TEST_F(EnemyScriptFrame, AVanishedBossLeavesWithoutExplosionOrScore) {
  Write("v.txt", kBoss);
  Write("m.txt", kBoss);
  CSTGEnemyScriptVosk* boss = Spawn("v.txt", true);
  CSTGEnemyScriptVosk* minion = Spawn("m.txt");
  ASSERT_NE(boss, nullptr);
  ASSERT_NE(minion, nullptr);
  services_->tasks.AddTask(new CTaskWorkSpace(), kSpellCardBackgroundTaskId, 3, 0);
  scene_->spellCardBonusFlag = 1;
  boss->vanished = 1;
  manager_->Work();
  EXPECT_EQ(manager_->GetBoss(), nullptr);
  EXPECT_EQ(services_->tasks.GetTask(kSpellCardBackgroundTaskId), nullptr);
  EXPECT_EQ(scene_->spellCardBonusFlag, 0);
  EXPECT_EQ(effects_->GetEffectCount(), 0u);
  EXPECT_EQ(scene_->GetScore().score, 0);
  EXPECT_EQ(manager_->GetEnemyNum(), 0);  // the boss's destruction took the minion too
}

TEST_F(EnemyScriptFrame, TheZeroLifeEffectKeepsMainLoopRunningUntilTheFirstSmallBurst) {
  Write("z.txt", kBoss);
  CSTGEnemyScriptVosk* boss = Spawn("z.txt", true);
  ASSERT_NE(boss, nullptr);
  boss->zeroLifeEffect = 1;
  boss->deathCountdown = 4;
  boss->life = 0.0;
  log_.clear();
  // Death frames: first (countdown stays 4), then 3, 2, 1, 0, -1, -2 (effect ends), -3.
  for (int i = 0; i < 8; ++i) Frame();
  EXPECT_EQ(Starting("main").size(), 7u);
  EXPECT_EQ(boss->zeroLifeEffect, 0);
}

TEST_F(EnemyScriptFrame, AMainLoopErrorAsksForTheScriptListAndStopsTheWalk) {
  Write("err.txt", "script_enemy_main { @Initialize { SetLife(1); } @MainLoop { let v; Log(v); } }");
  Write("ok.txt", kBoss);
  CSTGEnemyScriptVosk* bad = Spawn("err.txt");
  CSTGEnemyScriptVosk* good = Spawn("ok.txt");
  ASSERT_NE(bad, nullptr);
  ASSERT_NE(good, nullptr);
  log_.clear();
  manager_->Work();
  EXPECT_TRUE(bad->HasErrorFlag());
  EXPECT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(Lines("returnToMenu 1").size(), 1u);
  EXPECT_TRUE(Starting("main").empty());  // the later slot was not worked
}

TEST_F(EnemyScriptFrame, AMainLoopThatNeverReturnsIsARuntimeErrorOfItsLine) {
  ExpectRanTooLong("script_enemy_main {\n @Initialize { SetLife(1); }\n @MainLoop {\n  loop { }\n }\n}", 4);
}

TEST_F(EnemyScriptFrame, ATaskThatNeverYieldsIsARuntimeErrorOfItsLine) {
  ExpectRanTooLong("script_enemy_main {\n let frame = 0;\n task t {\n  while (true) { frame++; }\n }\n"
                   " @Initialize { SetLife(1); }\n @MainLoop { t; yield; }\n}",
                   4);
}

TEST_F(EnemyScriptFrame, AnInitializeThatNeverReturnsIsARuntimeErrorOfItsLine) {
  ExpectRanTooLong("script_enemy_main {\n @Initialize {\n  SetLife(1);\n  ascent(i in 0 .. 10^300) {}\n }\n"
                   " @MainLoop { }\n}",
                   4);
}

TEST_F(EnemyScriptFrame, AMainLoopThatNeverReturnsAsksForTheScriptListLikeAnyError) {
  testsupport::ScopedStepBudgets budgets(100'000, 0);
  Write("spin.txt", "script_enemy_main { @Initialize { SetLife(1); } @MainLoop { loop { } } }");
  CSTGEnemyScriptVosk* e = Spawn("spin.txt");
  ASSERT_NE(e, nullptr);
  manager_->Work();
  EXPECT_TRUE(e->HasErrorFlag());
  EXPECT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(Lines("returnToMenu 1").size(), 1u);
}

TEST_F(EnemyScriptFrame, ADrawLoopErrorStopsTheEnemyAndItsNextFrameRemovesIt) {
  Write("d.txt", "script_enemy_main { @Initialize { SetLife(1); } @MainLoop {} @DrawLoop { let v; Log(v); } }");
  CSTGEnemyScriptVosk* e = Spawn("d.txt");
  ASSERT_NE(e, nullptr);
  manager_->Work();
  manager_->Render();
  EXPECT_TRUE(e->HasErrorFlag());
  EXPECT_EQ(boxes_.size(), 1u);
  EXPECT_TRUE(Lines("returnToMenu 1").empty());
  manager_->Work();
  EXPECT_EQ(manager_->GetEnemyNum(), 0);
}

TEST_F(EnemyScriptFrame, ABossStartDrawsFortyTwoNumbersAndDrawingDrawsNone) {
  Write("r.txt", "script_enemy_main { @Initialize { SetLife(1); } @MainLoop {} @DrawLoop {} }");
  StartCountingDraws();
  ASSERT_NE(Spawn("r.txt", true), nullptr);
  EXPECT_TRUE(DrewExactly(42));
  manager_->Work();
  EXPECT_TRUE(DrewExactly(0));
  manager_->Render();
  EXPECT_TRUE(DrewExactly(0));
  ASSERT_NE(Spawn("r.txt"), nullptr);  // an ordinary enemy has no auras
  EXPECT_TRUE(DrewExactly(0));
}

}  // namespace
