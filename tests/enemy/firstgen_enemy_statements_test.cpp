// The statements and value functions of first-generation enemy scripts, as tables of what a
// statement leaves behind and what a function reads.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/screen_effect.h"
#include "framework/task/task_manager.h"
#include "script/firstgen/game_services.h"
#include "stg/effect/concentration.h"
#include "stg/effect/enemy_caption.h"
#include "stg/effect/enemy_cut_in.h"
#include "stg/effect/explosions.h"
#include "stg/effect/time_stop.h"
#include "stg/event/event_script.h"
#include "stg/player/player_base.h"
#include "stg/shot/obj_shot.h"
#include "stg/shot/shot_script.h"
#include "stg/shot/timed_bullets.h"
#include "tests/enemy/firstgen_enemy_world.h"
#include "tests/support/headless_graphics.h"

namespace enemytest {
namespace {

// No world setup of its own: the name only groups these tests over the fixture's scene, managers
// and captured message boxes.
class FirstGenEnemyStatements : public FirstGenEnemyWorld {};

// Each row's init text becomes the @Initialize block of a new enemy script, and its check runs
// straight after the enemy is added. No manager works a frame in between, so the checks see
// exactly what the statements left, before a fade, a move or a hit pass could change it.
TEST_F(FirstGenEnemyStatements, StatementsLeaveTheStateTheTableSays) {
  const std::unique_ptr<CDirectGraphics> graphics = testsupport::MakeHeadlessGraphics();
  ASSERT_NE(graphics, nullptr);
  // The check receives the enemy that ran init. Rows whose effect lies elsewhere ignore it and
  // capture the fixture to reach the shot, effect, hit or enemy manager.
  struct Case {
    const char* name;
    std::string init;
    std::function<void(CSTGEnemyScript&)> check;
  };
  const std::vector<Case> cases = {
      {"SetDamageRate (100, 100)", "SetDamageRate(100, 100);",
       [](CSTGEnemyScript& e) {
         EXPECT_EQ(e.shotDamageRate, 1.0);
         EXPECT_EQ(e.spellDamageRate, 1.0);
       }},
      {"SetDamageRate (50, 200)", "SetDamageRate(50, 200);",
       [](CSTGEnemyScript& e) {
         // Arguments are percentages: 50 is read back as 0.5. The second argument, 200, is
         // expected as 1.0 and not 2.0, so a rate does not go above full damage.
         EXPECT_EQ(e.shotDamageRate, 0.5);
         EXPECT_EQ(e.spellDamageRate, 1.0);
       }},
      {"SetLife above the limit", "SetLife(7000000);",
       [](CSTGEnemyScript& e) {
         // 7000000 lies above the limit, so both the life and the maximum are held at 6553600. The
         // rows below cover the lower end, where -5 gives 0, and 1e10, which must be held at the
         // limit and not wrap when it becomes an integer.
         EXPECT_EQ(e.life, 6553600);
         EXPECT_EQ(e.maxLife, 6553600);
       }},
      {"SetLife below 0", "SetLife(0-5);", [](CSTGEnemyScript& e) { EXPECT_EQ(e.life, 0); }},
      {"SetLife -2.5 truncates toward 0", "SetLife(0-2.5);", [](CSTGEnemyScript& e) { EXPECT_EQ(e.life, 0); }},
      {"SetLife 1e10", "SetLife(10000000000);", [](CSTGEnemyScript& e) { EXPECT_EQ(e.life, 6553600); }},
      {"SetTimer (30)", "SetTimer(30);",
       [](CSTGEnemyScript& e) {
         // The script gives seconds and the enemy counts frames, 60 to the second: 30 * 60 = 1800.
         // The fraction is dropped before the multiplication, so the next row's -2.5 becomes -2
         // and then -120, not -150. Products outside the 32-bit range stop at its ends.
         EXPECT_EQ(e.timer, 1800);
         EXPECT_EQ(e.initialTimer, 1800);
       }},
      {"SetTimer (-2.5)", "SetTimer(0-2.5);", [](CSTGEnemyScript& e) { EXPECT_EQ(e.timer, -120); }},
      {"SetTimer (1e10) holds the limit", "SetTimer(10000000000);",
       [](CSTGEnemyScript& e) { EXPECT_EQ(e.timer, std::numeric_limits<int32_t>::max()); }},
      {"SetTimer (-1e10)", "SetTimer(0-10000000000);",
       [](CSTGEnemyScript& e) { EXPECT_EQ(e.timer, std::numeric_limits<int32_t>::min()); }},
      {"SetScore on an ordinary enemy sets the bonus flag", "SetScore(500);",
       [this](CSTGEnemyScript& e) {
         EXPECT_EQ(e.score, 500);
         // The loop sets this flag to 0 before each row, so the 1 can only come from this row's
         // script.
         EXPECT_EQ(scene_->spellCardBonusFlag, 1);
       }},
      {"SetInvincibility", "SetInvincibility(12.9);", [](CSTGEnemyScript& e) { EXPECT_EQ(e.invincibility, 12); }},
      {"SetDurableSpellCard", "SetDurableSpellCard();", [](CSTGEnemyScript& e) { EXPECT_TRUE(e.IsDurable()); }},
      {"SetX stops a move", "SetMovePosition02(300, 300, 60); SetX(40);",
       [](CSTGEnemyScript& e) {
         // SetMovePosition02 has just started a 60-frame move to (300, 300). SetX must cancel it
         // as well as place the enemy, or the next frame would carry the enemy on from x = 40.
         EXPECT_FLOAT_EQ(e.x, 40);
         EXPECT_EQ(e.moveMode, CSTGEnemyBase::kMoveFree);
         EXPECT_FLOAT_EQ(e.speed, 0);
       }},
      {"SetCollision with the enemy's reference", "SetCollision(1, 2, 3); SetCollisionB(4, 5, 6);",
       [this](CSTGEnemyScript& e) {
         // SetCollision records a body circle and SetCollisionB a circle in the separate list of
         // shot shapes, so one call of each leaves one entry in each list. The body also carries
         // the enemy's reference and id.
         ASSERT_EQ(hits_->GetBodyCount(), 1u);
         EXPECT_EQ(hits_->GetBody(0).enemy, manager_->RefOf(&e));
         EXPECT_EQ(hits_->GetBody(0).ownerId, e.GetId());
         EXPECT_FLOAT_EQ(hits_->GetBody(0).r, 3);
         ASSERT_EQ(hits_->GetShotShapeCount(), 1u);
         EXPECT_FLOAT_EQ(hits_->GetShotShape(0).x, 4);
         EXPECT_EQ(hits_->GetShotShape(0).side, 1);
       }},
      {"DeleteEnemyShot (ALL) fades", "CreateShot01(100, 100, 0, 0, RED01, 0); DeleteEnemyShot(ALL);",
       [this](CSTGEnemyScript&) {
         // The shot is only marked as dying. It is still in the list because the shot manager has
         // not worked since the statement ran.
         shots_->ForEachShot([](const CSTGShotBase& s) { EXPECT_EQ(s.dying, 1); });
       }},
      {"DeleteEnemyShot (SHOT) damages by 256",
       "CreateShot01(100, 100, 0, 0, RED01, 0); CreateShot01(100, 100, 0, 0, RED01, 0); DeleteEnemyShot(SHOT);",
       [this](CSTGEnemyScript&) { shots_->ForEachShot([](const CSTGShotBase& s) { EXPECT_LE(s.life, 0); }); }},
      {"DeleteEnemyShot of another word", "CreateShot01(100, 100, 0, 0, RED01, 0); DeleteEnemyShot(BOTH);",
       [this](CSTGEnemyScript&) {
         // The shot keeps the life of 5 it has on creation and is not fading, so a word other than
         // ALL or SHOT has touched neither value.
         shots_->ForEachShot([](const CSTGShotBase& s) {
           EXPECT_EQ(s.dying, 0);
           EXPECT_EQ(s.life, 5);
         });
       }},
      {"Concentration01", "SetColor(1, 2, 3); Concentration01(30);",
       [this](CSTGEnemyScript&) { EXPECT_EQ(Count<CSTGEnemyConcentration01>(), 1); }},
      {"Explosion01", "Explosion01(10, 20, 3, 0.5, 12.7);",
       [this](CSTGEnemyScript&) {
         ASSERT_EQ(Count<CSTGExplosion003>(), 1);
         // ForEachEffect passes every effect in the list, so the static_cast holds only while the
         // explosion is alone there. The DeleteAll that ends each row of the loop sees to that.
         effects_->ForEachEffect([](const CSTGEffectBase& fx) {
           const auto& e = static_cast<const CSTGExplosion003&>(fx);
           EXPECT_FLOAT_EQ(e.x, 10);
           EXPECT_FLOAT_EQ(e.y, 20);
           EXPECT_FLOAT_EQ(e.fadeStep, 3);
           EXPECT_FLOAT_EQ(e.growthStep, 0.5f);
           // The lifetime is a whole number of frames: 12.7 is cut to 12.
           EXPECT_EQ(e.lifetime, 12);
         });
       }},
      {"Slow (5) asks 3", "Slow(5);", [this](CSTGEnemyScript&) { EXPECT_EQ(Lines("slow 1 3").size(), 1u); }},
      {"CutIn VERMA", "CutIn(VERMA, Sign, img\\c.png, 0, 0, 8, 8);",
       [this](CSTGEnemyScript&) { EXPECT_EQ(Count<CSTGEnemyCutIn01>(), 1); }},
      {"CutIn KESTRA replaces it", "CutIn(VERMA, Sign, img\\c.png, 0, 0, 8, 8); CutIn(KESTRA, Sign, img\\c.png, 0, 0, 8, 8);",
       [this](CSTGEnemyScript&) {
         // Count compares exact types, so it tells the two cut-in classes apart: the first is gone
         // and only its replacement is left.
         EXPECT_EQ(Count<CSTGEnemyCutIn01>(), 0);
         EXPECT_EQ(Count<CSTGEnemyCutIn02>(), 1);
       }},
      {"CutIn of another style only removes", "CutIn(KESTRA, Sign, img\\c.png, 0, 0, 8, 8); CutIn(OTHER, Sign, a, 0, 0, 8, 8);",
       [this](CSTGEnemyScript&) {
         EXPECT_EQ(Count<CSTGEnemyCutIn02>(), 0);
         // The search by id also excludes a cut-in of some third type, which the count by type
         // above would miss.
         EXPECT_EQ(effects_->FindById(CSTGTaskEffect::kEnemyCutInId), nullptr);
       }},
      {"SetText", "SetText(One); SetText(Two);",
       [this](CSTGEnemyScript&) { EXPECT_EQ(Count<CSTGEnemyCaption01>(), 1); }},
      {"TimeStop", "TimeStop(60, 1, 0, 1.9);",
       [this](CSTGEnemyScript&) {
         // The cast gives null both when no effect has the id and when the effect found is of
         // another type, so the one check below covers both.
         const auto* stop = dynamic_cast<const CTimeStop*>(effects_->FindById(CSTGTaskEffect::kTimeStopId));
         ASSERT_NE(stop, nullptr);
         EXPECT_EQ(stop->duration, 60);
         EXPECT_EQ(stop->stopBackground, 1);
       }},
      {"CreateEnemyFromScript", "CreateEnemyFromScript(Kid, 10, 20, 1, 2, 3);",
       [this](CSTGEnemyScript&) {
         // The spawning enemy counts as one and Kid as the other. Kid is read from slot 1, the
         // place after its parent's.
         ASSERT_EQ(manager_->GetEnemyNum(), 2);
         const auto* kid = dynamic_cast<CSTGEnemyScript*>(manager_->EnemyAt(1) ? const_cast<CSTGEnemyBase*>(manager_->EnemyAt(1)) : nullptr);
         ASSERT_NE(kid, nullptr);
         EXPECT_FLOAT_EQ(kid->x, 10);
         EXPECT_EQ(kid->GetArgument(), 3);
         EXPECT_EQ(kid->GetPath(), "");
       }},
      {"FireShot gives the enemy's id", "CreateShotA(a, 1, 2, 0); FireShot(a); CreateShot01(0, 0, 1, 0, RED01, 0);",
       [this](CSTGEnemyScript& e) {
         // The script makes one shot by each route. The one prepared with CreateShotA and released
         // by FireShot carries the enemy's id, while the CreateShot01 shot carries the fixed owner
         // 65536. The casts tell them apart, and the counts prove that each was really visited.
         int timed = 0, plain = 0;
         shots_->ForEachShot([&](const CSTGShotBase& s) {
           if (dynamic_cast<const CSTGShot401*>(&s)) {
             ++timed;
             EXPECT_EQ(s.owner, e.GetId());
           }
           if (dynamic_cast<const CSTGShot301*>(&s)) {
             ++plain;
             EXPECT_EQ(s.owner, 65536);
           }
         });
         EXPECT_EQ(timed, 1);
         EXPECT_EQ(plain, 1);
       }},
      {"CreateShotFromScript", "CreateShotFromScript(S, 5, 6, 1, 90, 0, 4);",
       [this](CSTGEnemyScript&) {
         // An empty list would run none of the checks inside the callback, so the visits are
         // counted and compared afterwards.
         int n = 0;
         shots_->ForEachShot([&](const CSTGShotBase& s) {
           const auto* script = dynamic_cast<const CSTGShotScript*>(&s);
           ASSERT_NE(script, nullptr);
           EXPECT_EQ(script->GetArgument(), 4);
           EXPECT_EQ(s.owner, 65536);
           ++n;
         });
         EXPECT_EQ(n, 1);
       }},
  };
  // Appended to each row's script, so that the rows naming Kid or S find a definition in the same
  // file. The other rows leave both blocks unused.
  const std::string blocks =
      " script_enemy Kid { @Initialize { SetLife(1); } @MainLoop { } }"
      " script_shot S { @Initialize { } @MainLoop { } }";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The scene and the log outlive a row. Clearing them here keeps the bonus flag row and the row
    // counting "slow 1 3" lines from seeing what an earlier script left.
    scene_->spellCardBonusFlag = 0;
    log_.clear();
    CSTGEnemyScript* e = Spawn("script_enemy_main { @Initialize { " + c.init + " } @MainLoop { } }" + blocks);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->IsFailed(), 0);
    c.check(*e);
    // Rows expect exact totals, such as two enemies, one shot shape or one caption, so enemies,
    // shots, effects and hit records are all emptied before the next script runs.
    manager_->DeleteAllEnemy();
    shots_->DeleteAllShots();
    effects_->DeleteAll();
    hits_->ClearRecords();
  }
  // The boxes are not cleared between rows, so this one check covers the script errors of the
  // whole table.
  EXPECT_TRUE(boxes_.empty());
}

