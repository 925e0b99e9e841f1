// The enemy table's own rows, through enemy scripts on the real machine and the real table.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/screen_effect.h"
#include "stg/effect/concentration.h"
#include "stg/effect/enemy_caption.h"
#include "stg/effect/enemy_cut_in.h"
#include "stg/effect/time_stop.h"
#include "stg/item/item_manager.h"
#include "tests/builtins/builtin_world.h"
#include "tests/support/headless_graphics.h"

namespace builtintest {
namespace {

// Spawned enemies compile against the real enemy table plus Out.
const stg::BuiltinRows& TableWithOut() {
  // The enemy table is copied before Out is added, so the real one stays as it is. It is static
  // because the fixture installs a pointer to it, which must stay valid.
  static const stg::BuiltinRows rows = [] {
    stg::BuiltinRows r = stg::BuiltinTable(script::script_kind::enemy);
    r.push_back({"Out", Out, 1});
    return r;
  }();
  return rows;
}

// Fixture for two ways of running rows: whole enemy scripts spawned from files, whose Out values
// land in values_, and short statements run by On with an existing enemy as owner, whose values
// are returned.
class EnemyOwnBuiltinsTest : public BuiltinWorld {
 protected:
  void SetUp() override {
    BuiltinWorld::SetUp();
    // Has to be in place before the first Spawn, or the scripts would not know Out.
    stg::SetEnemyScriptTableForTesting(&TableWithOut());
    CollectedValues() = &values_;
  }
  void TearDown() override {
    // Enemies go first, while the world that their scripts run in is still standing.
    manager_->DeleteAllEnemy();
    BuiltinWorld::TearDown();
  }
  // An enemy whose script does nothing but live.
  CSTGEnemyScriptVosk* Idle() {
    // The life of 10 set here is what GetLife is expected to return later.
    Write("idle.txt", "script_enemy_main { @Initialize { SetLife(10); } @MainLoop {} }");
    return Spawn("idle.txt");
  }
  // Runs the statements on a machine owned by the enemy; the values given to Out.
  std::vector<script::script_value> On(CSTGEnemyScriptVosk* enemy, const std::string& statements) {
    std::vector<script::script_value> out = Run("@MainLoop { " + statements + " }", enemy);
    EXPECT_EQ(error_, "") << statements;
    // Points the collector back at values_ after the run, so that Out in spawned enemies keeps
    // reporting there.
    CollectedValues() = &values_;
    return out;
  }

