// Spell cards of script bosses: the natives, the start (counts, magic circle, background), the bonus,
// the capture and the loss.
#include <gtest/gtest.h>

#include <cmath>

#include "framework/task/task_ids.h"
#include "stg/effect/magic_circle.h"
#include "stg/effect/spell_bonus_display.h"
#include "tests/enemy/script_enemy_world.h"

namespace {

using enemytest::ScriptEnemyWorld;

// Follows a boss's spell card from the script natives to its end by reading the fields of boss,
// scene and effects. BossWith runs the given statements during the spawn, and SetScore among them
// starts the card; the tests then change timers, counts or life by hand and step the manager. The
// bonus is worked out during Work from the time left and the misses and bombs, and is paid when a
// boss without life reaches the end of its death frames. Because SetScore clears the miss and bomb
// counts, a test must set them after the boss was made.
struct ProbeTask : CTaskWorkSpace {
  explicit ProbeTask(int* made) { ++*made; }
};

class EnemySpellCard : public ScriptEnemyWorld {
 protected:
  // A boss whose "Initialize" runs the given statements after SetLife(100).
  CSTGEnemyScriptVosk* BossWith(const std::string& statements, const std::string& more = "") {
    // SetLife(100) comes first, so a SetLife among the statements replaces it.
    Write("s.txt", "script_enemy_main { @Initialize { SetLife(100); " + statements + " } @MainLoop {} " + more + "}");
    // The same file name serves for each boss, so the previous compilation has to be dropped.
    scene_->ClearAllByteCodeCache();
    // The fractions are there to be lost: the released circle is expected at 150 and 80.
    return Spawn("s.txt", true, 150.7f, 80.2f);
  }
  // Null when the boss's id leads to no effect or to one of another kind.
  CMagicCircle* Circle(const CSTGEnemyScriptVosk* boss) const {
    return dynamic_cast<CMagicCircle*>(effects_->GetById(boss->magicCircleId));
  }
  int Bonuses() const { return Count<CSTGGetSpellBonus>(); }
};

TEST_F(EnemySpellCard, TheNativesSetLifeTimerRatesAndFlags) {
  CSTGEnemyScriptVosk* boss = BossWith(
      "SetLife(7000000); SetTimer(30); SetDamageRateEx(50, 20, -10, 30); SetInvincibility(12.9); LastSpell(); "
      "SetDurableSpellCard(); SetEnemyMarker(true); if (!IsTimeOut() && !GotSpellCardBonus()) { Log(\"fresh\"); }");
  ASSERT_NE(boss, nullptr);
  // The requested 7000000 is cut to the upper limit of life, and the maximum follows the cut
  // value.
  EXPECT_EQ(boss->life, 6553600.0);
  EXPECT_EQ(boss->maxLife, 6553600.0);
  EXPECT_EQ(boss->timer, 1800);
  EXPECT_EQ(boss->initialTimer, 1800);
  // Rates are given in percent and stored as factors: 50 becomes 0.5, 20 becomes 0.2 and 30
  // becomes 0.3. The negative -10 is raised to 0.
  EXPECT_DOUBLE_EQ(boss->shotDamageRate, 0.5);
  EXPECT_DOUBLE_EQ(boss->spellDamageRate, 0.2);
  EXPECT_DOUBLE_EQ(boss->masterShotRate, 0.0);
  EXPECT_DOUBLE_EQ(boss->masterSpellRate, 0.3);
  // Fractions of a frame are dropped, 12.9 to 12.
  EXPECT_EQ(boss->invincibility, 12);
  EXPECT_TRUE(boss->IsLastSpell());
  EXPECT_EQ(boss->durableSpellCard, 1);
  EXPECT_EQ(scene_->enemyMarkerFlag, 1);
  EXPECT_EQ(Starting("fresh").size(), 1u);
  EXPECT_EQ(scene_->spellCardBonusFlag, 0);  // no score, no card
  CSTGEnemyScriptVosk* low = BossWith("SetLife(-5); SetTimer(0 / 0);");
  ASSERT_NE(low, nullptr);
  // Negative life is raised to 0.
  EXPECT_EQ(low->life, 0.0);
  EXPECT_EQ(low->timer, 0);  // NaN seconds give no time
}

TEST_F(EnemySpellCard, SetScoreStartsTheCardWithItsCircleAndBackground) {
  int backgrounds = 0, defaults = 0;
  stg::GetTaskCreators().spellCardBackground = [&] { return new ProbeTask(&backgrounds); };
  stg::GetTaskCreators().spellCardDefaultBackground = [&] { return new ProbeTask(&defaults); };
  // The default background is available too, so the counts below show that the boss's own routine
  // takes precedence.
  scene_->GetBackGroundSetting().defaultBackgroundFlag = 1;
  // Non-zero counts make it visible that the card's start clears them.
  scene_->missInSpell = 2;
  scene_->bombInSpell = 3;
  // With its own "BackGround" routine the boss gets the script background.
  CSTGEnemyScriptVosk* boss = BossWith("SetTimer(20); SetScore(100000);", "@BackGround {} ");
  ASSERT_NE(boss, nullptr);
  EXPECT_EQ(scene_->spellCardBonusFlag, 1);
  EXPECT_EQ(scene_->missInSpell, 0);
  EXPECT_EQ(scene_->bombInSpell, 0);
  EXPECT_EQ(scene_->enemyMarkerFlag, 1);
  CMagicCircle* circle = Circle(boss);
  ASSERT_NE(circle, nullptr);
  // 20 seconds x 60 frames: the circle lasts as long as the boss's timer.
  EXPECT_EQ(circle->duration, 1200);
  EXPECT_EQ(backgrounds, 1);
  EXPECT_EQ(defaults, 0);
  CTaskWorkSpace* task = services_->tasks.GetTask(kSpellCardBackgroundTaskId);
  ASSERT_NE(task, nullptr);
  EXPECT_EQ(task->GetWorkLayer(), 3);
  EXPECT_EQ(task->GetRenderLayer(), 0);
  // A second card restarts the counts and keeps the circle and the background.
  scene_->missInSpell = 1;
  // Lowered by hand so that the second SetScore has to raise it again.
  scene_->spellCardBonusFlag = 0;
  boss->SetScore(5000);
  EXPECT_EQ(scene_->missInSpell, 0);
  EXPECT_EQ(scene_->spellCardBonusFlag, 1);
  EXPECT_EQ(Circle(boss), circle);
  EXPECT_EQ(backgrounds, 1);
  // A later timer is the circle's new duration; hiding it hides the circle and the marker.
  boss->SetTimer(10);
  EXPECT_EQ(circle->duration, 600);
  boss->SetMagicCircle(false);
  EXPECT_EQ(circle->visible, 0);
  EXPECT_EQ(scene_->enemyMarkerFlag, 0);
  // Without the routine, the default background (when the stage has the default one).
  manager_->DeleteAllEnemy();
  // A background already present is kept by a new card, as checked above, so the old task is
  // removed before the default one is expected.
  services_->tasks.DeleteTask(kSpellCardBackgroundTaskId);
  ASSERT_NE(BossWith("SetScore(1);"), nullptr);
  EXPECT_EQ(defaults, 1);
}

TEST_F(EnemySpellCard, AHiddenCircleBeforeTheCardMakesNoneAndAnOrdinaryEnemyStartsNoCard) {
  // The order counts: the circle is switched off before SetScore would create one.
  CSTGEnemyScriptVosk* boss = BossWith("MagicCircle(false); SetScore(1000);");
  ASSERT_NE(boss, nullptr);
  EXPECT_EQ(boss->magicCircleId, -1);
  EXPECT_EQ(scene_->enemyMarkerFlag, 0);
  // The card itself does not depend on the circle.
  EXPECT_EQ(scene_->spellCardBonusFlag, 1);
  manager_->DeleteAllEnemy();
  // The boss's card left the flag at 1; cleared, it shows whether the ordinary enemy raises it.
  scene_->spellCardBonusFlag = 0;
  Write("o.txt", "script_enemy_main { @Initialize { SetLife(1); SetScore(1000); } @MainLoop {} }");
  CSTGEnemyScriptVosk* ordinary = Spawn("o.txt");
  ASSERT_NE(ordinary, nullptr);
  // The score is stored for an ordinary enemy too; only the start of a card is reserved for
  // bosses.
  EXPECT_EQ(ordinary->score, 1000);
  EXPECT_EQ(scene_->spellCardBonusFlag, 0);
  EXPECT_EQ(ordinary->magicCircleId, -1);
}

TEST_F(EnemySpellCard, TheBonusShrinksWithTheTimeLeft) {
  struct Case {
    uint8_t rateSystem;
    float rate;
    double timerSeconds;  // 0: SetTimer(0)
    int32_t timerLeft;    // set before the frame
    bool durable;
    int32_t misses;
    int32_t bonus;
  };
  // The second row's 250000 is 5 x 100000 x 0.5, so there the factor is 5 where the first row has
  // 3.
  const Case cases[] = {
      {0, 1.0f, 30, 900, false, 0, 150000},   // (1 + 2) x 100000 x 0.5
      {1, 3.0f, 30, 900, false, 0, 250000},   // the rate factor
      {0, 1.0f, 30, 900, true, 0, 300000},    // durable: no shrinking
      {0, 1.0f, 30, 900, false, 1, 0},        // a miss in this spell
      {0, 1.0f, 0, 0, false, 0, 0},           // no time at all: 0, not NaN
  };
  for (const Case& c : cases) {
    manager_->DeleteAllEnemy();
    scene_->GetScore().rateSystem = c.rateSystem;
    scene_->GetScore().rate = c.rate;
    CSTGEnemyScriptVosk* boss = BossWith("SetTimer(" + std::to_string(c.timerSeconds) + "); SetScore(100000);" +
                                         (c.durable ? " SetDurableSpellCard();" : ""));
    ASSERT_NE(boss, nullptr);
    // Must follow BossWith, whose SetScore sets this count back to 0.
    scene_->missInSpell = c.misses;
    // Only the time left changes; the initial 1800 frames stay, which gives 900 / 1800 = 0.5. The
    // exact 150000 also shows that the bonus is taken before the frame's countdown, as 899 frames
    // would give 149833.
    boss->timer = c.timerLeft;
    manager_->Work();
    EXPECT_EQ(boss->GetSpellCardBonusScore(), c.bonus) << c.timerLeft << " " << c.rate;
  }
}

TEST_F(EnemySpellCard, ACaptureAtTheEndPaysTheBonusAndSendsTheCircleOff) {
  scene_->GetScore().rateSystem = 0;
  CSTGEnemyScriptVosk* boss = BossWith("SetTimer(30); SetScore(100000);");
  ASSERT_NE(boss, nullptr);
  CMagicCircle* circle = Circle(boss);
  ASSERT_NE(circle, nullptr);
  boss->timer = 900;
  manager_->Work();  // bonus 150000
  // Kept because the payment raises the maximum rate relative to its current value.
  const float maxRate = scene_->GetScore().maximumRate;
  boss->life = 0.0;
  log_.clear();
  for (int i = 0; i < 96; ++i) manager_->Work();  // the first death frame, then down to 0
  EXPECT_EQ(boss->gotSpellCardBonus, 1);
  // The bonus of the last living frame is paid unchanged; the death frames do not shrink it
  // further.
  EXPECT_EQ(scene_->GetScore().score, 150000);
  EXPECT_FLOAT_EQ(scene_->GetScore().maximumRate, maxRate + 2.0f);
  EXPECT_EQ(scene_->spellCardBonusFlag, 0);
  EXPECT_EQ(Bonuses(), 1);
  // On a capture the circle stays as an effect and is only released, while a lost card removes it,
  // as the next test checks.
  EXPECT_EQ(circle->released, 1);
  EXPECT_EQ(circle->centreX, 150.0f);  // the boss's position truncated
  EXPECT_EQ(circle->centreY, 80.0f);
  EXPECT_EQ(Lines("se 14").size(), 1u);
}

TEST_F(EnemySpellCard, ABombDuringTheCardLosesItAndTheCircleIsRemoved) {
  CSTGEnemyScriptVosk* boss = BossWith("SetTimer(30); SetScore(100000);");
  ASSERT_NE(boss, nullptr);
  // The id is kept instead of a pointer, because the circle is destroyed before the final check.
  const int32_t circleId = boss->magicCircleId;
  manager_->Work();
  EXPECT_GT(boss->GetSpellCardBonusScore(), 0);
  // What the player does on a bomb.
  scene_->bombInSpell = 1;
  scene_->spellCardBonusFlag = 0;
  manager_->Work();
  // One frame after the bomb the bonus is already 0, well before the boss dies.
  EXPECT_EQ(boss->GetSpellCardBonusScore(), 0);
  boss->life = 0.0;
  for (int i = 0; i < 96; ++i) manager_->Work();
  EXPECT_EQ(boss->gotSpellCardBonus, 0);
  EXPECT_EQ(scene_->GetScore().score, 0);
  EXPECT_EQ(Bonuses(), 0);
  EXPECT_EQ(effects_->GetById(circleId), nullptr);
  EXPECT_TRUE(Lines("se 14").empty());
}

}  // namespace
