// Effects take their random numbers in Work only, so a play's logic is the same whichever frames are
// drawn (frame skipping), also when something draws random numbers while rendering.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "framework/app/game_app_base.h"
#include "stg/builtin_images.h"
#include "stg/effect/explosions.h"
#include "stg/effect/sparks.h"
#include "tests/effect/effect_world.h"

namespace effecttest {
namespace {

class EffectDeterminismTest : public EffectWorld {
 protected:
  void SetUp() override {
    EffectWorld::SetUp();
    AddPixels(stg::kEffectImage, 64, 64, std::vector<uint32_t>(64 * 64, 0xFFFFFFFF));
  }
  void TearDown() override {
    EffectWorld::TearDown();
    manager_->DeleteTexture(stg::kEffectImage);
  }

  // The logic state after each of 90 frames: the logic generator's words and every effect's id,
  // position and frame count. Drawn every `drawEvery` frames.
  std::vector<std::vector<uint32_t>> Play(int32_t drawEvery) {
    effects_.reset();
    dir_->app().SeedStageRand(kSeed);
    ProbeEffect* drawer = AddProbe("drawer");
    // Draws from the generator while drawing, as a script's drawing routine may.
    drawer->onRender = [](ProbeEffect&) { GetGameApp()->GetRandReal(0, 1); };
    std::vector<std::vector<uint32_t>> states;
    for (int32_t frame = 0; frame < 90; ++frame) {
      const float x = float(32 + frame * 3 % 384), y = float(16 + frame * 7 % 448);
      Effects().AddEffect(std::make_unique<CSTGGrazes>(x, y), 0);
      Effects().AddEffect(std::make_unique<CSTGHitEffect>(x, y), 0);
      if (frame % 5 == 0) {
        Effects().AddEffect(std::make_unique<CSTGExplosion001>(x, y), 0);
        Effects().AddEffect(std::make_unique<CSTGExplosion004>(x, y, 8.0f, 0.3f, 30), 0);
      }
      PlayFrame(frame % drawEvery == 0);
      std::vector<uint32_t> state = GeneratorState();
      Effects().ForEachEffect([&state](const CSTGEffectBase& e) {
        uint32_t bits[2];
        std::memcpy(&bits[0], &e.x, 4);
        std::memcpy(&bits[1], &e.y, 4);
        state.insert(state.end(), {static_cast<uint32_t>(e.GetEffectId()), bits[0], bits[1],
                                   static_cast<uint32_t>(e.frameCounter)});
      });
      states.push_back(std::move(state));
    }
    return states;
  }
};

TEST_F(EffectDeterminismTest, TheLogicIsTheSameWhicheverFramesAreDrawn) {
  const std::vector<std::vector<uint32_t>> everyFrame = Play(1);
  const std::vector<std::vector<uint32_t>> again = Play(1);
  const std::vector<std::vector<uint32_t>> oneInFour = Play(4);
  ASSERT_EQ(everyFrame.size(), 90u);
  EXPECT_EQ(everyFrame, again);
  for (size_t frame = 0; frame < everyFrame.size(); ++frame) EXPECT_EQ(everyFrame[frame], oneInFour[frame]) << frame;
}

}  // namespace
}  // namespace effecttest
