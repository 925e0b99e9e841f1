// The flash at the player: its particles frame by frame, as drawn, the numbers it draws from the
// play's generator, and its lifetime.
#include "stg/effect/cut_in_flash.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "framework/app/mersenne_twister.h"
#include "platform/gl/d3dx_math.h"
#include "tests/effect/stage_effects_world.h"

namespace effecttest {
namespace {

class CutInFlashTest : public StageEffectsWorld {};

// After work n (0-based): the first burst, the streaks of frames 11-29 (three a frame, each gone at
// its 20th step, as its alpha passes 1), and the two bursts of frame 20.
TEST_F(CutInFlashTest, ParticleCountsFollowTheStreamAndEndAfter61Works) {
  struct Case {
    int32_t afterWork;
    size_t particles;
  };
  const Case cases[] = {{0, 1}, {10, 1}, {11, 4}, {19, 28}, {20, 33}, {29, 60}, {30, 57}, {47, 6}, {48, 3}, {59, 3}};
  auto* flash = new CSTGCutInEffect(200.0f, 300.0f, 0xFFFFFFFF);
  const int32_t id = Effects().AddEffect(std::unique_ptr<CSTGEffectBase>(flash), 0);
  size_t next = 0;
  for (int32_t n = 0; n < 60; ++n) {
    WorkFrame();
    ASSERT_EQ(Effects().GetById(id), flash) << "work " << n;
    if (next < std::size(cases) && cases[next].afterWork == n) {
      EXPECT_EQ(flash->GetParticles().size(), cases[next].particles) << "after work " << n;
      ++next;
    }
  }
  EXPECT_EQ(next, std::size(cases));
  WorkFrame();  // the 61st work ends it
  EXPECT_EQ(Effects().GetById(id), nullptr);
}

TEST_F(CutInFlashTest, BurstAndStreaksAreDrawnTintedWhereTheyFly) {
  const float cx = 200.0f, cy = 300.0f;
  const uint32_t colour = 0xFF8040C0;  // alpha byte unused
  Effects().AddEffect(std::make_unique<CSTGCutInEffect>(cx, cy, colour), 0);
  CMersenneTwister reference(kSeed);
  auto tint = [](float a) {
    return platform::D3DCOLOR_ARGB(255, int32_t(0x80 * a), int32_t(0x40 * a), int32_t(0xC0 * a));
  };
  float alpha = 1.0f, scale = 0.0f;  // the first burst's running sums
  for (int32_t n = 0; n <= 11; ++n) {
    WorkFrame();
    alpha += -1.0f / 60.0f;
    scale += 0.3f;
  }
  const std::vector<DrawRecord> draws = Draw();
  ASSERT_EQ(draws.size(), 4u);
  effecttest::ExpectSprite(draws[0], *effectSheet_,
                           Sprite{{64, 1, 127, 64}, cx, cy, 0.5f, scale, 0, 0, 90, tint(alpha)});
  for (int i = 0; i < 3; ++i) {
    const float theta = float(reference.GetReal(0, 360));
    float dir = theta + 180.0f;
    if (dir > 360.0f) dir -= 360.0f;
    const float r = theta * platform::kDegreeToRadian, d = dir * platform::kDegreeToRadian;
    const float x = cx + 200.0f * std::cos(r) + std::cos(d) * 10.0f;
    const float y = cy + 200.0f * std::sin(r) + std::sin(d) * 10.0f;
    effecttest::ExpectSprite(draws[1 + i], *effectSheet_,
                             Sprite{{1, 85, 18, 113}, x, y, 0.5f, 1.9f, 0, 0, dir + 90.0f, tint(0.05f)},
                             "streak " + std::to_string(i));
    EXPECT_EQ(draws[1 + i].srcBlend, platform::D3DBLEND_ONE);
    EXPECT_EQ(draws[1 + i].destBlend, platform::D3DBLEND_ONE);
    EXPECT_EQ(draws[1 + i].magFilter, platform::D3DTEXF_LINEAR);
  }
}

TEST_F(CutInFlashTest, DrawsFiftySevenNumbersOverItsLifeAndNoneWhenDrawn) {
  Effects().AddEffect(std::make_unique<CSTGCutInEffect>(100.0f, 100.0f, 0xFFFFFFFF), 0);
  for (int32_t n = 0; n < 70; ++n) {
    WorkFrame();
    Draw();
  }
  EXPECT_EQ(Effects().GetEffectCount(), 0u);
  CMersenneTwister reference(kSeed);
  for (int i = 0; i < 57; ++i) reference.GetReal(0, 360);
  EXPECT_EQ(dir_->app().GetRandReal(0, 1), reference.GetReal(0, 1));
}

}  // namespace
}  // namespace effecttest