// The alpha is held to 0..244 before it is divided by 255: 300 and 255 both give 244/255, about
// 0.957, and -5 gives 0. SHOT draws at layer 3 and ALL at layer 1, while another word such as BOTH
// starts no blur.
TEST_F(FirstGenEnemyStatements, MotionBlurTakesItsLayerFromTheWordAndClampsItsAlphaFirst) {
  const std::unique_ptr<CDirectGraphics> graphics = testsupport::MakeHeadlessGraphics();
  ASSERT_NE(graphics, nullptr);
  struct Case {
    const char* word;
    const char* alpha;
    int32_t layer;  // -1: no blur
    float strength;
  };
  const Case cases[] = {
      {"SHOT", "128", 3, 128.0f / 255.0f}, {"ALL", "128", 1, 128.0f / 255.0f}, {"ALL", "255", 1, 244.0f / 255.0f},
      {"ALL", "300", 1, 244.0f / 255.0f},  {"ALL", "0-5", 1, 0.0f},           {"BOTH", "128", -1, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.word << " " << c.alpha);
    // The blur of the row before would still be running, and the BOTH row, which expects none,
    // would find it.
    services_->tasks.DeleteTask(kScreenEffectTaskId);
    Main(std::string("MotionBlur01(") + c.word + ", 30, " + c.alpha + ");");
    const auto* blur = dynamic_cast<CScreenEffect_MotionBlurA*>(services_->tasks.GetTask(kScreenEffectTaskId));
    if (c.layer < 0) {
      EXPECT_EQ(blur, nullptr);
      continue;
    }
    ASSERT_NE(blur, nullptr);
    EXPECT_EQ(blur->GetRenderLayer(), c.layer);
    EXPECT_FLOAT_EQ(blur->GetStrength(), c.strength);
  }
}

