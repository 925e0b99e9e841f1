// The play-field blur every enemy blur goes through: its strength from a script's alpha, its task
// and companion, and the replacement of a running screen effect.
#include <gtest/gtest.h>

#include <memory>

#include "framework/graphics/screen_effect.h"
#include "stg/enemy/play_field_motion_blur.h"
#include "tests/enemy/enemy_world.h"
#include "tests/support/headless_graphics.h"

namespace enemytest {
namespace {

// The limit applies before the division, so 245 and 300 both give 244/255, about 0.957, and full
// strength is never reached. The rows 244 and 245 stand on either side of the limit.
TEST(MotionBlurStrengthTest, TheAlphaIsHeldWithin0To244ThenAShareOf255) {
  const std::pair<int32_t, float> cases[] = {{-5, 0.0f},          {0, 0.0f},           {128, 128.0f / 255.0f},
                                             {244, 244.0f / 255.0f}, {245, 244.0f / 255.0f}, {300, 244.0f / 255.0f}};
  for (auto [alpha, strength] : cases) EXPECT_FLOAT_EQ(stg::MotionBlurStrength(alpha), strength) << alpha;
}

class PlayFieldMotionBlur : public EnemyWorld {};

// Both cases run in one task manager with nothing deleted between them. The second call has to
// replace the first blur under the same task id, and since layer and strength both differ, a blur
// left over from the first would fail the checks.
TEST_F(PlayFieldMotionBlur, TheBlurTaskStartsAtItsLayerWithItsCompanionAfterTheShots) {
  const std::unique_ptr<CDirectGraphics> graphics = testsupport::MakeHeadlessGraphics();
  ASSERT_NE(graphics, nullptr);
  const struct {
    int32_t layer;
    float strength;
  } cases[] = {{stg::kBlurFromShots, 0.5f}, {stg::kBlurFromAll, 0.25f}};  // the second replaces the first
  for (const auto& c : cases) {
    SCOPED_TRACE(c.layer);
    stg::AddPlayFieldMotionBlur(30, c.strength, c.layer);
    const auto* blur = dynamic_cast<CScreenEffect_MotionBlurA*>(services_->tasks.GetTask(kScreenEffectTaskId));
    ASSERT_NE(blur, nullptr);
    EXPECT_EQ(blur->GetWorkLayer(), 0);
    EXPECT_EQ(blur->GetRenderLayer(), c.layer);
    EXPECT_FLOAT_EQ(blur->GetStrength(), c.strength);
    const CTaskWorkSpace* companion = services_->tasks.GetTask(kMotionBlurCompanionTaskId);
    ASSERT_NE(companion, nullptr);
    // The companion stays at render layer 4 whichever layer the blur itself takes.
    EXPECT_EQ(companion->GetRenderLayer(), 4);
  }
}

// No headless device is made here, so the call must return without adding a task.
TEST_F(PlayFieldMotionBlur, NothingStartsWithoutAGraphicsDevice) {
  stg::AddPlayFieldMotionBlur(30, 0.5f, stg::kBlurFromShots);
  EXPECT_EQ(services_->tasks.GetTask(kScreenEffectTaskId), nullptr);
}

}  // namespace
}  // namespace enemytest
