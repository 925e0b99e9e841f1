// The queries: every answer without a stage, a manager or a player, and a small play for the rest.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stg/effect/obj_effect.h"
#include "stg/player/player_base.h"
#include "stg/shot/obj_shot.h"
#include "tests/builtins/builtin_world.h"

namespace builtintest {
namespace {

// "empty", "true", "false" or the real with six decimals.
std::string Describe(const script::script_value& v) {
  // Emptiness is tested before the conversion, so a query with no answer reads as "empty" and
  // cannot be mistaken for a zero or a false. GetPlayerLife, for one, is "empty" without a player
  // and "3.000000" with three lives.
  if (v.is_empty()) return "empty";
  return script::to_mbcs(v.as_string());
}

// The answer is compared as text, which checks the type along with the value: a real zero is
// "0.000000" and a boolean is "false", so one cannot pass for the other.
struct QueryCase {
  const char* expression;
  const char* answer;
};

class QueryBuiltinsTest : public BuiltinWorld {
 protected:
  void Expect(const std::vector<QueryCase>& cases) {
    // EXPECT rather than ASSERT lets the rest of the table run after a mismatch, and the streamed
    // expression names the row that failed.
    for (const QueryCase& c : cases) EXPECT_EQ(Describe(Eval(c.expression)), c.answer) << c.expression;
  }
};

TEST_F(QueryBuiltinsTest, AnswersWithoutStageManagersOrPlayer) {
  manager_.reset();
  services_->tasks.DeleteAllTasks();
  effects_.reset();
  scene_.reset();
  // The fallbacks are not all zero. The enemy position falls back to the centre of the clip
  // rectangle: (32 + 416) / 2 = 224 and (16 + 464) / 2 = 240. An enemy id becomes -1, and
  // GetEnemyInfoDefault hands back the caller's own 5.
  Expect({
      {"GetEnemyX", "224.000000"},
      {"GetEnemyY", "240.000000"},
      {"GetEnemyLife", "0.000000"},
      {"GetTimer", "0.000000"},
      {"GetEnemyNum", "0.000000"},
      {"GetEnemyShotCount", "0.000000"},
      {"GetEnemyShotCountEx(0, 0, 100, ALL)", "0.000000"},
      {"GetPlayerX", "0.000000"},
      {"GetPlayerY", "300.000000"},
      {"GetPlayerType", "0.000000"},
      {"GetPlayerLife", "empty"},
      {"GetPlayerBomb", "empty"},
      {"GetPlayerMoveState", "empty"},
      {"OnPlayerMissed", "empty"},
      {"GetPlayerInfo(PLAYER_SPEED_HIGH)", "0.000000"},
      {"GetTimeOfPlayerInvincibility", "0.000000"},
      {"IsForbidBomb", "false"},
      {"GetMissCount", "0.000000"},
      {"GetMissCountInThisSpell", "0.000000"},
      {"GetBombCount", "0.000000"},
      {"GetBombCountInThisSpell", "0.000000"},
      {"GetScore", "0.000000"},
      {"GetGraze", "0.000000"},
      {"GetPoint", "0.000000"},
      {"Continued", "false"},
      {"GetAllowedContinueCount", "0.000000"},
      {"UsedDebugKey", "false"},
      {"IsReplay", "false"},
      {"OnBomb", "false"},
      {"OnEnemySpell", "false"},
      {"OnEnemyLastSpell", "false"},
      {"IsBossExisting", "false"},
      {"GetSpellCardBonusScore", "0.000000"},
      {"GetTimeOfAurelith", "0.000000"},
      {"IsBGStopping", "false"},
      {"OnEvent", "false"},
      {"EnumEnemyBegin", "0.000000"},
      {"EnumEnemyEnd", "0.000000"},
      {"EnumEnemyGetID(0)", "-1.000000"},
      {"GetEnemyInfo(1, ENEMY_X)", "0.000000"},
      {"GetEnemyInfoDefault(1, ENEMY_X, 5)", "5.000000"},
      {"GetClipMinX", "32.000000"},
      {"GetClipMinY", "16.000000"},
      {"GetClipMaxX", "416.000000"},
      {"GetClipMaxY", "464.000000"},
      {"GetCenterX", "224.000000"},
      {"GetCenterY", "240.000000"},
  });
  // The timing queries read the clock and the pacers: their types.
  EXPECT_EQ(Eval("GetFps").get_type(), types_.real_type());
  EXPECT_EQ(Eval("GetTime").get_type(), types_.real_type());
  EXPECT_EQ(Eval("IsRenderFrame").get_type(), types_.boolean_type());
}

// Makes the last-spell answer a plain flag, so the test can switch it on and off on one living
// boss.
struct LastSpellProbe : enemytest::ProbeEnemy {
  using ProbeEnemy::ProbeEnemy;
  bool IsLastSpell() const override { return lastSpell; }
  bool lastSpell = false;
};

TEST_F(QueryBuiltinsTest, ABossTwoEnemiesAPlayerAndShots) {
  // Enemy 7 in slot 0, enemy 3 in slot 2: the lowest id decides, not the lowest slot.
  std::vector<enemytest::ProbeEnemy*> fillers = {Add("f1"), Add("f2")};
  enemytest::ProbeEnemy* e3 = Add("e3");
  for (auto* f : fillers) manager_->DeleteEnemy(f);
  // These three use up ids 4 to 6. A freed id is not given out again but a freed slot is, which is
  // how the later e7 gets id 7 and still lands in slot 0.
  enemytest::ProbeEnemy* f4 = Add("f4");
  enemytest::ProbeEnemy* f5 = Add("f5");
  enemytest::ProbeEnemy* f6 = Add("f6");
  manager_->DeleteEnemy(f4);
  manager_->DeleteEnemy(f6);
  enemytest::ProbeEnemy* e7 = Add("e7");
  manager_->DeleteEnemy(f5);
  // The expectations below depend on this exact arrangement, so a different id or slot stops the
  // test here.
  ASSERT_EQ(e3->GetId(), 3);
  ASSERT_EQ(e7->GetId(), 7);
  ASSERT_EQ(manager_->EnemyAt(0), e7);
  e3->x = 30, e3->y = 33, e3->life = 40;
  e7->x = 70, e7->y = 77;
  // With no boss the position comes from enemy 3, yet GetEnemyLife stays 0 although that enemy has
  // 40: life is not taken from an ordinary enemy.
  Expect({{"GetEnemyX", "30.000000"}, {"GetEnemyY", "33.000000"}, {"IsBossExisting", "false"},
          {"GetEnemyLife", "0.000000"}, {"GetEnemyNum", "2.000000"}});

  auto bossOwned = std::make_unique<LastSpellProbe>("boss", &log_);
  // The manager takes ownership on the next line; this raw pointer is kept to change the boss
  // later and is valid only while the manager holds it.
  LastSpellProbe* boss = bossOwned.get();
  ASSERT_EQ(manager_->AddBoss(std::move(bossOwned)), 1);
  // The timer is one short of 120: 119 / 60 is 1.98, and the expected GetTimer of 1 shows the
  // fraction being dropped.
  boss->x = 200, boss->y = 90, boss->life = 500, boss->timer = 119, boss->score = 0;

  auto* player = new CSTGPlayerBase();
  player->x = 100, player->y = 400, player->lives = 3, player->bombs = 2, player->slow = 1;
  player->fastSpeed = 4.5f, player->slowSpeed = 2, player->invincibility = 30;
  services_->tasks.AddTask(player, CSTGPlayerBase::kTaskId, 1, 3);

  // The second bullet is 3 across and 4 down from the first, so exactly 5 away: radius 5 must
  // count it and radius 4 must not. The third shares the first one's place but is on the player's
  // side, so radius 0 there still counts one.
  shots_->AddShot(new CSTGShot301(100, 100, 0, 0, -65535, 0, 5), 1, 1);  // RED01
  shots_->AddShot(new CSTGShot301(103, 104, 0, 0, -65534, 0, 5), 1, 1);  // GREEN01
  shots_->AddShot(new CSTGShot301(100, 100, 0, 0, -65535, 0, 5), 0, 1);  // the player's
  // Larger than a signed 32-bit integer can hold, so a narrowing anywhere on the way to the script
  // would change the answer.
  scene_->GetScore().score = 3000000000LL;
  scene_->GetScore().graze = 12;
  scene_->missCount = 2;
  scene_->playbackFlag = 1;
  CPlayerSelectInfo select;
  select.builtInType = 11;
  scene_->SetPlayerSelectInfo(select);

  // Enumeration follows the slots: enemy 7, the boss with id 0, then enemy 3. Positions outside
  // the range are clamped, so -5 gives the first and 99 the last. GetEnemyInfo answers false for
  // an unknown id but 0 for an unknown field, while the Default form returns its 5 for both.
  Expect({
      {"GetEnemyX", "200.000000"},
      {"GetEnemyY", "90.000000"},
      {"GetEnemyLife", "500.000000"},
      {"GetTimer", "1.000000"},
      {"GetEnemyNum", "3.000000"},
      {"OnEnemySpell", "false"},
      {"OnEnemyLastSpell", "false"},
      {"IsForbidBomb", "false"},
      {"EnumEnemyBegin", "0.000000"},
      {"EnumEnemyEnd", "3.000000"},
      {"EnumEnemyGetID(-5)", "7.000000"},
      {"EnumEnemyGetID(1)", "0.000000"},
      {"EnumEnemyGetID(99)", "3.000000"},
      {"GetEnemyInfo(3, ENEMY_X)", "30.000000"},
      {"GetEnemyInfo(3, ENEMY_Y)", "33.000000"},
      {"GetEnemyInfo(3, ENEMY_LIFE)", "40.000000"},
      {"GetEnemyInfo(3, 1)", "0.000000"},
      {"GetEnemyInfo(99, ENEMY_X)", "false"},
      {"GetEnemyInfoDefault(99, ENEMY_X, 5)", "5.000000"},
      {"GetEnemyInfoDefault(3, 1, 5)", "5.000000"},
      {"GetEnemyInfoDefault(3, ENEMY_LIFE, 5)", "40.000000"},
      {"GetEnemyShotCount", "2.000000"},
      {"GetEnemyShotCountEx(100, 100, 0, ALL)", "1.000000"},
      {"GetEnemyShotCountEx(100.7, 100.2, 5, ALL)", "2.000000"},
      {"GetEnemyShotCountEx(100, 100, 5, RED01)", "1.000000"},
      {"GetEnemyShotCountEx(100, 100, 5, GREEN01)", "1.000000"},
      {"GetEnemyShotCountEx(100, 100, 4, GREEN01)", "0.000000"},
      {"GetPlayerX", "100.000000"},
      {"GetPlayerY", "400.000000"},
      {"GetPlayerLife", "3.000000"},
      {"GetPlayerBomb", "2.000000"},
      {"GetPlayerMoveState", "7.000000"},
      {"GetPlayerInfo(PLAYER_SPEED_HIGH)", "4.500000"},
      {"GetPlayerInfo(PLAYER_SPEED_LOW)", "2.000000"},
      {"GetTimeOfPlayerInvincibility", "30.000000"},
      {"OnPlayerMissed", "false"},
      {"GetPlayerType", "11.000000"},
      {"GetScore", "3000000000.000000"},
      {"GetGraze", "12.000000"},
      {"GetMissCount", "2.000000"},
      {"GetAllowedContinueCount", "256.000000"},
      {"IsReplay", "true"},
  });

  boss->timer = CSTGEnemyBase::kNoTimer;
  boss->score = 5000;
  boss->lastSpell = true;
  player->slow = 0;
  // A negative count must be reported as 0, not passed through.
  player->invincibility = -4;
  player->state = CSTGPlayerBase::kDeathBombWindow;
  // Both effects are of the same plain class, so OnBomb and IsBGStopping can only tell them apart
  // by the fixed id each is added under.
  effects_->AddEffect(std::make_unique<CSTGObjEffect>(), CSTGTaskEffect::kBombId);
  effects_->AddEffect(std::make_unique<CSTGObjEffect>(), CSTGTaskEffect::kTimeStopId);
  services_->tasks.AddTask(new CTaskWorkSpace(), 1012, 0, 6);
  Expect({
      {"GetTimer", "65536.000000"},
      {"OnEnemySpell", "true"},
      {"OnEnemyLastSpell", "true"},
      {"IsForbidBomb", "true"},
      {"GetSpellCardBonusScore", "5000.000000"},
      {"GetPlayerMoveState", "8.000000"},
      {"GetTimeOfPlayerInvincibility", "0.000000"},
      {"OnPlayerMissed", "true"},
      {"OnBomb", "true"},
      {"IsBGStopping", "true"},
      {"OnEvent", "true"},
  });
  // A forbidden bomb alone, and a player shot down in a last spell.
  boss->lastSpell = false;
  player->forbidBomb = 1;
  EXPECT_EQ(Describe(Eval("IsForbidBomb")), "true");
  player->forbidBomb = 0;
  player->lastSpellMiss = 1;
  EXPECT_EQ(Describe(Eval("IsForbidBomb")), "true");
  player->lastSpellMiss = 0;
  // The boss still has its score of 5000 here, so the ban seen in the table above came from the
  // last-spell flag and not from the spell itself.
  EXPECT_EQ(Describe(Eval("IsForbidBomb")), "false");
}

}  // namespace
}  // namespace builtintest
