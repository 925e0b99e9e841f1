// Timed shots: keyframe entries applied at their frames (NULL kept, the direction types), x/y
// entries, children released at their frames, the B-type bullet's turn and speed, the timed lasers'
// end, growth and orbit, and the curving timed laser's head.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "stg/enemy/enemy_manager.h"
#include "stg/shot/timed_bullets.h"
#include "stg/shot/timed_lasers.h"
#include "tests/enemy/enemy_world.h"
#include "tests/shots/shot_world.h"

namespace shottest {
namespace {

// What a builtin passes for the script's NULL.
const float kNull = static_cast<float>(2147483647);
constexpr int32_t kNullGraphic = 2147483647;
constexpr int32_t kRed01 = -65535;  // RED01 normalised

class TimedShotTest : public ShotWorld {
 protected:
  void Frames(int n) {
    for (int i = 0; i < n; ++i) shots_->Work();
  }
};

TEST_F(TimedShotTest, ABulletFallsForSixtyFramesThenTurnsAndKeepsItsSpeedAndGraphic) {
  auto* shot = new CSTGShot401(200, 100, 0, 5);
  shot->SetShotDataA(0, 2, 90, 0, 0, 2, kRed01);
  shot->SetShotDataA(60, kNull, kNull, 1, 0, 2, kNullGraphic);
  // The frame-0 entry is applied when it is added.
  EXPECT_EQ(shot->speed, 2);
  EXPECT_EQ(shot->angle, 90);
  Add(shot);
  Frames(60);
  EXPECT_NEAR(shot->x, 200, 1e-3);
  EXPECT_NEAR(shot->y, 220, 1e-3);
  EXPECT_EQ(shot->angle, 90);
  Frames(1);
  EXPECT_EQ(shot->angle, 91);
  Frames(9);
  EXPECT_EQ(shot->angle, 100);
  EXPECT_EQ(shot->speed, 2);
  EXPECT_EQ(shot->graphic, kRed01);
  EXPECT_EQ(shot->rect.left, 1);
  EXPECT_EQ(shot->PendingEntries(), 0u);
}

TEST_F(TimedShotTest, AnEntryIsAimedUnderPlayerTurnedFromTheHeadingUnderSequenceAndTakenAsItIsOtherwise) {
  AddPlayer(300, 100);  // straight right of the bullet: the aim is 0
  struct Case {
    int32_t type;
    float expected;  // the heading after the frame-10 entry of angle 30 (the first heading 45)
  } cases[] = {{CSTGTaskShot::kDirectionAbsolute, 30}, {CSTGTaskShot::kDirectionSequence, 75},
               {CSTGTaskShot::kDirectionPlayer, 30}};
  for (const Case& c : cases) {
    shots_->directionType = CSTGTaskShot::kDirectionAbsolute;
    auto* shot = new CSTGShot401(200, 100, 0, 5);
    shot->SetShotDataA(0, 0, 45, 0, 0, 0, kRed01);
    shots_->directionType = c.type;
    shot->SetShotDataA(10, 0, 30, 0, 0, 0, kRed01);
    Add(shot);
    Frames(10);
    EXPECT_EQ(shot->angle, 45) << c.type;
    Frames(1);
    EXPECT_NEAR(shot->angle, c.expected, 1e-3) << c.type;
    shots_->DeleteAllShots();
  }
  // A frame-0 entry under PLAYER is aimed when added and again when the bullet starts moving.
  shots_->directionType = CSTGTaskShot::kDirectionPlayer;
  auto* shot = new CSTGShot401(300, 0, 0, 5);
  shot->SetShotDataA(0, 0, 10, 0, 0, 0, kRed01);
  EXPECT_NEAR(shot->angle, 90 + 10, 0.1);
  shot->x = 200;
  shot->y = 100;
  Add(shot);
  Frames(1);
  EXPECT_NEAR(shot->angle, 0 + 10, 1e-3);
}

TEST_F(TimedShotTest, AnXYEntryAcceleratesEachAxisUpToItsMaximum) {
  auto* shot = new CSTGShot401(100, 100, 0, 5);
  shot->SetShotDataA_XY(0, 1, 0, 0.5f, 0, 3, 0, kRed01);
  Add(shot);
  const float xs[] = {101.5f, 103.5f, 106.0f, 109.0f, 112.0f};
  for (float x : xs) {
    Frames(1);
    EXPECT_NEAR(shot->x, x, 1e-4);
    EXPECT_NEAR(shot->y, 100, 1e-4);
  }
  EXPECT_NEAR(shot->speed, 3, 1e-5);
}

TEST_F(TimedShotTest, AChildStartsAtItsParentAtItsFrameAndANeverReleasedChildDiesWithItsParent) {
  for (const bool parentDies : {false, true}) {
    SCOPED_TRACE(parentDies);
    auto* parent = new CSTGShot401(100, 100, 0, 5);
    parent->SetShotDataA(0, 2, 90, 0, 0, 2, kRed01);
    auto* child = new CSTGShot301(10, 0, 1, 0, kRed01, 0, 5);
    parent->AddChildShot(30, child);
    Add(parent, CSTGShotBase::kSideEnemy, 7);
    Frames(30);
    EXPECT_EQ(shots_->GetShotCount(), 1);
    if (parentDies) parent->life = 0;
    Frames(1);
    if (parentDies) {
      EXPECT_EQ(shots_->GetShotCount(), 1);  // the dying parent; the child never goes
      Frames(61);
      EXPECT_EQ(shots_->GetShotCount(), 0);
      continue;
    }
    ASSERT_EQ(shots_->GetShotCount(), 2);
    EXPECT_EQ(parent->PendingChildren(), 0u);
    EXPECT_EQ(child->owner, 7);
    EXPECT_EQ(child->side, CSTGShotBase::kSideEnemy);
    EXPECT_EQ(child->angle, 90);
    // Placed at the parent (which had moved 31 steps) plus its own offset, and moved in the same pass.
    EXPECT_NEAR(child->x, 110, 1e-3);
    EXPECT_NEAR(child->y, 100 + 62 + 1, 1e-3);
    shots_->DeleteAllShots();
  }
}

// An entry or child added after every earlier one is past still takes effect at its frame, one whose
// frame has passed never does, and a child never released is freed with its parent.
TEST_F(TimedShotTest, AnEntryOrChildAddedAfterTheProgramEndedTakesEffectAtItsFrame) {
  auto* shot = new CSTGShot401(200, 100, 0, 5);
  shot->SetShotDataA(0, 2, 90, 0, 0, 2, kRed01);
  Add(shot);
  Frames(3);
  EXPECT_EQ(shot->PendingEntries(), 0u);
  shot->SetShotDataA(6, 3, kNull, 0, 0, 3, kNullGraphic);
  shot->SetShotDataA(1, 9, kNull, 0, 0, 9, kNullGraphic);  // already past: never due
  auto* child = new CSTGShot301(0, 0, 0, 0, kRed01, 0, 5);
  shot->AddChildShot(8, child);
  shot->AddChildShot(100, new CSTGShot301(0, 0, 0, 0, kRed01, 0, 5));
  EXPECT_EQ(shot->PendingEntries(), 2u);
  EXPECT_EQ(shot->PendingChildren(), 2u);
  Frames(3);
  EXPECT_EQ(shot->speed, 2);
  Frames(1);  // frame 6
  EXPECT_EQ(shot->speed, 3);
  EXPECT_EQ(shot->PendingEntries(), 0u);
  Frames(2);  // frame 8
  EXPECT_EQ(shots_->GetShotCount(), 2);
  EXPECT_EQ(shot->PendingChildren(), 1u);
  EXPECT_NEAR(child->y, 100 + 2 * 6 + 3 * 3, 1e-3);
  shots_->DeleteAllShots();
}

// Short and long programs: every entry takes effect at its frame, in the order added for one frame,
// and every child leaves at its frame, in the order added.
TEST_F(TimedShotTest, EveryEntryAndChildOfAShortOrLongProgramTakesEffectAtItsFrame) {
  for (const int32_t entries : {1, 3, 4, 5, 9}) {
    for (const int32_t children : {0, 1, 2, 4}) {
      SCOPED_TRACE(testing::Message() << entries << " entries, " << children << " children");
      auto* parent = new CSTGShot401(200, 100, 0, 5);
      // Added from the last frame back; entry k is due at frame 4k and sets speed k + 1, and a second
      // entry of the same frame, added after it, adds 0.5 on even frames.
      for (int32_t k = entries - 1; k >= 0; --k) {
        parent->SetShotDataA(4 * k, static_cast<float>(k + 1), 90, 0, 0, 0, kRed01);
        if (k % 2 == 0) parent->SetShotDataA(4 * k, static_cast<float>(k + 1) + 0.5f, 90, 0, 0, 0, kRed01);
      }
      std::vector<CSTGShot301*> released;
      for (int32_t j = 0; j < children; ++j) {
        auto* child = new CSTGShot301(static_cast<float>(j), 0, 0, 0, kRed01, 0, 5);
        released.push_back(child);
        parent->AddChildShot(3 + 5 * (j / 2), child);  // two children at each of frames 3, 8, ...
      }
      Add(parent);
      for (int32_t frame = 0; frame < 4 * entries + 12; ++frame) {
        Frames(1);
        const int32_t k = std::min(frame / 4, entries - 1);
        EXPECT_EQ(parent->speed, static_cast<float>(k + 1) + (k % 2 == 0 ? 0.5f : 0.0f)) << "frame " << frame;
        int32_t out = 0;
        for (int32_t j = 0; j < children; ++j) out += frame >= 3 + 5 * (j / 2) ? 1 : 0;
        ASSERT_EQ(shots_->GetShotCount(), 1 + out) << "frame " << frame;
        EXPECT_EQ(parent->PendingChildren(), static_cast<size_t>(children - out));
      }
      // In the manager in the order added.
      std::vector<const CSTGShotBase*> listed;
      shots_->ForEachShot([&](const CSTGShotBase& shot) { listed.push_back(&shot); });
      ASSERT_EQ(listed.size(), released.size() + 1);
      for (size_t j = 0; j < released.size(); ++j) EXPECT_EQ(listed[j + 1], released[j]);
      EXPECT_EQ(parent->PendingEntries(), 0u);
      shots_->DeleteAllShots();
    }
  }
}

TEST_F(TimedShotTest, ABTypeBulletTurnsTheShorterWayThroughZeroAndMovesAtTheSpeedBeforeItsAcceleration) {
  auto* shot = new CSTGShot402(100, 100, 0, 5);
  shot->SetShotDataB(0, 1, 10, 350, 3, 0, 0, kRed01);
  Add(shot);
  const float headings[] = {7, 4, 1, 358, 355, 352, 349, 352};
  for (float h : headings) {
    Frames(1);
    EXPECT_NEAR(shot->angle, h, 1e-4);
  }
  auto* fast = new CSTGShot402(100, 200, 0, 5);
  fast->SetShotDataB(0, 1, 0, 0, 0, 1, 3, kRed01);
  Add(fast);
  const float speeds[] = {1, 2, 3, 3, 3};
  for (float s : speeds) {
    const float before = fast->x;
    Frames(1);
    EXPECT_NEAR(fast->x - before, s, 1e-4);
  }
  EXPECT_EQ(fast->CurrentEntry().speed, 6);  // the working speed kept growing
}

TEST_F(TimedShotTest, ACreateLaserALaserFadesOverItsLastTenFramesEndsAtItsKillTimeAndNeverAtTheClip) {
  auto* laser = new CSTGLaser201(100, 100, 50, 16, 120, kRed01, 0);
  laser->SetLaserDataA(0, 90, 0, 0, 8, 0);  // its origin travels right, off the screen
  Add(laser);
  const int32_t id = laser->id;
  std::vector<int32_t> alphas;
  int grownFrame = 0;
  for (int frame = 1; Listed(id); ++frame) {
    registry_->lines.clear();
    Frames(1);
    if (!Listed(id)) {
      EXPECT_EQ(frame, 121);
      break;
    }
    if (grownFrame == 0 && !registry_->lines.empty()) grownFrame = frame;
    alphas.push_back(laser->fadeAlpha);
  }
  ASSERT_EQ(alphas.size(), 120u);
  EXPECT_EQ(grownFrame, 9);  // growth 0.1 + 9 x 0.1
  EXPECT_EQ(alphas[110], 255);     // frame counter 110
  EXPECT_EQ(alphas[111], 230);     // 111: the fade starts
  EXPECT_EQ(alphas[119], 30);      // 119
}

TEST_F(TimedShotTest, ALaserReleasesItsChildAlongItsLengthTurnedByItsAngle) {
  auto* laser = new CSTGLaser201(100, 100, 50, 16, 65536, kRed01, 0);
  laser->SetLaserDataA(0, 90, 0, 0, 0, 0);
  auto* child = new CSTGShot301(0, 0, 0, 10, kRed01, 0, 5);
  child->frameCounter = 5;
  laser->AddChildShot(5, 40, child);
  Add(laser);
  Frames(6);
  ASSERT_EQ(shots_->GetShotCount(), 2);
  EXPECT_NEAR(child->x, 100, 1e-3);
  EXPECT_NEAR(child->y, 140, 1e-3);
  EXPECT_EQ(child->angle, 100);
  EXPECT_EQ(child->frameCounter, 6);  // advanced by one (the orbiting laser sets it to 1)
}

TEST_F(TimedShotTest, AnOrbitingLaserFollowsItsEnemyByReferenceAndStaysRoundItsLastPosition) {
  enemytest::Log log;
  auto enemies = std::make_unique<CSTGTaskEnemy>();
  auto owner = std::make_unique<enemytest::ProbeEnemy>("owner", &log);
  enemytest::ProbeEnemy* raw = owner.get();
  raw->x = 200;
  raw->y = 100;
  ASSERT_EQ(enemies->AddEnemy(std::move(owner)), 1);
  auto* laser = new CSTGLaser202(enemies->RefOf(raw), raw->x, raw->y, 60, 16, 65536, kRed01, 0);
  laser->SetLaserDataB(0, 0, 50, 0, 0, 90, 45, 0);  // orbit 50 at 0 degrees, turning 90 per frame
  EXPECT_NEAR(laser->x, 250, 1e-3);
  EXPECT_EQ(laser->angle, 45);
  Add(laser);
  Frames(1);  // at the orbit angle of before the frame: 0
  EXPECT_NEAR(laser->x, 250, 1e-3);
  raw->x = 300;
  Frames(1);  // 90 degrees round the moved enemy
  EXPECT_NEAR(laser->x, 300, 1e-3);
  EXPECT_NEAR(laser->y, 150, 1e-3);
  // The owner leaves and the enemy made next takes its slot: the orbit stays round (300, 100).
  enemies->DeleteEnemy(raw);
  auto next = std::make_unique<enemytest::ProbeEnemy>("next", &log);
  next->x = 0;
  next->y = 0;
  ASSERT_EQ(enemies->AddEnemy(std::move(next)), 1);
  Frames(2);  // 180 and 270 degrees
  EXPECT_NEAR(laser->x, 300, 1e-3);
  EXPECT_NEAR(laser->y, 50, 1e-3);
  EXPECT_EQ(laser->BaseX(), 300);
  shots_->DeleteAllShots();
}

TEST_F(TimedShotTest, ACurvingTimedLaserMovesItsHeadByItsEntriesAndKeepsAtLeastEightPoints) {
  auto* laser = new CSTGLaser203(100, 100, 12, 3, kRed01, 2);
  EXPECT_EQ(laser->length, 8);
  laser->SetLaserDataC(0, 2, 0, 0, 1, 4);
  laser->SetLaserDataC(5, kNull, 90, 0, 0, 0);
  Add(laser);
  Frames(2);  // the delay
  EXPECT_EQ(laser->x, 100);
  const float xs[] = {103, 107, 111, 115, 119};
  for (float x : xs) {
    Frames(1);
    EXPECT_NEAR(laser->x, x, 1e-4);
  }
  Frames(1);  // turned down, the speed kept
  EXPECT_NEAR(laser->y, 104, 1e-4);
  Frames(10);
  EXPECT_EQ(laser->Trail().Size(), 8u);
}

}  // namespace
}  // namespace shottest
