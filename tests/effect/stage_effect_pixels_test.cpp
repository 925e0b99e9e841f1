// The player's cut-in and a charge-up drawn for real through the headless device: the picture at
// its place with its alpha, the bar, and the charge-up's burst added on its enemy.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "stg/effect/concentration.h"
#include "stg/effect/player_cut_in.h"
#include "stg/enemy/enemy_manager.h"
#include "tests/effect/stage_effects_world.h"

namespace effecttest {
namespace {

class StageEffectPixelsTest : public StageEffectsWorld {
 protected:
  void ExpectPixel(int x, int y, int32_t r, int32_t g, int32_t b, const std::string& where) {
    const uint32_t p = Pixel(x, y);
    EXPECT_NEAR(int32_t(p >> 16 & 0xFF), r, 2) << where << " red at (" << x << ", " << y << ")";
    EXPECT_NEAR(int32_t(p >> 8 & 0xFF), g, 2) << where << " green at (" << x << ", " << y << ")";
    EXPECT_NEAR(int32_t(p & 0xFF), b, 2) << where << " blue at (" << x << ", " << y << ")";
  }
  void DrawOverBlack() {
    device()->Clear(0, nullptr, platform::D3DCLEAR_TARGET, 0xFF000000, 1.0f);
    RenderFrame();
  }
};

TEST_F(StageEffectPixelsTest, PlayerCutInPictureFadesInAtItsPlaceOverTheBar) {
  WriteImage("img/CutIn.png", 64, 32, 0xFFFF0000);
  auto cutIn = std::make_unique<CSTGPlayerCutIn01>("Sign", "img\\CutIn.png");
  CSTGPlayerCutIn01* raw = cutIn.get();
  Effects().AddEffect(std::move(cutIn), CSTGTaskEffect::kPlayerCutInId);
  for (int32_t n = 0; n < 24; ++n) WorkFrame();
  DrawOverBlack();
  // Alpha 127.5 drawn as 127; the picture spans 63 x 31 pixels about (32 + x, 272).
  const int cx = 32 + int(raw->pictureX);
  ExpectPixel(cx, 272, 127, 0, 0, "picture centre");
  ExpectPixel(cx + 24, 262, 127, 0, 0, "inside the picture");
  ExpectPixel(cx + 40, 272, 0, 0, 0, "right of the picture");
  ExpectPixel(cx, 250, 0, 0, 0, "above the picture");
  // The bar, in place and opaque after 17 frames, white from "img\System.png".
  ExpectPixel(40, 452, 255, 255, 255, "bar");
  ExpectPixel(40, 456, 0, 0, 0, "below the bar");
}

TEST_F(StageEffectPixelsTest, ChargeUpBurstIsAddedOnItsEnemy) {
  CSTGTaskEnemy enemies;
  auto enemy = std::make_unique<CSTGEnemyBase>();
  CSTGEnemyBase* owner = enemy.get();
  owner->x = 200.0f;
  owner->y = 200.0f;
  ASSERT_EQ(enemies.AddEnemy(std::move(enemy)), 1);
  Effects().AddEffect(std::make_unique<CSTGEnemyConcentration01>(enemies.RefOf(owner), 30, 0xFF402010), 0);
  WorkFrame();        // the burst at its first frame: scales 2.9 and 0.15 at alpha 1 - 1/30
  owner->x = 300.0f;  // drawn where the enemy is now
  DrawOverBlack();
  const float a = 1.0f - 1.0f / 30.0f;
  const int32_t r = int32_t(0x40 * a), g = int32_t(0x20 * a), b = int32_t(0x10 * a);
  ExpectPixel(300, 200, 2 * r, 2 * g, 2 * b, "both sprites");
  ExpectPixel(330, 200, r, g, b, "the large sprite alone");
  ExpectPixel(200, 200, 0, 0, 0, "where the enemy was");
  Effects().DeleteAll();
}

}  // namespace
}  // namespace effecttest
