// The enemy table's shot natives run by small scripts on the real machine: immediate shots, timed
// programs in the enemy's pending list (creation, keyframes, kill time, children, firing), the
// wrong-kind errors and the enemy-shot deleters.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "script/script_machine.h"
#include "script/script_value.h"
#include "script/script_vosk_base.h"
#include "stg/enemy/enemy_manager.h"
#include "stg/shot/enemy_shot_builtins.h"
#include "stg/shot/obj_laser.h"
#include "stg/shot/pending_shot_list.h"
#include "stg/shot/pending_shot_owner.h"
#include "stg/shot/sinuatable_laser.h"
#include "stg/shot/timed_bullets.h"
#include "stg/shot/timed_lasers.h"
#include "tests/enemy/enemy_world.h"
#include "tests/shots/shot_world.h"

namespace shottest {
namespace {

using script::script_machine;
using script::script_value;

// An enemy script object with its pending programs, as the script enemy holds them.
struct ProgramEnemy : enemytest::ProbeEnemy, CSTGScriptVoskBase, stg::PendingShotOwner {
  explicit ProgramEnemy(enemytest::Log* log) : ProbeEnemy("e", log) {}
  // The shot natives reach the pending programs through this interface, while the tests read
  // `programs` directly to see what a script left behind.
  PendingShotList& PendingShots() override { return programs; }
  PendingShotList programs;
};

// What Record was given: a number, or NaN for no value.
std::vector<double> g_recorded;

// Stores the argument and hands back `result` untouched. NaN stands for an empty value because it
// can't be mistaken for a shot id; tests must check it with isnan, since NaN compares unequal to
// itself.
script_value* Record(script_value* result, script_machine*, int, script_value* argv) {
  g_recorded.push_back(argv[0].is_empty() ? std::nan("") : argv[0].as_real());
  return result;
}

// Scripts run with `enemy_` as their owner, so the programs they create collect in that enemy and
// the shots they fire land in `shots_`. Both outlive a single Run, which lets a test build up
// state over several scripts.
class EnemyShotBuiltinsTest : public ShotWorld {
 protected:
  // The base set-up comes first because it prepares the shot world used here. `g_recorded` is a
  // global and would otherwise carry values over from the previous test.
  void SetUp() override {
    ShotWorld::SetUp();
    g_recorded.clear();
    enemies_ = std::make_unique<CSTGTaskEnemy>();
    auto enemy = std::make_unique<ProgramEnemy>(&log_);
    // Taken before the move below: the enemy table owns the object from then on, and `enemy_` is
    // only a borrowed pointer.
    enemy_ = enemy.get();
    enemy_->x = 200;
    enemy_->y = 100;
    ASSERT_EQ(enemies_->AddEnemy(std::move(enemy)), 1);
    rows_ = stg::ShotProgramRows();
    rows_.insert(rows_.end(), stg::EnemyShotRows().begin(), stg::EnemyShotRows().end());
    rows_.push_back({"Record", Record, 1});
  }
  // Shots are deleted while the enemy table still exists, and the base world is taken down last.
  void TearDown() override {
    shots_->DeleteAllShots();
    enemies_.reset();
    ShotWorld::TearDown();
  }
  // Runs "MainLoop" once on a machine owned by `owner`; the machine's error message, empty for none.
  std::string Run(const std::string& body, CSTGScriptVoskBase* owner) {
    // Each call compiles a fresh engine and machine, so script variables don't survive from one
    // Run to the next.
    const std::string text = "@MainLoop { " + body + " }";
    auto engine = std::make_shared<script::script_engine>(&types_, text.c_str(), static_cast<int>(rows_.size()),
                                                          rows_.data());
    EXPECT_FALSE(engine->get_error()) << engine->get_error_message();
    // A non-empty result makes callers that expect "" fail too, and no machine is built on an
    // engine that didn't compile.
    if (engine->get_error()) return "compile error";
    script_machine machine(engine);
    // The owner has to be in place before any script code runs, because the natives act on behalf
    // of it.
    machine.set_owner(owner);
    machine.run();
    machine.call("MainLoop");
    return machine.get_error() ? machine.get_error_message() : "";
  }
  std::string Run(const std::string& body) { return Run(body, enemy_); }
  int32_t EnemyId() const { return enemy_->GetId(); }

