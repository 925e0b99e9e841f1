// A recorded play played back from its saved file: the per-frame state is the same.
#include <gtest/gtest.h>

#include <cstring>

#include "framework/app/game_app_base.h"
#include "framework/app/mersenne_twister.h"
#include "tests/stage/stage_world.h"

namespace stagetest {
namespace {

// A player whose logic follows the keys and the application generator, and whose drawing draws from it
// too (which must not move the logic's stream).
struct MovingPlayer : ProbePlayer {
  using ProbePlayer::ProbePlayer;
  void Work() override {
    CDirectInput* input = GetDirectInput();
    if (input->GetVirtualKeyState(0) == KEY_HOLD) x -= 1.5f;
    if (input->GetVirtualKeyState(1) == KEY_HOLD) x += 1.5f;
    if (input->GetVirtualKeyState(8) != KEY_FREE) GetSTGSystem()->AddScore(GetGameApp()->GetRandInt(1, 100));
    y += static_cast<float>(GetGameApp()->GetRandReal(-1, 1));
  }
  void Render() override {
    CRenderPassScope drawing;
    GetGameApp()->GetRandReal(0, 1);
  }
};

uint64_t Mix(uint64_t h, uint64_t v) { return (h ^ v) * 0x100000001B3ULL; }

class ReplayRoundTripTest : public StageWorld {
 protected:
  void SetUp() override {
    StageWorld::SetUp();
    stg::GetTaskCreators().builtinPlayer = [this](int32_t) -> CTaskWorkSpace* { return new MovingPlayer(&log_); };
  }
  uint64_t Hash() {
    CSTGSystem* scene = GetSTGSystem();
    uint64_t h = 0xCBF29CE484222325ULL;
    const CMersenneTwister& g = GetGameApp()->GetRandGenerator();
    for (uint32_t w : g.GetState()) h = Mix(h, w);
    h = Mix(h, static_cast<uint64_t>(g.GetIndex()));
    h = Mix(h, static_cast<uint64_t>(scene->GetScore().score));
    uint32_t bits[2];
    std::memcpy(&bits[0], &scene->GetPlayer()->x, 4);
    std::memcpy(&bits[1], &scene->GetPlayer()->y, 4);
    return Mix(Mix(Mix(h, bits[0]), bits[1]), static_cast<uint64_t>(scene->stageFrameCounter));
  }
  // Frames as the program runs them, with a drawing pass on every `drawEvery`-th.
  std::vector<uint64_t> Run(int frames, uint32_t keySeed, bool live, int drawEvery) {
    CMersenneTwister keys(keySeed);
    std::vector<uint64_t> hashes;
    for (int f = 0; f < frames; ++f) {
      keys_->down.clear();
      if (live) {
        for (int code : {0xCB, 0xCD, 0x2C})
          if (keys.GetInt(0, 2) == 0) keys_->down.insert(code);
      } else {
        keys_->down = {0xCB, 0x2C};  // the live keys must not reach the replayed play
      }
      input_->Update();
      services_->tasks.WorkAll();
      hashes.push_back(Hash());
      if (f % drawEvery == 0) services_->tasks.Render();
      services_->tasks.PostFrame();
    }
    return hashes;
  }
};

TEST_F(ReplayRoundTripTest, PlaybackRepeatsEveryFrameWhateverIsDrawn) {
  CSTGSystem* scene = AddScene();
  scene->BeginReplayRecord();
  scene->StartStage();
  std::vector<uint64_t> recorded = Run(300, 7, true, 1);
  scene->EndStage(1);
  ASSERT_EQ(scene->SaveReplay("round.dat", "me"), 1);
  services_->tasks.DeleteAllTasks();

  for (int drawEvery : {1, 4}) {
    GetGameApp()->SeedRand(12345);  // whatever the menus left
    CSTGSystem* again = AddScene();
    ASSERT_EQ(again->LoadReplay(GetGameApp()->GetCurrentDirectory() + "round.dat"), 1);
    again->BeginReplayPlayback();
    again->StartStage();
    EXPECT_EQ(Run(300, 0, false, drawEvery), recorded) << "drawing one frame in " << drawEvery;
    services_->tasks.DeleteAllTasks();
  }
}

}  // namespace
}  // namespace stagetest