// Each expression is assigned to v in a new enemy's @Initialize and read back twice, first with
// nothing else present and then with a boss, a player, a bomb and an event.
TEST_F(FirstGenEnemyStatements, ValueFunctionsReadTheEnemyTheBossThePlayerBombsAndEvents) {
  struct Case {
    const char* expression;
    // With no player, GetPlayerX, GetPlayerY and GetAngleToPlayer answer 0, 300 and 90. With the
    // player straight below, the angle is 1.5707963 * 180 / 3.14 = 90.0456, which the tolerance of
    // 1e-4 keeps apart from an exact 90.
    double alone, withOthers;
  };
  // Alone: an ordinary enemy at (100, 50) with argument 0 and life 7. With others: a boss at
  // (300, 200) with life 99, the player at (100, 150), a bomb (effect 65538) and an event (task 1012).
  const Case cases[] = {
      {"GetLife", 7, 7},
      {"GetX", 100, 100},
      {"GetY", 50, 50},
      {"GetEnemyNum", 1, 2},
      {"GetEnemyX", 0, 300},
      {"GetEnemyLife", 0, 99},
      {"GetPlayerX", 0, 100},
      {"GetPlayerY", 300, 150},
      {"GetAngleToPlayer", 90, 90.0456467},  // straight down, pi taken as 3.14
      {"OnBomb", 0, 1},
      {"OnEvent", 0, 1},
      {"GetCenterX", 224, 224},
      {"GetClipMaxY", 464, 464},
      {"GetEnemyBossLife", 0, 0},
      {"GetMissCount", 0, 0},
      {"sin(0)", 0, 0},
  };
  for (int others = 0; others < 2; ++others) {
    // These are added once, before the second pass, and stay for all of its rows.
    if (others == 1) {
      auto boss = std::make_unique<CSTGEnemyBase>();
      boss->x = 300;
      boss->y = 200;
      boss->life = 99;
      ASSERT_EQ(manager_->AddBoss(std::move(boss)), 1);
      auto* player = new CSTGPlayerBase();
      player->x = 100;
      player->y = 150;
      // The player is looked up by task number 1006, so it has to be registered under that number
      // to be found.
      services_->tasks.AddTask(player, 1006, 1, 3);
      effects_->AddEffect(std::make_unique<CSTGExplosion001>(0.0f, 0.0f), CSTGTaskEffect::kBombId);
      // A bare workspace is enough here: OnEvent reads 1 because task 1012 exists, whatever its
      // type.
      services_->tasks.AddTask(new CTaskWorkSpace(), 1012, 0, 6);
    }
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.expression << " others " << others);
      // SetLife comes first in the same block, so GetLife reads 7 and not the life the enemy was
      // created with.
      CSTGEnemyScript* e = Main(std::string("SetLife(7); v = ") + c.expression + ";");
      EXPECT_NEAR(Var(e, "v"), others ? c.withOthers : c.alone, 1e-4);
      // Without this the enemies would pile up and GetEnemyNum would no longer read 1 alone and 2
      // with the boss.
      manager_->DeleteEnemy(e);
    }
  }
}