  enemytest::Log log_;
  std::unique_ptr<CSTGTaskEnemy> enemies_;
  ProgramEnemy* enemy_ = nullptr;
  std::vector<script::builtin_row> rows_;
  script::type_registry types_;
};

TEST_F(EnemyShotBuiltinsTest, ImmediateShotsGoToTheManagerUnderTheEnemyWithTheirGraphicNormalised) {
  struct Case {
    const char* call;
    float speed, angle;
  } cases[] = {
      {"CreateShot01(100, 120, 2, 30, -65536, 3)", 2, 30},
      {"CreateShot02(100, 120, 2, 30, 0.5, 4, -65536, 3)", 2, 30},
      {"CreateShot11(100, 120, 3, 4, -65536, 3)", 0, 0},
      {"CreateShot12(100, 120, 3, 4, 0, 0, 3, 4, -65536, 3)", 0, 0},
      {"CreateLaser01(100, 120, 2, 30, 80, 9.7, -65536, 3)", 2, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    g_recorded.clear();
    EXPECT_EQ(Run(std::string("Record(") + c.call + ");"), "");
    // An assertion rather than an expectation, as the next line indexes the first element.
    ASSERT_EQ(g_recorded.size(), 1u);
    CSTGShotBase* shot = shots_->GetById(static_cast<int32_t>(g_recorded[0]));
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->owner, EnemyId());
    EXPECT_EQ(shot->side, CSTGShotBase::kSideEnemy);
    EXPECT_EQ(shot->graphic, -65535);  // RED01 of the script
    EXPECT_EQ(shot->delay, 3);
    EXPECT_EQ(shot->x, 100);
    // CreateShot11 and CreateShot12 take x and y velocities, so their speed and angle stay 0.
    EXPECT_EQ(shot->speed, c.speed);
    EXPECT_EQ(shot->angle, c.angle);
    EXPECT_EQ(shot->life, 5);
  }
  // Shots of all five cases are still alive here, with ids counting up from case to case. The
  // laser, the last case, is 261, so 259 is two cases earlier: the CreateShot11 shot. Its script
  // gives no maximum, and the velocity (3, 4) serves as one, with no acceleration.
  auto* shot11 = dynamic_cast<CSTGShot321*>(shots_->GetById(258 + 1));
  ASSERT_NE(shot11, nullptr);
  EXPECT_EQ(shot11->maximumX, 3);
  EXPECT_EQ(shot11->maximumY, 4);
  EXPECT_EQ(shot11->accelerationX, 0);
  auto* laser = dynamic_cast<CSTGLaser211*>(shots_->GetById(258 + 3));
  ASSERT_NE(laser, nullptr);
  // The script's width 9.7 is cut to a whole number, not rounded to 10.
  EXPECT_EQ(laser->width, 9);
  EXPECT_EQ(laser->length, 80);
}

TEST_F(EnemyShotBuiltinsTest, AProgramFiresOnceAndTakesItsKeyframesAndKillTime) {
  // The second CreateShotA reuses id 1 at (0, 0) to show that a taken id is left alone. The second
  // FireShot finds nothing, because the first took the program off the list.
  EXPECT_EQ(Run("CreateShotA(1, 100, 120, 0); CreateShotA(1, 0, 0, 0);"
                "SetShotDataA(1, 0, 2, 90, 0, 0, 2, -65536); SetShotDataA(1, 60, 3, 0, 0, 0, 3, -65535);"
                "SetShotKillTime(1, 100); Record(FireShot(1)); Record(FireShot(1));"),
            "");
  ASSERT_EQ(g_recorded.size(), 2u);
  EXPECT_TRUE(std::isnan(g_recorded[1]));
  auto* shot = dynamic_cast<CSTGShot401*>(shots_->GetById(static_cast<int32_t>(g_recorded[0])));
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->x, 100);  // the first CreateShotA kept
  // The keyframe of frame 0 already shows before any update, including its graphic: -65536 in the
  // script, -65535 in the shot.
  EXPECT_EQ(shot->speed, 2);
  EXPECT_EQ(shot->angle, 90);
  EXPECT_EQ(shot->graphic, -65535);
  EXPECT_EQ(shot->killTime, 100);
  EXPECT_EQ(shot->owner, EnemyId());
  // Both keyframes still count as pending, even though the values of frame 0 are already visible.
  EXPECT_EQ(shot->PendingEntries(), 2u);
  EXPECT_TRUE(enemy_->programs.Empty());
}

TEST_F(EnemyShotBuiltinsTest, AChildJoinsItsParentAndIsReleasedAtItsFrame) {
  // AddShot takes the frame, the parent and the child. Id 3 doesn't exist, so the first AddShot
  // does nothing; the second moves program 2 into program 1, which is why FireShot(2) yields no
  // value.
  EXPECT_EQ(Run("CreateShotA(1, 100, 100, 0); SetShotDataA(1, 0, 2, 90, 0, 0, 2, -65536);"
                "CreateShotA(2, 10, 0, 0); SetShotDataA(2, 0, 1, 0, 0, 0, 1, -65536);"
                "AddShot(30, 1, 3, 0); AddShot(30, 1, 2, 0); Record(FireShot(2)); Record(FireShot(1));"),
            "");
  ASSERT_EQ(g_recorded.size(), 2u);
  EXPECT_TRUE(std::isnan(g_recorded[0]));  // the child left the list
  EXPECT_FALSE(std::isnan(g_recorded[1]));
  // Frames count from 0: 30 updates cover frames 0 to 29, and the 31st reaches frame 30 and
  // releases the child.
  for (int i = 0; i < 30; ++i) shots_->Work();
  EXPECT_EQ(shots_->GetShotCount(), 1);
  shots_->Work();
  EXPECT_EQ(shots_->GetShotCount(), 2);
  // The timed lasers take a distance along themselves, the orbiting one too.
  EXPECT_EQ(Run("CreateLaserB(5, 60, 16, -65536, 0); CreateShotA(6, 0, 0, 0); AddShot(0, 5, 6, 25);"), "");
  // Only laser 5 is left in the list, as shot 6 has moved into it.
  EXPECT_EQ(enemy_->programs.Size(), 1u);
}

TEST_F(EnemyShotBuiltinsTest, AMissingChildOrParentChangesNothingAndAProgramIsNeverItsOwnChild) {
  // The first AddShot lacks its child, the second its parent. Program 1 must stay listed in both
  // cases, so a child may not be taken off before its parent is found.
  EXPECT_EQ(Run("CreateShotA(1, 0, 0, 0); AddShot(10, 1, 2, 0); AddShot(10, 3, 1, 0);"), "");
  EXPECT_EQ(enemy_->programs.Size(), 1u);
  // Adding a program to itself drops it: FireShot then has nothing to fire, and the list is empty.
  EXPECT_EQ(Run("AddShot(10, 1, 1, 0); Record(FireShot(1));"), "");
  EXPECT_TRUE(enemy_->programs.Empty());
  ASSERT_EQ(g_recorded.size(), 1u);
  EXPECT_TRUE(std::isnan(g_recorded[0]));
  EXPECT_EQ(shots_->GetShotCount(), 0);
}

TEST_F(EnemyShotBuiltinsTest, AKeyframeOfTheWrongKindIsAScriptError) {
  // Each body pairs a program with a keyframe native for another kind. The XY variant reports the
  // name SetShotDataA as well.
  struct Case {
    const char* body;
    const char* error;
  } cases[] = {
      {"CreateLaserA(1, 0, 0, 50, 8, -65536, 0); SetShotDataA(1, 0, 1, 0, 0, 0, 1, -65536);", "无法作为SetShotDataA的对象"},
      {"CreateLaserC(1, 0, 0, 8, 16, -65536, 0); SetShotDataA_XY(1, 0, 1, 0, 0, 0, 1, 0, -65536);",
       "无法作为SetShotDataA的对象"},
      {"CreateShotA(1, 0, 0, 0); SetLaserDataA(1, 0, 0, 0, 0, 0, 0);", "无法作为SetLaserDataA的对象"},
      {"CreateLaserA(1, 0, 0, 50, 8, -65536, 0); SetLaserDataB(1, 0, 0, 0, 0, 0, 0, 0, 0);", "无法作为SetLaserDataB的对象"},
      {"CreateLaserB(1, 50, 8, -65536, 0); SetLaserDataC(1, 0, 0, 0, 0, 0, 0);", "无法作为SetLaserDataC的对象"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    // A substring search, so the machine may put other text around the message.
    EXPECT_NE(Run(c.body).find(c.error), std::string::npos);
    // The failed script leaves its program 1 behind. Without this the next case's program 1 would
    // be ignored as a duplicate, and the keyframe would meet the wrong kind.
    enemy_->programs.Clear();
  }
  // No entry of the id: nothing, no error.
  EXPECT_EQ(Run("SetLaserDataA(9, 0, 0, 0, 0, 0, 0); SetShotKillTime(9, 1); Record(FireShot(9));"), "");
}

TEST_F(EnemyShotBuiltinsTest, TheOrbitingLaserStartsAtItsEnemy) {
  EXPECT_EQ(Run("CreateLaserB(1, 60, 16, -65536, 0); SetLaserDataB(1, 0, 0, 50, 0, 0, 0, 45, 0);"
                "Record(FireShot(1));"),
            "");
  auto* laser = dynamic_cast<CSTGLaser202*>(shots_->GetById(static_cast<int32_t>(g_recorded.at(0))));
  ASSERT_NE(laser, nullptr);
  // The enemy's x of 200 plus the orbit radius 50 at orbit angle 0. The 45 checked next is the
  // beam's own direction, separate from the orbit.
  EXPECT_NEAR(laser->x, 250, 1e-3);
  EXPECT_EQ(laser->angle, 45);
  // The script sets no kill time, so this is the value a laser has by default.
  EXPECT_EQ(laser->laserKillTime, 65536);
  // Moving the enemy shows that the orbit centre is followed after firing: 300 + 50 = 350.
  enemy_->x = 300;
  shots_->Work();
  EXPECT_NEAR(laser->x, 350, 1e-3);
}

TEST_F(EnemyShotBuiltinsTest, ProgramsNeverFiredGoWithTheirEnemy) {
  EXPECT_EQ(Run("CreateShotA(1, 0, 0, 0); CreateLaserC(2, 0, 0, 8, 16, -65536, 0); AddShot(5, 1, 2, 0);"), "");
  EXPECT_EQ(enemies_->DeleteEnemy(enemy_), 1);
  // The enemy is gone, so the borrowed pointer must not be used again.
  enemy_ = nullptr;
  // Ten updates run well past frame 5, when the child would have been released had its parent been
  // fired.
  for (int i = 0; i < 10; ++i) shots_->Work();
  EXPECT_EQ(shots_->GetShotCount(), 0);
}

TEST_F(EnemyShotBuiltinsTest, TheDeletersActOnEnemyShotsByKindAndChildOnlyOnTheEnemysOwn) {
  // Three shots meet each call: the enemy's own at x 100, an ownerless bullet at 300 and an
  // ownerless laser at 500. The circles of radius 10 therefore cover one bullet each and never the
  // laser, and 258 reaches only the enemy's own shot.
  struct Case {
    const char* call;
    bool ownDying, otherDying, laserDying;
    size_t items;
  } cases[] = {
      {"DeleteEnemyShot(256)", true, true, true, 0},
      {"DeleteEnemyShot(258)", true, false, false, 0},
      {"DeleteEnemyShot(257)", true, true, false, 0},  // 256 off every life: the laser resists
      {"DeleteEnemyShot(3)", false, false, false, 0},
      {"DeleteEnemyShotToItem(258)", true, false, false, 1},
      {"DeleteEnemyShotToItem(256)", true, true, true, 3},
      {"DeleteEnemyShotToItemInCircle(258, 100, 100, 10)", true, false, false, 1},
      {"DeleteEnemyShotToItemInCircle(256, 300, 100, 10)", false, true, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    items_->bonuses.clear();
    g_recorded.clear();
    // Speed 0 and delay 0 keep the bullet at (100, 100), inside the first circle.
    Run("Record(CreateShot01(100, 100, 0, 0, -65536, 0));");
    ASSERT_EQ(g_recorded.size(), 1u);
    const auto own = static_cast<int32_t>(g_recorded[0]);
    const int32_t other = Add(new CSTGShot301(300, 100, 0, 0, -65535, 0, 5), CSTGShotBase::kSideEnemy,
                              CSTGShotBase::kNoOwner)->id;
    // A curving laser of Obj_Create belongs to no enemy.
    auto* curving = Add(new CSTGObjSinuatableLaser(), CSTGShotBase::kSideEnemy, CSTGShotBase::kNoOwner);
    curving->x = 500;
    const int32_t laser = curving->id;
    Run(std::string(c.call) + ";");
    shots_->Work();  // the damage of SHOT makes its bullets die at the next update; items are gone by then
    // Dying, or already removed.
    auto hit = [&](int32_t id) { return !Listed(id) || shots_->GetById(id)->dying == 1; };
    EXPECT_EQ(hit(own), c.ownDying);
    EXPECT_EQ(hit(other), c.otherDying);
    EXPECT_EQ(hit(laser), c.laserDying);
    EXPECT_EQ(items_->bonuses.size(), c.items);
    // Survivors, such as all three after DeleteEnemyShot(3), would otherwise be turned into extra
    // items by a later case.
    shots_->DeleteAllShots();
  }
}

TEST_F(EnemyShotBuiltinsTest, WithoutAnEnemyOwnerNothingHappens) {
  EXPECT_EQ(Run("Record(CreateShot01(0, 0, 1, 0, 1, 0)); CreateShotA(1, 0, 0, 0); Record(FireShot(1));"
                "DeleteEnemyShot(256);",
                nullptr),
            "");
  // Two records prove that the script ran on past the natives that did nothing, instead of
  // stopping at the first.
  ASSERT_EQ(g_recorded.size(), 2u);
  EXPECT_TRUE(std::isnan(g_recorded[0]));
  EXPECT_TRUE(std::isnan(g_recorded[1]));
  EXPECT_EQ(shots_->GetShotCount(), 0);
}

}  // namespace
}  // namespace shottest
