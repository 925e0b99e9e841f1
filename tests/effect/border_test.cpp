// The border: its shrinking ring and lifetime by duration, the items it pulls in, the dimmed
// background, and the broken ring that widens and turns enemy bullets into items.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "framework/graphics/texture.h"
#include "stg/builtin_images.h"
#include "stg/effect/aurelith_border.h"
#include "stg/item/item_kinds.h"
#include "tests/effect/stage_scene_world.h"

namespace effecttest {
namespace {

// Checks the border effect in a stage scene with a player, items, shots and a background. Each
// test adds a CSTGAurelith, steps it through effect work layer 3 and reads its fields between
// steps. While whole, the border shrinks by its timer and follows the player; Break() halts the
// countdown and starts a widening ring instead. A finished border is deleted inside the walk, so
// its pointer may be read again only after Alive() has confirmed it.
class BorderTest : public StageSceneWorld {
 protected:
  CSTGAurelith* Border(int32_t duration) {
    return Add(std::make_unique<CSTGAurelith>(duration), CSTGTaskEffect::kBorderId);
  }
  // Layer 7 is left out, so places of deleted effects are not swept from the list here; the tests
  // go by live effects instead.
  void Work() { Effects().WorkLayer(3); }
  // An enemy bullet of life 1 at (x, y).
  StillBullet* Bullet(float bx, float by) {
    auto* bullet = new StillBullet();
    bullet->x = bx;
    bullet->y = by;
    bullet->life = 1;
    shots_->AddShot(bullet, CSTGShotBase::kSideEnemy, CSTGShotBase::kNoOwner);
    return bullet;
  }
};

TEST_F(BorderTest, ShrinksAsItsTimeRunsOutAndLivesDurationPlusOneFrames) {
  struct Case {
    int32_t duration;
    int32_t works;  // frames it is worked before the work that deletes it
    std::vector<float> scales;  // after its first works
  };
  // The scale uses the time left before the work counts it down: 60 gives 60/60 at the first work
  // and 0/60 at the 61st, and the 62nd deletes the border. Duration 0 still gets one frame, at
  // scale 0, while -5 is deleted by its first work.
  const Case cases[] = {
      {60, 61, {1.0f, 59.0f / 60.0f, 58.0f / 60.0f}},
      {1, 2, {1.0f, 0.0f}},
      {0, 1, {0.0f}},
      {-5, 0, {}},
  };
  for (const Case& c : cases) {
    CSTGAurelith* border = Border(c.duration);
    ASSERT_NE(border, nullptr);
    int32_t works = 0;
    float lastScale = -1.0f;
    while (works < 1000) {
      Work();
      if (!Alive(border)) break;
      ++works;
      if (static_cast<size_t>(works) <= c.scales.size()) {
        EXPECT_FLOAT_EQ(border->scale, c.scales[works - 1]) << c.duration << " work " << works;
      }
      // Duration 0 is the case at risk: time over duration would be 0 / 0.
      EXPECT_FALSE(std::isnan(border->scale)) << c.duration;
      EXPECT_FLOAT_EQ(border->rotation, -0.5f * static_cast<float>(works)) << c.duration;
      EXPECT_EQ(border->GetTime(), c.duration - works) << c.duration;
      lastScale = border->scale;
    }
    EXPECT_EQ(works, c.works) << c.duration;
    if (c.works > 0) {
      EXPECT_EQ(lastScale, 0.0f) << c.duration;
    }
  }
}

TEST_F(BorderTest, DimsTheBackgroundOnceWithItsSoundAndNeverUndimsIt) {
  Border(3);
  EXPECT_EQ(background_->darks, std::vector<int32_t>{1});
  EXPECT_EQ(Sounds(15), 1);
  // Duration 3 lives four works and goes at the fifth, so ten run well past the end.
  for (int i = 0; i < 10; ++i) Work();
  EXPECT_EQ(Effects().GetEffectCount(), 0u);
  EXPECT_EQ(background_->darks, std::vector<int32_t>{1});
}

TEST_F(BorderTest, FollowsThePlayerPullingEveryItemInAndNoneWithoutAPlayer) {
  CSTGAurelith* border = Border(60);
  EXPECT_EQ(border->x, 200.0f);
  EXPECT_EQ(border->y, 400.0f);
  // With the player moved to (150, 400) this item is about 354 pixels away, so the pull is not
  // confined to items near the ring.
  auto* far = new CSTGItem_Score(100, 50);
  items_->AddItem(far);
  player_->x = 150.0f;
  Work();
  EXPECT_EQ(far->collecting, 1);
  EXPECT_EQ(border->x, 150.0f);
  RemovePlayer();
  // A fresh item is needed, since the first one already has collecting set from the frame with a
  // player.
  auto* later = new CSTGItem_Score(300, 50);
  items_->AddItem(later);
  Work();
  EXPECT_EQ(later->collecting, 0);
  EXPECT_EQ(border->x, 150.0f) << "stays where the player was";
}

TEST_F(BorderTest, BrokenInItsLastFrameItWidensSixtyOneFramesTurningBulletsIntoItems) {
  CSTGAurelith* border = Border(60);
  // 61 works take the timer to 60 - 61 = -1, the last frame alive; one more would delete the
  // border before it could be broken.
  for (int i = 0; i < 61; ++i) Work();
  ASSERT_TRUE(Alive(border));
  EXPECT_FALSE(border->IsBroken());
  const float px = player_->x, py = player_->y;
  StillBullet* near = Bullet(px + 60.0f, py);      // reached at the third broken frame (radius 78)
  StillBullet* far = Bullet(px, py - 1586.5f);     // beyond the last radius (1586)
  StillBullet* last = Bullet(px, py - 1586.0f);    // reached at the last broken frame
  StillBullet* tough = Bullet(px - 10.0f, py);     // life 3: worn down by 1 a frame from the first
  // At 10 pixels it lies inside the first radius of 26, so its life goes 3, 2, 1, 0 and it turns
  // at the third broken frame.
  tough->life = 3;
  border->Break();
  EXPECT_TRUE(border->IsBroken());
  EXPECT_EQ(border->GetTime(), 0);
  EXPECT_EQ(Sounds(16), 1);
  int32_t works = 0;
  while (Alive(border) && works < 1000) {
    Work();
    if (!Alive(border)) break;
    ++works;
    EXPECT_FLOAT_EQ(border->radius, 26.0f * static_cast<float>(works));
    EXPECT_NEAR(border->scale, 0.2f * static_cast<float>(works), 1e-4);
    // Fade loses 12 a frame and stops at 0: frame 21 leaves 255 - 252 = 3, and frame 22 would give
    // -9.
    EXPECT_EQ(border->fade, std::max(0.0f, 255.0f - 12.0f * static_cast<float>(works)));
    EXPECT_EQ(border->GetTime(), 0);
    if (works == 2) {
      EXPECT_EQ(near->dying, 0) << "not yet reached";
      EXPECT_EQ(tough->life, 1);
    }
    if (works == 3) {
      EXPECT_EQ(near->dying, 1) << "turned into an item";
    }
  }
  EXPECT_EQ(works, 61);
  EXPECT_EQ(last->dying, 1);
  EXPECT_EQ(far->dying, 0);
  EXPECT_EQ(tough->dying, 1);
  EXPECT_EQ(items_->GetItemCount(), 3);
}

TEST_F(BorderTest, DrawsItsRingAdditivelyAtThePlayerDarkeningOnceBroken) {
  CSTGAurelith* border = Border(60);
  Work();
  Work();
  border->Break();
  Work();
  std::vector<platform::DrawRecord> draws = Draw();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].srcBlend, platform::D3DBLEND_ONE);
  EXPECT_EQ(draws[0].destBlend, platform::D3DBLEND_ONE);
  EXPECT_EQ(draws[0].magFilter, platform::D3DTEXF_LINEAR);
  // One broken frame leaves 255 - 12 = 243 = 0xF3. It goes into red, green and blue because
  // ONE/ONE blending ignores alpha. The angle -1 is the two whole frames at -0.5 each; the broken
  // frame adds no turn.
  effecttest::ExpectSprite(draws[0], *systemSheet_,
                           {{128, 384, 255, 511}, 200.0f, 400.0f, 0.5f, border->scale, 0.0f, 0.0f, -1.0f, 0xFFF3F3F3});
  manager_->DeleteTexture(stg::kSystemImage);
  EXPECT_TRUE(Draw().empty()) << "nothing without its sheet";
}

TEST_F(BorderTest, APlayerHitBreaksItInsteadOfCostingALife) {
  CSTGAurelith* border = Border(600);
  Work();
  player_->OnHit();
  EXPECT_TRUE(border->IsBroken());
  EXPECT_EQ(player_->state, CSTGPlayerBase::kNormal);
  EXPECT_EQ(Sounds(16), 1);
  player_->OnHit();  // already broken: the player's own rules
  EXPECT_EQ(Sounds(16), 1);
}

}  // namespace
}  // namespace effecttest
