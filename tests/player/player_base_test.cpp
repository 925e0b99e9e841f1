// The player's shared state machine on a probe player that moves and bombs like a built-in type,
// driven by scripted keys, with bullets resolved by the real collision registry.
#include <cmath>

#include "stg/effect/cut_in_flash.h"
#include "stg/item/item_kinds.h"
#include "tests/item/item_world.h"
#include "tests/player/player_world.h"

namespace playertest {
namespace {

// Checks hits, bombs, movement, score rate, game over and debug keys frame by frame, reading the
// player's fields after each step. HitFrame registers its bullet after the player's Work and
// before the collision pass, so the hit lands on the position just moved to, and a timer it starts
// is still full when the test reads it. PressBomb takes three frames, one with the key down and
// two with it up, and they count against a running timer. Invincibility blocks hits and can
// outlast a step, so several tests clear it first. The last test puts a bare player among items
// instead.
class PlayerBaseTest : public PlayerWorld {
 protected:
  // One frame in which an enemy bullet covers the player's centre.
  void HitFrame() {
    input_->Update();
    player_->Work();
    BulletOnPlayer();
    hit_->Work();
    hit_->ClearRecords();
  }
  // Presses the bomb key for one frame and releases it over the next two.
  void PressBomb() {
    Hold(kDikX);
    Frame();
    Hold(kDikX, false);
    Frames(2);
  }
};

// Each hit since the last respawn opens a window three frames shorter. The first two are answered
// with a bomb, which takes the stock from 3 to 1; the third is left to run out and costs a life.
TEST_F(PlayerBaseTest, DeathBombWindowsShortenByThreeAndARespawnRestoresThem) {
  const int32_t expected[] = {15, 12, 9};
  for (int32_t window : expected) {
    player_->SetInvincibility(0);
    HitFrame();
    ASSERT_EQ(player_->state, CSTGPlayerBase::kDeathBombWindow);
    EXPECT_EQ(player_->stateTimer, window);
    if (window != 9) {
      PressBomb();
      EXPECT_EQ(player_->state, CSTGPlayerBase::kNormal);
    }
  }
  EXPECT_EQ(Count("spellA"), 2);
  EXPECT_EQ(player_->bombs, 1.0f);
  EXPECT_EQ(player_->lives, 3);
  // Eight of the nine frames leave the window open; the ninth closes it and takes the life.
  Frames(8);
  EXPECT_EQ(player_->state, CSTGPlayerBase::kDeathBombWindow);
  Frame();
  EXPECT_EQ(player_->state, CSTGPlayerBase::kRespawn);
  EXPECT_EQ(player_->lives, 2);
  // Moved off the start position so that the checks after the respawn can see the player put back.
  player_->x = 100.0f;
  Frames(59);
  EXPECT_EQ(player_->state, CSTGPlayerBase::kRespawn);
  Frame();
  EXPECT_EQ(player_->state, CSTGPlayerBase::kNormal);
  EXPECT_EQ(player_->rebirthFrames, 15);
  EXPECT_EQ(player_->bombs, 3.0f);
  EXPECT_EQ(player_->x, 224.0f);
  EXPECT_EQ(player_->y, 400.0f);
  EXPECT_EQ(scene_->missCount, 1);
  EXPECT_EQ(scene_->missInSpell, 1);
  // Every hit made one explosion and one hit sound.
  EXPECT_EQ(Count("se 2"), 3);
  // The respawn's invincibility holds off the next bullet; once it is over the window is 15 again.
  HitFrame();
  EXPECT_EQ(player_->state, CSTGPlayerBase::kNormal);
  player_->SetInvincibility(0);
  HitFrame();
  EXPECT_EQ(player_->stateTimer, 15);
}

// An ordinary miss runs through a window and then 60 respawn frames. Here the single Frame and the
// 59 after it are all that lies between the hit and the normal state, so no window is waited out.
// The boss's remaining life pays for the hit.
TEST_F(PlayerBaseTest, AHitInTheBossesLastSpellCostsNoLifeAndNoMiss) {
  ProbeBoss* boss = Boss();
  ASSERT_NE(boss, nullptr);
  boss->life = 500.0;
  boss->lastSpell = true;
  scene_->GetScore().rate = 2.0f;
  scene_->spellCardBonusFlag = 1;
  HitFrame();
  Frame();
  EXPECT_EQ(boss->life, 0.0);
  EXPECT_EQ(player_->state, CSTGPlayerBase::kRespawn);
  EXPECT_EQ(player_->lastSpellMiss, 1);
  EXPECT_EQ(scene_->spellCardBonusFlag, 0);
  Frames(59);
  EXPECT_EQ(player_->state, CSTGPlayerBase::kNormal);
  EXPECT_EQ(player_->lives, 3);
  EXPECT_EQ(scene_->missCount, 0);
  EXPECT_EQ(scene_->GetScore().rate, 2.0f);
  EXPECT_EQ(player_->invincibility, 119);  // raised to 120, then this frame's countdown
  Frame();
  EXPECT_EQ(player_->lastSpellMiss, 0);  // cleared by the next normal frame
}

TEST_F(PlayerBaseTest, MovementKeepsTheSpeedsAndTheFieldMargins) {
  struct Case {
    const char* name;
    float x, y;
    std::vector<int32_t> keys;
    float wantX, wantY;
    int32_t direction, slow;
  };
  // The factor is slightly larger than 1/sqrt(2), which would give 2.8284271 and fail the
  // comparisons below, so the expected value has to use this same literal.
  const float diagonal = 4.0f * 0.7072136f;
  const Case cases[] = {
      {"diagonal", 200, 300, {kDikRight, kDikDown}, 200 + diagonal, 300 + diagonal, 2, 0},
      {"right wins", 200, 300, {kDikLeft, kDikRight}, 204, 300, 2, 0},
      {"down wins", 200, 300, {kDikUp, kDikDown}, 200, 304, 0, 0},
      {"slow", 200, 300, {kDikLeft, kDikShift}, 198.4f, 300, 1, 1},
      // 32 + 11.5 is stepped up a whole pixel, past the margin.
      {"left margin", 47.5f, 300, {kDikLeft}, 44.5f, 300, 1, 0},
      {"right margin", 404.5f, 300, {}, 403.5f, 300, 0, 0},
      {"top margin", 200, 33.5f, {kDikUp}, 200, 32.5f, 0, 0},
      {"bottom margin", 200, 448, {kDikDown}, 200, 448, 0, 0},
      // Where a pixel step no longer changes the coordinate it lands on the margin.
      {"far right", 1e9f, 300, {}, 404, 300, 0, 0},
      {"far left and up", -1e30f, -1e30f, {}, 44, 32, 0, 0},
      {"far down", 200, 3.0e38f, {}, 200, 448, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    player_->x = c.x;
    player_->y = c.y;
    player_->SetInvincibility(1000);
    for (int32_t key : c.keys) Hold(key);
    Frame();
    for (int32_t key : c.keys) Hold(key, false);
    EXPECT_FLOAT_EQ(player_->x, c.wantX);
    EXPECT_FLOAT_EQ(player_->y, c.wantY);
    EXPECT_EQ(player_->direction, c.direction);
    EXPECT_EQ(player_->slow, c.slow);
    // Two frames with the keys up, so that the next case does not start on a key that was only
    // just released.
    Frames(2);
  }
  EXPECT_FLOAT_EQ(diagonal, 2.8288543f);
}

// With the rate system on, a miss takes 2.0 to 1.5 and a bomb takes 3.0 to 1.8, and neither goes
// below 1.0. With it off, rates above 1.0 stay, but a miss still lifts 0.5 to 1.0.
TEST_F(PlayerBaseTest, TheRateFallsOnAMissAndABomb) {
  struct Case {
    const char* name;
    uint8_t rateSystem;
    float rate;
    bool bomb;
    float want;
  };
  const Case cases[] = {
      {"miss", 1, 2.0f, false, 1.5f},          {"miss to the floor", 1, 1.2f, false, 1.0f},
      {"miss, system off", 0, 2.0f, false, 2.0f}, {"miss raises a low rate", 0, 0.5f, false, 1.0f},
      {"bomb", 1, 3.0f, true, 1.8f},           {"bomb to the floor", 1, 1.5f, true, 1.0f},
      {"bomb, system off", 0, 3.0f, true, 3.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StageScore& score = scene_->GetScore();
    score.rateSystem = c.rateSystem;
    score.rate = c.rate;
    player_->SetInvincibility(0);
    // Refilled for each case because the player is shared: four cases are misses, and with three
    // lives running down the third would end in game over.
    player_->bombs = 3.0f;
    player_->lives = 3;
    if (c.bomb) {
      PressBomb();
    } else {
      HitFrame();
      // The whole death-bomb window, then the whole respawn. The window is 15 in each miss case
      // because the respawn before it restored the length.
      Frames(15 + 60);
      ASSERT_EQ(player_->state, CSTGPlayerBase::kNormal);
    }
    EXPECT_FLOAT_EQ(score.rate, c.want);
  }
}

TEST_F(PlayerBaseTest, GameOverOpensTheContinueMenuOrEndsAPlayback) {
  for (int32_t playback : {0, 1}) {
    SCOPED_TRACE(playback);
    log_.clear();
    scene_->playbackFlag = playback;
    player_->lives = 1;
    player_->SetInvincibility(0);
    player_->x = 100.0f;
    HitFrame();
    Frames(15);
    ASSERT_EQ(player_->state, CSTGPlayerBase::kGameOver);
    EXPECT_EQ(player_->lives, 0);
    Frames(59);
    EXPECT_EQ(player_->state, CSTGPlayerBase::kGameOver);
    EXPECT_TRUE(Lines("1015").empty());
    Frame();
    EXPECT_EQ(player_->x, 224.0f);
    // The scene lives through both rounds, so its miss count adds up to 1 and then 2.
    EXPECT_EQ(scene_->missCount, 1 + playback);
    if (playback == 0) {
      EXPECT_EQ(player_->state, CSTGPlayerBase::kNormal);
      EXPECT_EQ(Lines("addTask 1015").size(), 1u);
      CTaskWorkSpace* menu = services_->tasks.GetTask(1015);
      ASSERT_NE(menu, nullptr);
      EXPECT_EQ(menu->GetWorkLayer(), 3);
      EXPECT_EQ(menu->GetRenderLayer(), 5);
      // The menu task here is a plain one that never calls back, so the test continues by itself.
      // The invincibility this grants is still running when the second round starts, which is why
      // each round clears it before the hit.
      player_->ResetForContinue();
      EXPECT_EQ(player_->lives, 3);
      EXPECT_EQ(player_->bombs, 3.0f);
      EXPECT_EQ(player_->invincibility, 120);
      EXPECT_EQ(player_->rebirthFrames, 15);
    } else {
      // The request is the last thing the frame did: the state is left for the scene's end.
      EXPECT_EQ(log_.back(), "returnToMenu 1");
      EXPECT_TRUE(Lines("addTask 1015").empty());
      EXPECT_EQ(player_->state, CSTGPlayerBase::kGameOver);
    }
  }
}

TEST_F(PlayerBaseTest, DebugKeysActOnlyWhenAllowedAndNotInPlayback) {
  struct Case {
    const char* name;
    int32_t key;
    int32_t allowed, playback;
    int32_t wantInvincibility, wantLives;
    float wantBombs;
    bool used;
  };
  const Case cases[] = {
      {"I", kDikI, 1, 0, 4194304, 1, 0.5f, true}, {"U", kDikU, 1, 0, 0, 1, 0.5f, true},
      {"F", kDikF, 1, 0, 49, 3, 5.0f, true},      {"not allowed", kDikI, 0, 0, 48, 1, 0.5f, false},
      {"playback", kDikF, 1, 1, 49, 1, 0.5f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene_->debugKeysAllowed = c.allowed;
    scene_->playbackFlag = c.playback;
    scene_->usedDebugKeyFlag = 0;
    scene_->recordingFlag = 1;
    player_->lives = 1;
    player_->bombs = 0.5f;
    player_->SetInvincibility(0);
    player_->SetInvincibility(50);
    // I and U act on release, F on press.
    Hold(c.key);
    Frame();
    Hold(c.key, false);
    if (c.key != kDikF) Frame();
    EXPECT_EQ(player_->invincibility, c.wantInvincibility);
    EXPECT_EQ(player_->lives, c.wantLives);
    EXPECT_EQ(player_->bombs, c.wantBombs);
    EXPECT_EQ(scene_->usedDebugKeyFlag, c.used ? 1 : 0);
    EXPECT_EQ(scene_->recordingFlag, c.used ? 0 : 1);
    Frames(2);
  }
}

// The blink step is one over the count last accepted: 1/10 = 0.1 and 1/20 = 0.05. A refused 5
// leaves both values alone, and 0 clears the count but keeps the old step.
TEST_F(PlayerBaseTest, SetInvincibilityOnlyRaisesOrClears) {
  struct Case {
    int32_t n, want;
    float blink;
  };
  const Case cases[] = {{0, 0, 0.1f}, {20, 20, 0.05f}, {5, 10, 0.1f}, {10, 10, 0.1f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    player_->SetInvincibility(0);
    player_->SetInvincibility(10);
    player_->SetInvincibility(c.n);
    EXPECT_EQ(player_->invincibility, c.want);
    EXPECT_FLOAT_EQ(player_->blinkStep, c.blink);
  }
}

TEST_F(PlayerBaseTest, ABorderBreaksOnceInsteadOfALifeOrABomb) {
  for (bool bomb : {false, true}) {
    SCOPED_TRACE(bomb ? "bomb" : "hit");
    auto owned = std::make_unique<ProbeBorder>();
    // The effect manager takes ownership below, so this raw pointer is good only until DeleteById
    // at the end of the pass.
    ProbeBorder* border = owned.get();
    effects_->AddEffect(std::move(owned), CSTGTaskEffect::kBorderId);
    scene_->bombCount = 0;
    scene_->bombInSpell = 0;
    scene_->spellCardBonusFlag = 1;
    player_->SetInvincibility(0);
    player_->bombs = 2.0f;
    log_.clear();
    for (int round = 0; round < 2; ++round) {
      if (bomb)
        PressBomb();
      else
        HitFrame();
      EXPECT_TRUE(border->broken);
      EXPECT_EQ(player_->state, CSTGPlayerBase::kNormal);
      EXPECT_EQ(player_->lives, 3);
      EXPECT_EQ(player_->bombs, 2.0f);
      // Only the break counts: the second time nothing happens at all.
      EXPECT_EQ(scene_->bombCount, 1);
      EXPECT_EQ(scene_->bombInSpell, 1);
      EXPECT_EQ(scene_->spellCardBonusFlag, round == 0 ? 0 : 1);
      // Set again so that the second round would show another break clearing it.
      scene_->spellCardBonusFlag = 1;
    }
    EXPECT_EQ(Count("se 2"), 0);
    EXPECT_EQ(Count("spellA"), 0);
    effects_->DeleteById(CSTGTaskEffect::kBorderId);
  }
}

TEST_F(PlayerBaseTest, TheBodyIsRegisteredOnlyWhenItCanBeHit) {
  // Three frames of invincibility are used up by HitFrame and the two frames after it, so the
  // fourth frame is the first to start without them.
  player_->SetInvincibility(3);
  HitFrame();  // invincible: nothing registered
  EXPECT_EQ(player_->state, CSTGPlayerBase::kNormal);
  EXPECT_TRUE(player_->bodyCircles.empty());
  Frames(2);
  // A time stop registers this frame's body again while the player task does not work.
  Frame();
  ASSERT_EQ(player_->bodyCircles.size(), 1u);
  hit_->ClearRecords();
  // Puts the circle kept from the last Work back into the registry, which was emptied after that
  // frame. Without it the bullet would have no body to meet.
  player_->RegisterExtraHitCircles();
  BulletOnPlayer();
  hit_->Work();
  EXPECT_EQ(player_->state, CSTGPlayerBase::kDeathBombWindow);
  EXPECT_EQ(Count("se 2"), 1);
  EXPECT_EQ(effects_->GetEffectCount(), 1u);
}

TEST_F(PlayerBaseTest, ShiftChoosesTheSecondSpellAndABombForbiddenOrRunningBlocksIt) {
  Hold(kDikShift);
  PressBomb();
  EXPECT_EQ(Lines("spell").back(), "spellB");
  EXPECT_EQ(player_->bombs, 2.0f);
  Hold(kDikShift, false);
  player_->forbidBomb = 1;
  PressBomb();
  EXPECT_EQ(Lines("spell").size(), 1u);
  // In the death-bomb window a running bomb (effect 65538) keeps the key from bombing.
  player_->forbidBomb = 0;
  effects_->AddEffect(std::make_unique<CSTGEffectBase>(), CSTGTaskEffect::kBombId);
  player_->SetInvincibility(0);
  HitFrame();
  // This uses three of the window's 15 frames, so the window is still open when the state is read.
  PressBomb();
  EXPECT_EQ(player_->state, CSTGPlayerBase::kDeathBombWindow);
  EXPECT_EQ(Lines("spell").size(), 1u);
}

TEST_F(PlayerBaseTest, ABombFlashesAtThePlayerAndABorderBreakDoesNot) {
  // Scans the manager anew on each call; the pointers belong to the manager and must not be kept
  // once effects are removed.
  const auto flashes = [this] {
    std::vector<const CSTGCutInEffect*> found;
    effects_->ForEachEffect([&](const CSTGEffectBase& e) {
      if (const auto* f = dynamic_cast<const CSTGCutInEffect*>(&e)) found.push_back(f);
    });
    return found;
  };
  player_->x = 150;
  PressBomb();
  ASSERT_EQ(flashes().size(), 1u);
  EXPECT_EQ(flashes()[0]->x, player_->x);
  EXPECT_EQ(flashes()[0]->y, player_->y);
  EXPECT_GE(flashes()[0]->GetEffectId(), CSTGTaskEffect::kFirstRunningId);
  effects_->AddEffect(std::make_unique<ProbeBorder>(), CSTGTaskEffect::kBorderId);
  // Frame does not run the effect manager, so the first flash is still there and a count of 1
  // means that no second one was added.
  PressBomb();
  EXPECT_EQ(flashes().size(), 1u);
}

TEST_F(PlayerBaseTest, TheDialogueStateIsTheTaskParameter) {
  Hold(kDikLeft);
  ASSERT_EQ(services_->tasks.SetTaskParam(CSTGPlayerBase::kTaskId, CSTGPlayerBase::kDialogue), 1);
  EXPECT_EQ(player_->state, CSTGPlayerBase::kDialogue);
  HitFrame();  // no movement, no body, no hit
  EXPECT_EQ(player_->x, 224.0f);
  EXPECT_TRUE(player_->bodyCircles.empty());
  EXPECT_EQ(player_->state, CSTGPlayerBase::kDialogue);
  // The left key has been down all along, so the first normal frame moves 224 - 4 = 220 before the
  // bullet is placed on the new position.
  services_->tasks.SetTaskParam(CSTGPlayerBase::kTaskId, CSTGPlayerBase::kNormal);
  HitFrame();
  EXPECT_EQ(player_->x, 220.0f);
  EXPECT_EQ(player_->state, CSTGPlayerBase::kDeathBombWindow);
  EXPECT_EQ(player_->GetTaskParam(), CSTGPlayerBase::kDeathBombWindow);
}

class PlayerItemTest : public itemtest::ItemWorld {};

// The line itself does not count as above: 159.5 collects, 160.0 does not.
TEST_F(PlayerItemTest, AboveTheCollectLineEveryItemFliesToThePlayer) {
  struct Case {
    float y;
    int32_t collecting;
  };
  for (const Case& c : {Case{159.5f, 1}, Case{160.0f, 0}}) {
    SCOPED_TRACE(c.y);
    auto* player = new CSTGPlayerBase();
    player->x = 200.0f;
    player->y = c.y;
    services_->tasks.AddTask(player, CSTGPlayerBase::kTaskId, 1, 3);
    CSTGItem_Score* item = Add(new CSTGItem_Score(100, 400));
    player->Move();
    EXPECT_EQ(item->collecting, c.collecting);
    // The id must be free again, since the list refuses a second task under it and the next case
    // would then work with a player nobody can find.
    services_->tasks.DeleteTask(CSTGPlayerBase::kTaskId);
    items_->DeleteAllItems();
  }
}

}  // namespace
}  // namespace playertest
