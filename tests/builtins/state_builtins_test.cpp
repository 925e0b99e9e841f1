// The game-state builtins: counter clamps (added in 64 bits), the player rows, slow-down, the border,
// the enemies and the enemy shots.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "stg/effect/aurelith_border.h"
#include "stg/item/item_kinds.h"
#include "stg/item/item_manager.h"
#include "stg/player/player_base.h"
#include "stg/shot/obj_shot.h"
#include "tests/builtins/builtin_world.h"

namespace builtintest {
namespace {

// Tests here write the scene's, the player's or the managers' fields directly, run a line of
// script through Call and read the fields back. The world itself (services_, scene_, manager_,
// effects_, shots_) comes from BuiltinWorld; a player is there only after AddPlayer.
class StateBuiltinsTest : public BuiltinWorld {
 protected:
  // Registers the player under kTaskId in the shared task list and returns the raw pointer, so a
  // test can set the fields a builtin reads and check those it writes. The test itself does not
  // delete it.
  CSTGPlayerBase* AddPlayer() {
    auto* player = new CSTGPlayerBase();
    services_->tasks.AddTask(player, CSTGPlayerBase::kTaskId, 1, 3);
    return player;
  }
  // Wraps the statements in a main loop, so they must bring their own semicolons. The kind picks
  // the builtin table they compile against: a name that table lacks is a compile error, which
  // lands in error_ and fails the expectation here.
  void Call(const std::string& statements, script::script_kind kind = script::script_kind::enemy) {
    Run("@MainLoop { " + statements + " }", nullptr, kind);
    EXPECT_EQ(error_, "") << statements;
  }
};

// One player and one score serve the whole list. A case that depends on a starting value sets it
// in before; a case with an empty before calls a setter, whose result does not depend on what
// earlier cases left.
TEST_F(StateBuiltinsTest, CountersAreAddedWideThenClamped) {
  CSTGPlayerBase* player = AddPlayer();
  StageScore& score = scene_->GetScore();
  struct Case {
    const char* call;
    std::function<void()> before;
    // Everything is read as double, so integers, flags and coordinates share one expected column.
    // A 32-bit integer fits a double exactly, which lets the test compare with plain equality.
    std::function<double()> read;
    double expected;
  };
  // Two AddScore calls of 1500000000 make 3000000000, past the 32-bit limit, and must stop at
  // 2000000000 and not wrap below zero. AddGraze(-10) from 4 stops at 0 and leaves the score of 7
  // alone, so the sum read is 7. ExtendPlayer has no such floor or ceiling: 2 - 5 gives -3, and it
  // saturates just at the ends of the 32-bit range. AddBomb(0.9) drops the fraction and adds 0.
  const Case cases[] = {
      {"AddScore(-5)", [&] { score.score = 3; }, [&] { return double(score.score); }, 0},
      {"AddScore(1500000000); AddScore(1500000000)", [&] { score.score = 0; }, [&] { return double(score.score); },
       2000000000},
      {"AddScore(100000 * 100000)", [&] { score.score = 1; }, [&] { return double(score.score); }, 2000000000},
      {"AddGraze(-10)", [&] { score.graze = 4; score.score = 7; }, [&] { return double(score.graze + score.score); },
       7},
      {"AddGraze(2000000000)", [&] { score.graze = 1999999990; }, [&] { return double(score.graze); }, 2000000000},
      {"AddGraze(2147483647)", [&] { score.graze = 2000000000; }, [&] { return double(score.graze); }, 2000000000},
      {"AddPoint(5000)", [&] { score.point = 9000; }, [&] { return double(score.point); }, 9999},
      {"AddPoint(2147483647)", [&] { score.point = 9000; }, [&] { return double(score.point); }, 9999},
      {"AddPoint(-20)", [&] { score.point = 5; }, [&] { return double(score.point); }, 0},
      {"SetNormPoint(-1000)", [] {}, [&] { return double(score.normPoint); }, -255},
      {"SetNormPoint(12000)", [] {}, [&] { return double(score.normPoint); }, 9999},
      {"AddPlayerLife(-5)", [&] { player->lives = 2; }, [&] { return double(player->lives); }, 0},
      {"AddPlayerLife(2147483647)", [&] { player->lives = 1999999999; }, [&] { return double(player->lives); },
       2000000000},
      {"ExtendPlayer(-5)", [&] { player->lives = 2; }, [&] { return double(player->lives); }, -3},
      {"ExtendPlayer(2147483647)", [&] { player->lives = 10; }, [&] { return double(player->lives); }, 2147483647},
      {"ExtendPlayer(-2147483648)", [&] { player->lives = -10; }, [&] { return double(player->lives); },
       -2147483648.0},
      {"AddBomb(0.9)", [&] { player->bombs = 2; }, [&] { return double(player->bombs); }, 2},
      {"AddBomb(-7)", [&] { player->bombs = 2; }, [&] { return double(player->bombs); }, 0},
      {"AddBomb(2147483647)", [&] { player->bombs = 3; }, [&] { return double(player->bombs); }, 2000000000},
      {"SetAllowedContinueCount(3)", [] {}, [&] { return double(scene_->allowedContinues); }, 3},
      {"SetRateScoreSystemEnable(false)", [] {}, [&] { return double(score.rateSystem); }, 0},
      {"SetDefaultStatusVisible(false)", [] {}, [&] { return double(scene_->statusVisible); }, 0},
      {"SetPlayerX(12.5); SetPlayerY(7)", [] {}, [&] { return double(player->x + player->y); }, 19.5},
      {"ForbidShot(true); ForbidBomb(true)", [] {}, [&] { return double(player->forbidShot + player->forbidBomb); }, 2},
  };
  for (const Case& c : cases) {
    c.before();
    Call(std::string(c.call) + ";");
    EXPECT_EQ(c.read(), c.expected) << c.call;
  }
}

TEST_F(StateBuiltinsTest, PlayerRowsWithoutAPlayerDoNothing) {
  Call("AddPlayerLife(1); ExtendPlayer(1); AddBomb(1); SetPlayerX(1); SetPlayerY(1); SetPlayerInvincibility(5);"
       "ShootDownPlayer(); ForbidShot(true); ForbidBomb(true);");
  // The second half takes away the scene, the managers and the tasks as well, so the rows below
  // have to find their targets gone and still end without a script error.
  scene_.reset();
  manager_.reset();
  effects_.reset();
  services_->tasks.DeleteAllTasks();
  Call("AddScore(1); AddGraze(1); AddPoint(1); SetNormPoint(1); CollectItems(); DeleteAllEnemyWithoutBoss();"
       "DeleteEnemyShotInCircle(ALL, 0, 0, 10); SetShotColor(1, 2, 3); Aurelith(60); SetEffectLayer(2);");
  // A separate call with the stage table, because DeleteAllEnemy and SetLifeZeroToAllEnemy do not
  // compile against the enemy table.
  Call("SetLifeZeroToAllEnemy(); DeleteAllEnemy(); Retry(); DeleteEnemyShotToItem(ALL);", script::script_kind::stage);
}

TEST_F(StateBuiltinsTest, CollectItemsSendsEveryItemToThePlayerFromEveryTable) {
  for (script::script_kind kind : {script::script_kind::spell, script::script_kind::enemy,
                                   script::script_kind::dialogue, script::script_kind::player,
                                   script::script_kind::shot, script::script_kind::stage}) {
    SCOPED_TRACE(static_cast<int>(kind));
    // A new manager for each table, so a collecting flag left by the previous kind's call cannot
    // make this one pass.
    CSTGItemManager items;
    items.AddItem(new CSTGItem_1UP(10, 400));
    items.AddItem(new CSTGItem_Bomb(200, 20));
    // Deleting this item before adding another checks that the call copes with a removal in the
    // middle of the list: three of the four items added remain.
    const int32_t gone = items.AddItem(new CSTGItem_Score(300, 300));
    ASSERT_EQ(items.DeleteById(gone), 1);
    items.AddItem(new CSTGItem_Score(50, 100));
    int collecting = 0;
    items.ForEachItem([&](const CSTGItemBase& item) { collecting += item.collecting; });
    ASSERT_EQ(collecting, 0);
    Call("CollectItems();", kind);
    // The count guards the check inside the loop: if no item were visited, the expectation on
    // collecting would not run and the test would pass empty.
    int listed = 0;
    items.ForEachItem([&](const CSTGItemBase& item) {
      ++listed;
      EXPECT_EQ(item.collecting, 1);
    });
    EXPECT_EQ(listed, 3);
  }
}

// A shorter invincibility does not cut a longer one: 60 and then 30 leaves 60. Zero is the
// exception and clears it, which also gives the hit below a known start.
TEST_F(StateBuiltinsTest, InvincibilityAndShootingDown) {
  CSTGPlayerBase* player = AddPlayer();
  Call("SetPlayerInvincibility(60); SetPlayerInvincibility(30);");
  EXPECT_EQ(player->invincibility, 60);
  Call("SetPlayerInvincibility(0);");
  EXPECT_EQ(player->invincibility, 0);
  // The timer value 5 is a marker. A hit that was taken again during the window would be seen as a
  // change to it.
  player->state = CSTGPlayerBase::kDeathBombWindow;
  player->stateTimer = 5;
  Call("ShootDownPlayer();");
  EXPECT_EQ(player->stateTimer, 5);  // already hit: nothing
  player->state = CSTGPlayerBase::kNormal;
  Call("ShootDownPlayer();");
  EXPECT_EQ(player->state, CSTGPlayerBase::kDeathBombWindow);
  // Invincibility was 0 before the hit, so this value can only come from ShootDownPlayer.
  EXPECT_EQ(player->invincibility, CSTGPlayerBase::kRecoveryFrames);
}

// In each logged entry the first number is the slot and the second the value. Slow(7) arrives as
// 3, the upper limit, while -2 passes through unchanged, so there is no matching lower limit at
// zero.
TEST_F(StateBuiltinsTest, SlowGoesToTheEnemySlotFromTheEnemyTable) {
  Call("Slow(7); Slow(-2); Slow(2);");
  EXPECT_EQ(Starting("slow"), (std::vector<std::string>{"slow 1 3", "slow 1 -2", "slow 1 2"}));
}

TEST_F(StateBuiltinsTest, TheBorderOnlyWithoutOneAndWithAPlayerInNormalState) {
  // Counts afresh at every use, so each check sees the borders that exist after the latest call.
  auto borders = [&] { return Count<CSTGAurelith>(); };
  Call("Aurelith(100);");  // no player
  EXPECT_EQ(borders(), 1);
  EXPECT_EQ(Real("GetTimeOfAurelith"), 100.0);
  Call("Aurelith(50);");  // one exists
  EXPECT_EQ(borders(), 1);
  // Still 100 and not 50: the second call neither replaces the border nor restarts its time.
  EXPECT_EQ(Real("GetTimeOfAurelith"), 100.0);
  // The old border has to go first, or the zero counts below could not be told apart from a
  // refusal because one exists.
  effects_->DeleteById(CSTGTaskEffect::kBorderId);
  CSTGPlayerBase* player = AddPlayer();
  for (int32_t state : {CSTGPlayerBase::kDialogue, CSTGPlayerBase::kRespawn, CSTGPlayerBase::kDeathBombWindow}) {
    player->state = state;
    Call("Aurelith(50);");
    EXPECT_EQ(borders(), 0) << state;
  }
  player->state = CSTGPlayerBase::kNormal;
  Call("Aurelith(50);");
  EXPECT_EQ(borders(), 1);
}

// Two ways of removing enemies are kept apart: setting life to zero leaves the enemy in the
// manager, while the stage table's DeleteAllEnemy takes it out of the list at once.
TEST_F(StateBuiltinsTest, EnemiesAtOnce) {
  enemytest::ProbeEnemy* boss = Add("boss", true);
  enemytest::ProbeEnemy* e1 = Add("e1");
  boss->life = 10, e1->life = 10;
  Call("DeleteAllEnemyWithoutBoss();");
  EXPECT_EQ(boss->life, 10);
  EXPECT_EQ(e1->life, 0);
  // Gives e1 life again, so the next call has something to set to zero on both enemies.
  e1->life = 5;
  Call("SetLifeZeroToAllEnemy();", script::script_kind::stage);
  EXPECT_EQ(boss->life, 0);
  EXPECT_EQ(e1->life, 0);
  // Both are at zero life yet still counted, so the pointers stay usable up to here. After
  // DeleteAllEnemy the test reads neither.
  EXPECT_EQ(manager_->GetEnemyNum(), 2);
  Call("DeleteAllEnemy();", script::script_kind::stage);
  EXPECT_EQ(manager_->GetEnemyNum(), 0);
  // Neither is a row of the enemy table: no enemy-table row deletes its caller.
  Run("@MainLoop { DeleteAllEnemy(); }");
  EXPECT_NE(error_.find("compile"), std::string::npos);
  Run("@MainLoop { SetLifeZeroToAllEnemy(); }");
  EXPECT_NE(error_.find("compile"), std::string::npos);
}

TEST_F(StateBuiltinsTest, EnemyShotSelectorsAndShotDefaults) {
  std::vector<int32_t> ids;
  // Starts every case with the same two shots. Only the one at (100, 100) lies in the circle of
  // radius 10 used below; the one at (300, 300) shows that the circle limits the call.
  auto addShots = [&] {
    shots_->DeleteAllShots();
    ids = {shots_->AddShot(new CSTGShot301(100, 100, 0, 0, -65535, 0, 5), 1, 1),
           shots_->AddShot(new CSTGShot301(300, 300, 0, 0, -65535, 0, 5), 1, 1)};
  };
  struct Case {
    const char* call;
    int32_t left;  // enemy shots not dying after the call and a frame
  };
  // ALL and SHOT take the near shot and leave 2 - 1 = 1. The selector 5 and CHILD match neither of
  // these shots, so both stay.
  const Case cases[] = {
      {"DeleteEnemyShotInCircle(5, 100, 100, 10)", 2},
      {"DeleteEnemyShotInCircle(ALL, 100, 100, 10)", 1},
      {"DeleteEnemyShotInCircle(SHOT, 100, 100, 10)", 1},
      {"DeleteEnemyShotImmediatelyInCircle(ALL, 100, 100, 10)", 1},
      {"DeleteEnemyShotImmediatelyInCircle(SHOT, 100, 100, 10)", 1},
      {"DeleteEnemyShotImmediatelyInCircle(CHILD, 100, 100, 10)", 2},
  };
  for (const Case& c : cases) {
    addShots();
    Call(std::string(c.call) + ";");
    shots_->Work();
    int32_t living = 0;
    // A shot may be gone from the manager, where the cast gives null, or still listed with dying
    // set. Both count as not living, so one check serves the fading and the immediate builtins.
    for (int32_t id : ids)
      if (auto* s = dynamic_cast<CSTGObjShot*>(shots_->GetById(id))) living += s->dying != 0 ? 0 : 1;
    EXPECT_EQ(living, c.left) << c.call;
  }
  // These are defaults for shots added later, so the shot is created after the call. Its factors
  // are the components divided by 255: 255 gives 1, 51 gives 0.2 and 0 gives 0.
  Call("SetShotColor(255, 51, 0); SetShotAutoDeleteClip(-10, 32, 32, 32);");
  auto* shot = new CSTGShot301(0, 0, 0, 0, -65535, 0, 5);
  shots_->AddShot(shot, 1, 1);
  EXPECT_FLOAT_EQ(shot->factorRed, 1.0f);
  EXPECT_FLOAT_EQ(shot->factorGreen, 0.2f);
  EXPECT_FLOAT_EQ(shot->factorBlue, 0.0f);
  // A negative margin is 0: the field (32, 16, 416, 464) widened by 0, 32, 32, 32.
  EXPECT_EQ(shots_->clipLeft, 32.0f);
  EXPECT_EQ(shots_->clipTop, -16.0f);
  EXPECT_EQ(shots_->clipRight, 448.0f);
  EXPECT_EQ(shots_->clipBottom, 496.0f);
}

}  // namespace
}  // namespace builtintest