TEST_F(FirstGenEnemyStatements, EventStartsTheFilesDialogueOnceAndAnUnknownNameFails) {
  // An enemy shot in the field before the dialogue begins, so that its start has something to
  // fade.
  shots_->AddShot(new CSTGShot301(100, 100, 0, 0, -65535, 0, 5), CSTGShotBase::kSideEnemy, 65536);
  // v samples OnEvent before the first Event call and w after it. The second Event(Talk) meets a
  // dialogue already running and must neither fail the script nor open a box. @MainLoop later
  // reuses v for the event step.
  CSTGEnemyScript* e = Spawn(
      "script_enemy_main { real v; real w; @Initialize { SetLife(5); v = OnEvent; Event(Talk); w = OnEvent; Event(Talk); } "
      "@MainLoop { v = GetEventStep; } } "
      "script_event Talk { @Initialize { } @MainLoop { } }");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->IsFailed(), 0);
  // Still the value from @Initialize, because the enemy manager has not worked yet.
  EXPECT_EQ(Var(e, "v"), 0);
  EXPECT_EQ(Var(e, "w"), 1);
  EXPECT_NE(dynamic_cast<CSTGEventScript*>(services_->tasks.GetTask(1012)), nullptr);
  shots_->ForEachShot([](const CSTGShotBase& s) { EXPECT_EQ(s.dying, 1); });  // the start faded them
  // Runs @MainLoop once, which overwrites v with the event step.
  manager_->Work();
  EXPECT_EQ(Var(e, "v"), CSTGEventScript::GetStep());
  EXPECT_TRUE(boxes_.empty());
  // The failing enemy is still added and returned, which is why its failure flag can be read
  // below.
  CSTGEnemyScript* bad = Main("Event(Nope);");
  EXPECT_EQ(bad->IsFailed(), 1);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(boxes_[0].text.find("未定义运动脚本。"), std::string::npos);
}