  std::vector<script::script_value> values_;
};

// One master creates two children from the same script, told apart by their argument. The values
// are checked first for @Initialize and then for a single frame.
TEST_F(EnemyOwnBuiltinsTest, TheArgumentItsDefaultAndAMasterVanishingBeforeItsChildren) {
  Write("family.txt",
        "script_enemy_main { @Initialize { SetLife(10); Out(GetArgumentDefault(5)); Out(GetArgument());\n"
        "  CreateEnemyFromScript(\"C\", 0, 0, 0, 0, 2); CreateEnemyFromScript(\"C\", 0, 0, 0, 0, 3); }\n"
        "  @MainLoop { VanishEnemy(); Out(BeVanished()); Out(IsMaster()); } }\n"
        "script_enemy C { @Initialize { SetLife(10); Out(GetArgumentDefault(5)); }\n"
        "  @MainLoop { Out(BeParentVanished()); Out(IsMaster()); Out(BeVanished()); } }\n");
  ASSERT_NE(Spawn("family.txt"), nullptr);
  // All four values are there as soon as Spawn returns, so the children's @Initialize has run
  // inside the master's: two values from the master, then one from each child.
  ASSERT_EQ(values_.size(), 4u);
  EXPECT_EQ(values_[0].as_real(), 5.0);  // made without an argument
  EXPECT_TRUE(values_[1].is_empty());
  EXPECT_EQ(values_[2].as_real(), 2.0);
  EXPECT_EQ(values_[3].as_real(), 3.0);
  // Drops the @Initialize values so that the indexes below count from the start of the frame.
  values_.clear();
  manager_->Work();
  ASSERT_EQ(values_.size(), 8u);
  // Two values from the master, then three from each child. The master's script runs on after
  // VanishEnemy, and the children see the vanished parent in that same frame without having
  // vanished themselves.
  const bool expected[] = {true, true, true, false, false, true, false, false};
  for (size_t i = 0; i < values_.size(); ++i) EXPECT_EQ(values_[i].as_boolean(), expected[i]) << i;
}

// Sets state through rows and reads it from the object, then sets fields directly and reads them
// through rows, so both directions are checked.
TEST_F(EnemyOwnBuiltinsTest, MovementDrawingStateAndTheEnemysOwnValues) {
  CSTGEnemyScriptVosk* e = Idle();
  ASSERT_NE(e, nullptr);
  On(e, "SetSpeed(2.5); SetAngle(30); SetCoordinateType(1); SetOrigin(7, 8); SetGraphicRect(1.9, 2, 3, -4.5);"
        "SetGraphicExpansion(2, 3); SetGraphicAngle(10, 20, 30); SetAlpha(128.7); SetColor(1, 2, 3);"
        "SetTexture(\"img\\x.png\");");
  EXPECT_EQ(e->speed, 2.5f);
  EXPECT_EQ(e->angle, 30.0f);
  EXPECT_EQ(e->coordinateType, 1);
  EXPECT_EQ(e->originX, 7.0f);
  EXPECT_EQ(e->originY, 8.0f);
  // Fractions are cut toward zero: 1.9 becomes 1 and -4.5 becomes -4. The alpha of 128.7 below
  // likewise becomes 128.
  EXPECT_EQ(e->graphicRect, (std::array<int32_t, 4>{1, 2, 3, -4}));
  float sx, sy, ax, ay, az;
  e->GetDrawScale(&sx, &sy);
  EXPECT_EQ(sx, 2.0f);
  EXPECT_EQ(sy, 3.0f);
  On(e, "SetGraphicScale(4, 5);");  // the same row under its other name
  e->GetDrawScale(&sx, &sy);
  EXPECT_EQ(sx, 4.0f);
  EXPECT_EQ(sy, 5.0f);
  e->GetDrawAngles(&ax, &ay, &az);
  EXPECT_EQ(az, 30.0f);
  EXPECT_EQ(e->GetDrawAlpha(), 128);
  EXPECT_EQ(e->GetDrawTexture(), "img\\x.png");

  // Values that differ from one another, so a getter reading the wrong field would show up.
  e->x = 11;
  e->y = 12;
  e->velocityX = 0.5f;
  e->velocityY = -0.5f;
  e->hitCount = 3;
  e->invincibility = 40;
  values_ = On(e, "Out(GetX()); Out(GetY()); Out(GetSpeed()); Out(GetAngle()); Out(GetSpeedX()); Out(GetSpeedY());"
        "Out(GetLife()); Out(GetHitCount()); Out(GetTimeOfInvincibility()); Out(GetAngleToPlayer());");
  // Speed and angle are left from the first script and the life from the idle script. Each number
  // is exact in binary, so comparing with EXPECT_EQ is sound.
  const double expected[] = {11, 12, 2.5, 30, 0.5, -0.5, 10, 3, 40, 90 /* no player */};
  ASSERT_EQ(values_.size(), std::size(expected));
  for (size_t i = 0; i < values_.size(); ++i) EXPECT_EQ(values_[i].as_real(), expected[i]) << i;
}

// Checks what the row makes of its three arguments when they are in range, too large and too
// small.
TEST_F(EnemyOwnBuiltinsTest, TheZeroLifeEffectsLimits) {
  CSTGEnemyScriptVosk* e = Idle();
  ASSERT_NE(e, nullptr);
  struct Case {
    const char* args;
    int32_t countdown;
    float blurAlpha;
    int32_t slow;
  };
  // The first case passes through unchanged, with alpha 100 divided by 255. In the others the
  // countdown is held to at least 1 and the slow level to 0..3, while alpha 300 arrives as 244 and
  // -1 as 0.
  const Case cases[] = {
      {"60, 100, 2", 60, 100.0f / 255.0f, 2},
      {"0, 300, 9", 1, 244.0f / 255.0f, 3},
      {"-5, -1, 0", 1, 0.0f, 0},
  };
  for (const Case& c : cases) {
    // Cleared each time; otherwise the mark left by the previous case would satisfy the check
    // after the call.
    e->zeroLifeEffect = 0;
    On(e, std::string("SetEffectForZeroLife(") + c.args + ");");
    EXPECT_EQ(e->zeroLifeEffect, 1) << c.args;
    EXPECT_EQ(e->deathCountdown, c.countdown) << c.args;
    // An exact float comparison, which holds only while the row's arithmetic gives the same bits
    // as the division in the table.
    EXPECT_EQ(e->zeroLifeBlurAlpha, c.blurAlpha) << c.args;
    EXPECT_EQ(e->zeroLifeSlowLevel, c.slow) << c.args;
  }
}

// Each kind of effect may run only once, so a second call has to take away the one before it. The
// tests count the live effects by class.
TEST_F(EnemyOwnBuiltinsTest, CutInsCaptionsAndTimeStopsReplaceTheirRunningOne) {
  CSTGEnemyScriptVosk* e = Idle();
  ASSERT_NE(e, nullptr);
  On(e, "CutIn(5, \"a\", \"\", 0, 0, 10, 10); CutIn(6, \"b\", \"\", 0, 0, 10, 10);");
  EXPECT_EQ(Count<CSTGEnemyCutIn01>(), 0);
  // Both calls came from one script, yet only the second cut-in is left.
  EXPECT_EQ(Count<CSTGEnemyCutIn02>(), 1);
  On(e, "CutIn(7, \"c\", \"\", 0, 0, 10, 10);");  // removes the running cut-in, shows nothing
  EXPECT_EQ(Count<CSTGEnemyCutIn01>() + Count<CSTGEnemyCutIn02>(), 0);
  On(e, "SetText(\"one\"); SetText(\"two\");");
  EXPECT_EQ(Count<CSTGEnemyCaption01>(), 1);
  On(e, "SetText(\"\");");
  EXPECT_EQ(Count<CSTGEnemyCaption01>(), 0);
  // Two calls with different arguments, of which one time stop remains.
  On(e, "TimeStop(60, 1, 1, 1); TimeStop(30, 0, 1, 0);");
  EXPECT_EQ(Count<CTimeStop>(), 1);
}

// The effects follow an enemy that is then deleted under them; they must keep its last position
// and not depend on the enemy still existing.
TEST_F(EnemyOwnBuiltinsTest, AConcentrationOutlivesItsEnemyAtItsLastPosition) {
  CSTGEnemyScriptVosk* e = Idle();
  ASSERT_NE(e, nullptr);
  e->x = 150;
  e->y = 60;
  On(e, "SetColor(255, 0, 0); Concentration01(120); Concentration02(120);");
  ASSERT_EQ(Count<CSTGEnemyConcentration01>(), 1);
  ASSERT_EQ(Count<CSTGEnemyConcentration02>(), 1);
  // Plain pointers to effects that effects_ still holds. ForEachEffect hands them out as const,
  // hence the cast before Work can be called.
  std::vector<CSTGEnemyConcentrationBase*> running;
  effects_->ForEachEffect([&](const CSTGEffectBase& effect) {
    // The test works the effects itself: nothing else runs the effect manager here.
    if (auto* c = dynamic_cast<const CSTGEnemyConcentrationBase*>(&effect))
      running.push_back(const_cast<CSTGEnemyConcentrationBase*>(c));
  });
  // One step while the enemy is alive lets the effects see its position at (150, 60) before it is
  // deleted.
  for (CSTGEnemyConcentrationBase* c : running) c->Work();
  manager_->DeleteAllEnemy();
  // Several more steps without the enemy, so a position lost only after a few frames would be
  // noticed as well.
  for (int frame = 0; frame < 5; ++frame)
    for (CSTGEnemyConcentrationBase* c : running) c->Work();
  for (CSTGEnemyConcentrationBase* c : running) {
    EXPECT_EQ(c->GetOwnerX(), 150.0f);
    EXPECT_EQ(c->GetOwnerY(), 60.0f);
  }
}

TEST_F(EnemyOwnBuiltinsTest, CreateItemMakesTheThreeKindsAndNothingElse) {
  CSTGEnemyScriptVosk* e = Idle();
  ASSERT_NE(e, nullptr);
  // Not passed to anything: its mere existence lets CreateItem reach it, so it has to be made
  // before the script runs.
  CSTGItemManager items;
  // Five calls, of which kinds 0, 1 and 2 each make an item while 3 and -1 make none and raise no
  // script error.
  On(e, "CreateItem(0, 100, 100); CreateItem(1, 100.5, 100); CreateItem(2, 10, 10); CreateItem(3, 10, 10);"
        "CreateItem(-1, 10, 10);");
  EXPECT_EQ(items.GetItemCount(), 3);
}

TEST_F(EnemyOwnBuiltinsTest, MotionBlurOnlyForAllOrShotsReplacingTheRunningScreenEffect) {
  // The device is a local of this test, unlike the rest of the world, which is why the test does
  // its own clearing up at the end.
  std::unique_ptr<CDirectGraphics> graphics = testsupport::MakeHeadlessGraphics();
  ASSERT_NE(graphics, nullptr);
  auto textures = std::make_unique<CTextureManager>(graphics.get(), 1);
  CSTGEnemyScriptVosk* e = Idle();
  ASSERT_NE(e, nullptr);
  On(e, "MotionBlur(0, 30, 100);");
  // A target of 0 creates no screen effect at all, and is no script error either.
  EXPECT_EQ(services_->tasks.GetTask(kScreenEffectTaskId), nullptr);
  On(e, "MotionBlur(ALL, 30, 100);");
  CTaskWorkSpace* first = services_->tasks.GetTask(kScreenEffectTaskId);
  EXPECT_NE(dynamic_cast<CScreenEffect_MotionBlurA*>(first), nullptr);
  On(e, "MotionBlurEx(SHOT, 30, 100, 3);");
  // The second effect sits under the same task id as the first, so looking it up there finds the
  // one now running.
  CTaskWorkSpace* second = services_->tasks.GetTask(kScreenEffectTaskId);
  EXPECT_NE(dynamic_cast<CScreenEffect_MotionBlurA*>(second), nullptr);
  // The screen effect must go while the local device and texture manager still exist; TearDown
  // would come only after both were destroyed.
  services_->tasks.DeleteAllTasks();
  // The shot manager is itself one of the deleted tasks, so this pointer would otherwise dangle.
  shots_ = nullptr;
  manager_->DeleteAllEnemy();
}

// Truncation is toward zero, which the negative case shows: -1.5 becomes -1, where rounding down
// would give -2.
TEST_F(EnemyOwnBuiltinsTest, SetShotDirectionTypeSetsTheShotManagersTypeTruncated) {
  const struct {
    const char* call;
    int32_t type;
  } cases[] = {{"SetShotDirectionType(0);", 0}, {"SetShotDirectionType(2.9);", 2}, {"SetShotDirectionType(-1.5);", -1},
               {"SetShotDirectionType(1);", 1}};
  for (const auto& c : cases) {
    Run(std::string("@MainLoop { ") + c.call + " }");
    EXPECT_EQ(error_, "") << c.call;
    EXPECT_EQ(shots_->directionType, c.type) << c.call;
  }
  // Removes the shot manager and then clears the fixture's pointer to it, so nothing uses the
  // deleted task.
  services_->tasks.DeleteTask(CSTGTaskShot::kTaskId);
  shots_ = nullptr;
  Run("@MainLoop { SetShotDirectionType(0); }");  // no shot manager: nothing
  EXPECT_EQ(error_, "");
}

}  // namespace
}  // namespace builtintest
