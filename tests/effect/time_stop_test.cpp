// The time stop: which tasks it suspends and for how long, the stopped player's body still
// registered, and every suspension undone exactly once however it ends.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "stg/effect/time_stop.h"
#include "tests/effect/stage_scene_world.h"

namespace effecttest {
namespace {

class TimeStopTest : public StageSceneWorld {
 protected:
  void SetUp() override {
    StageSceneWorld::SetUp();
    player_->bodyCircles = {{200.0f, 400.0f, 0.0f}};
  }
  CTimeStop* TimeStop(int32_t duration, int32_t player, int32_t shots, int32_t background) {
    return Add(std::make_unique<CTimeStop>(duration, player, shots, background), CSTGTaskEffect::kTimeStopId);
  }
  // The work counters of the player, the shots and the background, as "ppp sss bbb" digits.
  std::string Counters() const {
    const int32_t ids[] = {1006, 1008, 1002};
    std::string s;
    for (int32_t id : ids) {
      CTaskWorkSpace* task = tasks_.GetTask(id);
      s += task != nullptr ? std::to_string(task->GetWorkCounter()) : std::string("-");
    }
    return s;
  }
  // One frame of the time stop's layer; answers the player bodies it registered.
  size_t Frame() {
    Effects().WorkLayer(CTimeStop::kWorkLayer);
    const size_t bodies = hit_->GetBodyCount();
    hit_->ClearRecords();
    return bodies;
  }
};

TEST_F(TimeStopTest, StopsTheFlaggedTasksForDurationPlusOneFramesWhileTheStoppedPlayerCanBeHit) {
  struct Flags {
    int32_t player, shots, background;
    const char* stopped;  // the counters while it runs
  };
  const Flags flagSets[] = {
      {0, 0, 0, "111"}, {1, 0, 0, "011"}, {0, 1, 0, "101"}, {0, 0, 1, "110"}, {1, 1, 1, "000"},
      {2, -1, 0, "111"},  // only 1 stops
  };
  for (const Flags& f : flagSets) {
    for (int32_t duration : {0, 1, 60, -1}) {
      const std::string where = std::to_string(f.player) + std::to_string(f.shots) + std::to_string(f.background) +
                                " for " + std::to_string(duration);
      ASSERT_EQ(Counters(), "111") << where;
      CTimeStop* stop = TimeStop(duration, f.player, f.shots, f.background);
      EXPECT_EQ(stop->finishFlag, 1);
      int32_t frames = 0;
      while (Alive(stop) && frames < 1000) {
        EXPECT_EQ(Counters(), f.stopped) << where << " frame " << frames;
        EXPECT_EQ(Frame(), f.player == 1 ? 1u : 0u) << where << " frame " << frames;
        ++frames;
      }
      EXPECT_EQ(frames, duration >= 0 ? duration + 1 : 1) << where;
      EXPECT_EQ(Counters(), "111") << where;
    }
  }
}

TEST_F(TimeStopTest, AnInvincibleStoppedPlayerRegistersNoBody) {
  TimeStop(60, 1, 0, 0);
  player_->invincibility = 30;
  EXPECT_EQ(Frame(), 0u);
  player_->invincibility = 0;
  EXPECT_EQ(Frame(), 1u);
}

TEST_F(TimeStopTest, EveryWayItEndsResumesWhatItStoppedOnce) {
  for (const char* way : {"DeleteFinished", "DeleteAll", "DeleteById"}) {
    TimeStop(600, 1, 1, 1);
    Frame();
    ASSERT_EQ(Counters(), "000") << way;
    if (std::string(way) == "DeleteFinished") Effects().DeleteFinished();
    if (std::string(way) == "DeleteAll") Effects().DeleteAll();
    if (std::string(way) == "DeleteById") Effects().DeleteById(CSTGTaskEffect::kTimeStopId);
    EXPECT_EQ(Counters(), "111") << way;
    EXPECT_EQ(Effects().GetEffectCount(), 0u) << way;
  }
}

TEST_F(TimeStopTest, ReplacingTheRunningOneLeavesEveryCounterBalanced) {
  TimeStop(600, 1, 1, 0);
  Frame();
  // The builtin's pattern: the running one goes, then the new one starts.
  Effects().DeleteById(CSTGTaskEffect::kTimeStopId);
  TimeStop(600, 0, 1, 1);
  EXPECT_EQ(Counters(), "100");
  Effects().DeleteById(CSTGTaskEffect::kTimeStopId);
  EXPECT_EQ(Counters(), "111");
}

TEST_F(TimeStopTest, ATaskMadeDuringTheStopIsNotResumedByIt) {
  RemovePlayer();
  TimeStop(5, 1, 0, 0);
  player_ = AddPlayer();
  const int32_t counter = player_->GetWorkCounter();
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_EQ(Effects().GetEffectCount(), 0u);
  EXPECT_EQ(player_->GetWorkCounter(), counter);
}

}  // namespace
}  // namespace effecttest