TEST_F(FirstGenEnemyStatements, TheInterpretersOwnEnemyGettersAnswerFromTheManager) {
  // Kinds that keep the base's value functions (the first-generation event) read them here.
  EXPECT_EQ(GetFirstGenGameServices()->EnemyCount(), 0);
  auto boss = std::make_unique<CSTGEnemyBase>();
  boss->life = 42;
  manager_->AddBoss(std::move(boss));
  Main("SetLife(1);");
  // The boss counts along with the ordinary enemy.
  EXPECT_EQ(GetFirstGenGameServices()->EnemyCount(), 2);
  EXPECT_EQ(GetFirstGenGameServices()->BossLife(), 42);
  // With the manager gone the getters must still answer, and give 0 instead of reading a destroyed
  // object. TearDown resets the pointer again, which does nothing to an empty one.
  manager_.reset();
  EXPECT_EQ(GetFirstGenGameServices()->EnemyCount(), 0);
  EXPECT_EQ(GetFirstGenGameServices()->BossLife(), 0);
}

}  // namespace
}  // namespace enemytest

namespace enemytest {
namespace {

// A shot script destroyed after registering its circle and before the hit pass leaves no record
// that names it.
TEST_F(FirstGenEnemyStatements, AShotScriptDestroyedBeforeTheHitPassLeavesNoRecordOfItself) {
  Spawn("script_enemy_main { @Initialize { SetLife(5); CreateShotFromScript(S, 100, 100, 0, 0, 0, 0); } } "
        "script_shot S { @Initialize { } @MainLoop { SetCollisionB(GetX, GetY, 8); } }");
  // Runs the shot's @MainLoop, which registers a circle of radius 8 at the shot's place. The hit
  // manager is not worked yet, so the record stays pending.
  shots_->Work();
  ASSERT_EQ(hits_->GetShotShapeCount(), 1u);
  // The record must name the shot now, or finding null after the deletion would prove nothing.
  ASSERT_NE(hits_->GetShotShape(0).bullet, nullptr);
  manager_->DeleteAllEnemy();
  shots_->DeleteAllShots();
  // The record keeps its place in the list, but destroying the shot has cleared its pointer and
  // switched it off.
  EXPECT_EQ(hits_->GetShotShape(0).bullet, nullptr);
  EXPECT_EQ(hits_->GetShotShape(0).active, 0);
  hits_->Work();  // the pass meets no freed shot (AddressSanitizer checks)
}

}  // namespace
}  // namespace enemytest
