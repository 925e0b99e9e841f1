// The frame and the deaths of first-generation enemies: the ordinary death, removal on failure and
// on "End", time-outs, the boss's capture, the last boss, the plural hand-over and the boss's
// clean-up, and the bonus it offers.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "framework/graphics/screen_effect.h"
#include "framework/math/int_truncate.h"
#include "framework/task/task_manager.h"
#include "stg/effect/explosions.h"
#include "stg/effect/spell_bonus_display.h"
#include "stg/enemy/firstgen_boss.h"
#include "stg/game_random.h"
#include "tests/enemy/firstgen_enemy_world.h"
#include "tests/support/headless_graphics.h"
#include "tests/support/scoped_step_budgets.h"
#include "tests/support/play_boxes.h"

namespace enemytest {
namespace {

// Steps enemies through manager_->Work() and checks what each way of dying or failing leaves
// behind in the score, the recording flag, the effects, the message boxes and the task list. Most
// tests force the moment by writing life or timer directly, and the next Work call reacts to it.
// Boss tests first fill the script path list and choose the current step, because that list
// decides whether a dying boss is the last one or hands over to a successor. Loops over several
// cases reset the shared state themselves, since one fixture serves all their rounds.
class FirstGenEnemyFrame : public FirstGenEnemyWorld {
 protected:
  // A plural play of two steps in one group, the first step current.
  void TwoSteps(const std::string& first, const std::string& second) {
    Write("one.txt", first);
    Write("two.txt", second);
    // Both steps carry group 0, so the second continues the same group instead of opening a new
    // one.
    scene_->GetScriptPathList().Add(0, 1, Path("one.txt"));
    scene_->GetScriptPathList().Add(0, 1, Path("two.txt"));
    scene_->GetScriptPathList().SetCurrentStep(0);
  }
};

TEST_F(FirstGenEnemyFrame, AnOrdinaryEnemyDiesWithItsExplosionScoreAndRate) {
  scene_->GetScore().rate = 1.0f;
  CSTGEnemyScript* e = Main("SetLife(10); SetScore(300);");
  // Writing the field kills nothing by itself; the death is carried out by the next Work.
  e->life = 0;
  manager_->Work();
  EXPECT_EQ(manager_->GetEnemyNum(), 0);
  EXPECT_EQ(Count<CSTGExplosion001>(), 1);
  EXPECT_EQ(scene_->GetScore().score, 300);
  // The kill raises the rate by 0.2 from the 1.0 set above, while the score of 300 is added
  // unscaled.
  EXPECT_FLOAT_EQ(scene_->GetScore().rate, 1.2f);
  EXPECT_TRUE(Lines("se").empty());  // no sound
  EXPECT_EQ(scene_->recordingFlag, 1);
}

TEST_F(FirstGenEnemyFrame, FailureAndEndRemoveTheEnemyAndStopTheRecording) {
  struct Case {
    const char* name, *main;
  };
  const Case cases[] = {{"End", "End;"}, {"an error", "Undefined(1);"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous round ended with the flag at 0, so it has to be raised again for the check to
    // mean anything.
    scene_->recordingFlag = 1;
    Main("SetLife(10); SetScore(100);", c.main);
    manager_->Work();  // removed in the frame of the step, nothing after it
    EXPECT_EQ(manager_->GetEnemyNum(), 0);
    EXPECT_EQ(scene_->recordingFlag, 0);
    // The script offers 100 points, so a total of 0 shows that removal skips the reward of an
    // ordinary death, just as the missing explosion does.
    EXPECT_EQ(scene_->GetScore().score, 0);
    EXPECT_EQ(Count<CSTGExplosion001>(), 0);
  }
}

TEST_F(FirstGenEnemyFrame, AMainLoopThatNeverEndsIsAScriptErrorAndTheEnemyGoes) {
  // Lowers the step budget for this scope, so the endless loop is cut off quickly.
  testsupport::ScopedStepBudgets budgets(0, 10'000);
  CSTGEnemyScript* spin = Main("SetLife(10);", "\nwhile (1) { }");
  CSTGEnemyScript* calm = Main("SetLife(10);", "v++;");
  ASSERT_NE(spin, nullptr);
  ASSERT_NE(calm, nullptr);
  manager_->Work();
  ASSERT_EQ(boxes_.size(), 1u);
  // rfind with position 0 can only match at the very start, so this is a prefix test; the text
  // after the line number is left open.
  EXPECT_EQ(boxes_[0].text.rfind(std::string(script::kRanTooLongMessage) + "(2行目)", 0), 0u) << boxes_[0].text;
  // Removed as after any failure; the other enemy goes on.
  EXPECT_EQ(manager_->GetEnemyNum(), 1);
  manager_->Work();
  // One increment per frame: the calm enemy ran in the frame where its neighbour failed and again
  // in the next one.
  EXPECT_EQ(Var(calm, "v"), 2);
}

TEST_F(FirstGenEnemyFrame, ATextDrawnIntoATextureIsChargedByItsLength) {
  testsupport::ScopedStepBudgets budgets(0, 10'000);
  const std::string longText(300, 'a');  // more than the whole budget once drawn
  struct Case {
    const char* name;
    std::string main;
    bool endsTheRun;
  };
  const Case cases[] = {
      {"a short caption", "SetText(Name);", false},
      {"a long caption", "\nSetText(" + longText + ");", true},
      {"a long cut-in", "\nCutIn(VERMA, " + longText + ", img\\c.png, 0, 0, 8, 8);", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes_.clear();
    testsupport::StartPlayBoxesAfresh();  // each case a play of its own
    Main("SetLife(10);", c.main);
    // Three frames let the short caption be drawn repeatedly without using up the budget, and show
    // that a failed enemy raises no second box.
    for (int i = 0; i < 3; ++i) manager_->Work();
    EXPECT_EQ(manager_->GetEnemyNum(), c.endsTheRun ? 0 : 1);
    if (c.endsTheRun) {
      ASSERT_EQ(boxes_.size(), 1u);
      EXPECT_EQ(boxes_[0].text.rfind(std::string(script::kRanTooLongMessage) + "(2行目)", 0), 0u) << boxes_[0].text;
    } else {
      EXPECT_TRUE(boxes_.empty());
    }
    // The short caption's enemy is still alive here and would otherwise be counted in the next
    // round.
    manager_->DeleteAllEnemy();
  }
}

TEST_F(FirstGenEnemyFrame, TheTimerRunsOutWithAndWithoutADurableCard) {
  for (int durable = 0; durable < 2; ++durable) {
    SCOPED_TRACE(durable);
    scene_->spellCardBonusFlag = 0;
    CSTGEnemyScript* e = Main(std::string("SetLife(10); SetScore(1000); SetTimer(0);") +
                              (durable ? " SetDurableSpellCard();" : ""));
    // The flag was cleared just before, so starting a script with a score is what raised it.
    EXPECT_EQ(scene_->spellCardBonusFlag, 1);
    manager_->Work();  // timer 0 → -1 in the living frame
    EXPECT_EQ(e->timer, -1);
    manager_->Work();  // below 0: no life, and the ordinary death
    // An ordinary card loses its bonus when the time runs out, while a durable card keeps it, so
    // the expected flag equals the loop variable.
    EXPECT_EQ(scene_->spellCardBonusFlag, durable);
    EXPECT_EQ(manager_->GetEnemyNum(), 0);
  }
}

TEST_F(FirstGenEnemyFrame, ATimerSetFarBelowZeroRestsAtTheLowestValueAndEndsTheEnemy) {
  // At 60 frames a second this asks for -6,000,000,000, far below the int32 minimum of
  // -2,147,483,648. The value is held at that minimum, and the count-down after it must not
  // subtract one more and wrap to a large positive time.
  CSTGEnemyScript* e = Main("SetLife(10);", "SetTimer(-100000000);");
  manager_->Work();  // set in the step, then the living frame's count-down
  EXPECT_EQ(e->timer, std::numeric_limits<int32_t>::min());
  EXPECT_EQ(manager_->GetEnemyNum(), 1);
  manager_->Work();
  EXPECT_EQ(manager_->GetEnemyNum(), 0);
}

TEST_F(FirstGenEnemyFrame, ALastBossCapturesItsCardAndGoesOnTheNextFrame) {
  struct Case {
    bool rateSystem;
    float rate;
    int32_t bonus, display;
  };
  // SetTimer (30) with half the time left: f = 0.5.
  const Case cases[] = {{false, 1.0f, 50000, 50000}, {true, 3.0f, 50000, 150000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rateSystem);
    // The score, the rate and the maximum rate would otherwise carry over from the previous case.
    scene_->GetScore() = StageScore{};
    scene_->GetScore().rateSystem = c.rateSystem ? 1 : 0;
    scene_->GetScore().rate = c.rate;
    scene_->GetScore().maximumRate = 10.0f;
    Write("last.txt", "script_enemy_main { @Initialize { SetLife(10); SetScore(100000); SetTimer(30); } @MainLoop { } }");
    // With a single step in the list there is no successor, which makes this boss the last.
    scene_->GetScriptPathList().Clear();
    scene_->GetScriptPathList().Add(0, 1, Path("last.txt"));
    scene_->GetScriptPathList().SetCurrentStep(0);
    CSTGEnemyScript* boss = SpawnPath(Path("last.txt"), true);
    // 900 frames are 15 of the 30 seconds, hence the factor 0.5.
    boss->timer = 900;
    // With the rate system on, (3 + 2) * 100000 * 0.5 = 250000; without it the rate is left out
    // and 50000 remains.
    EXPECT_EQ(boss->GetSpellCardBonusScore(), c.rateSystem ? TruncateToInt32((c.rate + 2.0) * 100000 * 0.5) : 50000);
    boss->life = 0;
    manager_->Work();
    // The capture adds 2 to the maximum rate in both cases, even with the rate system off.
    EXPECT_FLOAT_EQ(scene_->GetScore().maximumRate, 12.0f);
    EXPECT_EQ(scene_->GetScore().score, c.rateSystem ? TruncateToInt32(c.bonus * (c.rate + 2.0f)) : c.bonus);
    EXPECT_EQ(Count<CSTGGetSpellBonus>(), 1);
    EXPECT_EQ(Count<CSTGExplosion003>(), 1);
    EXPECT_EQ(scene_->spellCardBonusFlag, 0);
    // A last boss goes straight to the end of the countdown instead of starting at 1 as a boss
    // with a successor does, so the next frame removes it.
    EXPECT_EQ(boss->GetDeathCountdown(), 120);
    EXPECT_EQ(manager_->GetBoss(), boss);
    manager_->Work();
    EXPECT_EQ(manager_->GetBoss(), nullptr);
    // The removal adds a second explosion to the one from the frame of the capture.
    EXPECT_EQ(Count<CSTGExplosion003>(), 2);
    EXPECT_TRUE(Lines("se").empty());
    // The explosions are still in the effect list, and the next case counts from zero.
    effects_->DeleteAll();
  }
}

TEST_F(FirstGenEnemyFrame, ACaptureAfterSetTimerZeroGivesNoBonus) {
  Write("z.txt", "script_enemy_main { @Initialize { SetLife(10); SetScore(100000); SetTimer(0); } @MainLoop { } }");
  scene_->GetScriptPathList().Add(0, 1, Path("z.txt"));
  CSTGEnemyScript* boss = SpawnPath(Path("z.txt"), true);
  // With a time limit of 0 there is no fraction of time left to work out, so the bonus must come
  // out as plain 0.
  EXPECT_EQ(boss->GetSpellCardBonusScore(), 0);
  boss->life = 0;
  manager_->Work();
  EXPECT_EQ(scene_->GetScore().score, 0);
  // The bonus display appears even though nothing was earned.
  EXPECT_EQ(Count<CSTGGetSpellBonus>(), 1);
}

TEST_F(FirstGenEnemyFrame, APluralBossFlickersUnderTheBlurAndHandsOverAtItsPosition) {
  // Held in a local so that a graphics object exists while the dying boss sets up its blur.
  const std::unique_ptr<CDirectGraphics> graphics = testsupport::MakeHeadlessGraphics();
  ASSERT_NE(graphics, nullptr);
  // The second script copies GetX in its @Initialize, so v shows whether the position was handed
  // over before that block ran.
  TwoSteps("script_enemy_main { @Initialize { SetLife(10); SetSpeed(2); SetAngle(45); } @MainLoop { } }",
           "script_enemy_main { real v; @Initialize { SetLife(20); v = GetX; } @MainLoop { } }");
  CSTGEnemyScript* first = SpawnPath(Path("one.txt"), true, 150, 70);
  Frame();
  // Taken after a frame of movement, so the values differ from the spawn point (150, 70) and a
  // hand-over at the spawn point would be caught.
  const float x = first->x, y = first->y;
  first->life = 0;
  manager_->Work();
  EXPECT_EQ(first->GetDeathCountdown(), 1);
  const auto* blur = dynamic_cast<CScreenEffect_MotionBlurA*>(services_->tasks.GetTask(kScreenEffectTaskId));
  ASSERT_NE(blur, nullptr);
  EXPECT_EQ(blur->GetRenderLayer(), 1);
  EXPECT_EQ(blur->GetWorkLayer(), 0);
  EXPECT_FLOAT_EQ(blur->GetStrength(), 224.0f / 255.0f);
  int bursts = 0;
  for (int c = 2; c <= 120; ++c) {
    manager_->Work();
    const int before = bursts;
    // Count gives the running total, so the difference to the previous frame is what this frame
    // added.
    bursts = Count<CSTGExplosion004>();
    // Multiples of 6 from 6 to 66 give 11 bursts, and the even frames from 96 to 114 give 10,
    // which makes the 21 checked after the loop.
    const bool expected = (c < 70 && c % 6 == 0) || (c >= 96 && c <= 114 && c % 2 == 0);
    EXPECT_EQ(bursts - before, expected ? 1 : 0) << c;
    EXPECT_EQ(manager_->GetBoss(), first);
  }
  EXPECT_EQ(bursts, 21);
  manager_->Work();  // 121: the hand-over
  const auto* second = dynamic_cast<CSTGEnemyScript*>(manager_->GetBoss());
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second->life, 0);
  EXPECT_EQ(second->life, 20);
  EXPECT_FLOAT_EQ(second->x, x);
  EXPECT_FLOAT_EQ(second->y, y);
  // Speed and angle pass to the successor along with the position; its own script sets neither.
  EXPECT_FLOAT_EQ(second->speed, 2.0f);
  EXPECT_FLOAT_EQ(second->angle, 45.0f);
  EXPECT_EQ(Var(const_cast<CSTGEnemyScript*>(second), "v"), x);
  EXPECT_EQ(services_->tasks.GetTask(kScreenEffectTaskId), nullptr);  // the first boss took its blur along
}

TEST_F(FirstGenEnemyFrame, TheBossCleansUpAfterItselfAndFinalizeRuns) {
  CSTGEnemyScript* boss = Main("SetLife(10); CutIn(KESTRA, Sign One, img\\none.png, 0, 0, 10, 10); SetText(Name); Slow(2);",
                               "", true);
  ASSERT_NE(boss, nullptr);
  EXPECT_NE(effects_->FindById(CSTGTaskEffect::kEnemyCutInId), nullptr);
  EXPECT_NE(effects_->FindById(CSTGTaskEffect::kEnemyCaptionId), nullptr);
  // Plants a task under id 1012, so that its absence after the deletion is a real result and not
  // just an empty slot.
  services_->tasks.AddTask(new CTaskWorkSpace(), 1012, 0, 6);
  Write("fin.txt", "script_enemy_main { @Initialize { SetLife(1); } @Finalize { CreateShot01(1, 2, 3, 4, RED01, 0); } }");
  ASSERT_NE(SpawnPath(Path("fin.txt")), nullptr);
  // Drops the calls logged while the enemies started, leaving only those made by the deletion.
  log_.clear();
  manager_->DeleteAllEnemy();
  EXPECT_EQ(effects_->FindById(CSTGTaskEffect::kEnemyCutInId), nullptr);
  EXPECT_EQ(effects_->FindById(CSTGTaskEffect::kEnemyCaptionId), nullptr);
  EXPECT_EQ(services_->tasks.GetTask(1012), nullptr);
  // The script's Slow(2) is undone by exactly one call.
  EXPECT_EQ(Lines("slow 1 0").size(), 1u);
  // The shot comes from the @Finalize of the second enemy: deleting all enemies still runs that
  // block, and the shot outlives its maker.
  EXPECT_EQ(shots_->GetShotCount(), 1);
}

}  // namespace
}  // namespace enemytest
