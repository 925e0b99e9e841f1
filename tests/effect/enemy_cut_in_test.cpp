// The boss's cut-ins and the spell captions: their slides, fades and lifetimes, the caption each
// cut-in shows, the bonus line following the boss, the textures they own, and the bands' scrolling
// through the image's wrap-around drawn for real.
#include "stg/effect/enemy_cut_in.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "stg/builtin_images.h"
#include "stg/effect/enemy_caption.h"
#include "stg/enemy/enemy_manager.h"
#include "tests/effect/stage_effects_world.h"

namespace effecttest {
namespace {

// The same file that SetUp writes as img/Boss.png; the loader has to accept backslashes.
constexpr const char* kPicture = "img\\Boss.png";
constexpr int32_t kCutInId = CSTGTaskEffect::kEnemyCutInId;
constexpr int32_t kCaptionId = CSTGTaskEffect::kEnemyCaptionId;

class EnemyCutInTest : public StageEffectsWorld {
 protected:
  void SetUp() override {
    StageEffectsWorld::SetUp();
    WriteImage("img/Boss.png", 256, 128, 0xFFFFFFFF);
    WriteImage("img/PowerOfAurelith.png", 512, 64, 0xFFFFFFFF);
  }
  // Effects go first, so no caption is left to look up the boss when the enemies are destroyed.
  // Both must be gone before the base takes down the rest.
  void TearDown() override {
    Effects().DeleteAll();
    enemies_.reset();
    StageEffectsWorld::TearDown();
  }
  template <class CutIn>
  CutIn* AddCutIn(const std::string& text = "Sign", const std::string& picture = kPicture) {
    // The old cut-in must go before the new one is built. Otherwise its picture would still hold
    // the plain texture name and the new one would be given a numbered name.
    Effects().DeleteById(kCutInId);
    auto cutIn = std::make_unique<CutIn>(text, picture, 0, 0, 128, 96);
    CutIn* raw = cutIn.get();
    Effects().AddEffect(std::move(cutIn), kCutInId);
    return raw;
  }
  CSTGEnemyCaption01* AddCaption(const std::string& text) {
    Effects().DeleteById(kCaptionId);
    auto caption = std::make_unique<CSTGEnemyCaption01>(text);
    CSTGEnemyCaption01* raw = caption.get();
    Effects().AddEffect(std::move(caption), kCaptionId);
    return raw;
  }
  // Finds the first effect with the caption id. The result is null when there is none or when it
  // is not a caption.
  CSTGEnemyCaptionBase* Caption() { return dynamic_cast<CSTGEnemyCaptionBase*>(Effects().FindById(kCaptionId)); }
  CSTGEnemyBase* AddBoss() {
    // The enemy task is made only when a test wants a boss, so the other tests run without one.
    if (!enemies_) enemies_ = std::make_unique<CSTGTaskEnemy>();
    auto boss = std::make_unique<CSTGEnemyBase>();
    CSTGEnemyBase* raw = boss.get();
    EXPECT_EQ(enemies_->AddBoss(std::move(boss)), 1);
    return raw;
  }

  std::unique_ptr<CSTGTaskEnemy> enemies_;
};

// The picture and bands after k works, per style.
struct CutInState {
  // Alpha runs from 0 to 255, and scale 1 is the picture's own size.
  float x, y, alpha, scale;
};

// Steps one cut-in through its life and compares it with a formula at chosen works. The frames
// must be ascending and below the lifetime, because works only go forward. Working and finding
// come in as callbacks since the fixture's own functions are protected and out of reach here.
void ExpectCutInLife(EnemyCutInTest* test, CSTGEnemyCutInBase* cutIn, int32_t lifetime,
                     const std::function<CutInState(int32_t k)>& expected, const std::vector<int32_t>& frames,
                     const std::function<void()>& work, const std::function<CSTGEffectBase*()>& find) {
  int32_t worked = 0;
  for (int32_t k : frames) {
    while (worked < k) {
      work();
      ++worked;
    }
    const std::string where = "after " + std::to_string(k) + " works";
    // Fatal, because cutIn would dangle in the reads below if the effect had already gone.
    ASSERT_EQ(find(), cutIn) << where;
    const CutInState s = expected(k);
    EXPECT_FLOAT_EQ(cutIn->pictureX, s.x) << where;
    EXPECT_FLOAT_EQ(cutIn->pictureY, s.y) << where;
    EXPECT_NEAR(cutIn->pictureAlpha, s.alpha, 1e-3f) << where;
    EXPECT_NEAR(cutIn->pictureScale, s.scale, 1e-4f) << where;
    // Per work, band 1 rises and band 2 moves left by half a pixel, while their source columns
    // shift by two in opposite directions. After 10 works band 1 is at y 379 with columns -19 to
    // 364; negative columns are meant to wrap.
    EXPECT_FLOAT_EQ(cutIn->band1Y, 384.0f - 0.5f * k) << where;
    EXPECT_FLOAT_EQ(cutIn->band2X, 336.0f - 0.5f * k) << where;
    EXPECT_EQ(cutIn->band1Source[0], 1 - 2 * k) << where;
    EXPECT_EQ(cutIn->band1Source[2], 384 - 2 * k) << where;
    EXPECT_EQ(cutIn->band2Source[0], 1 + 2 * k) << where;
    EXPECT_EQ(cutIn->band2Source[2], 448 + 2 * k) << where;
  }
  // Goes to the last work that the cut-in survives, so that the next one must remove it.
  while (worked < lifetime - 1) {
    work();
    ++worked;
  }
  ASSERT_EQ(find(), cutIn);
  work();
  EXPECT_EQ(find(), nullptr) << "gone at work " << lifetime;
  (void)test;
}

TEST_F(EnemyCutInTest, FirstStyleSlidesInThenGrowsAsItFadesFor130Frames) {
  auto* cutIn = AddCutIn<CSTGEnemyCutIn01>();
  // Rectangle 128 x 96: x from R - 64 + 120, drawn at B - 48 - 32.
  auto expected = [](int32_t k) {
    // The fade begins with work 82 and takes 48 steps: 48 * 5.3125 = 255, so alpha reaches 0 at
    // work 129, the last before the end, with the scale at 3.4.
    const int32_t fading = std::clamp(k - 81, 0, 48);
    // The slide covers 126 pixels in 21 works, from x 472 to 346, and then stops.
    return CutInState{472.0f - 6.0f * std::min(k, 21), 384.0f, 255.0f - 5.3125f * fading, 1.0f + 0.05f * fading};
  };
  ExpectCutInLife(
      this, cutIn, 130, expected, {0, 1, 20, 21, 22, 81, 82, 100, 129}, [&] { WorkFrame(); },
      [&] { return Effects().FindById(kCutInId); });
}

TEST_F(EnemyCutInTest, SecondStyleFadesInSinksAndFadesOutFor182Frames) {
  auto* cutIn = AddCutIn<CSTGEnemyCutIn02>();
  auto expected = [](int32_t k) {
    // Sixty steps of 4.25 reach 255. The sixty-first would give 259.25 and is cut off by the outer
    // minimum.
    const float in = std::min(255.0f, 4.25f * std::min(k, 61));
    // The picture sinks one pixel per work throughout. Fading out starts with work 122 and reaches
    // 0 at work 181.
    return CutInState{352.0f, -16.0f + k, in - 4.25f * std::clamp(k - 121, 0, 60), 1.0f};
  };
  ExpectCutInLife(
      this, cutIn, 182, expected, {0, 1, 59, 60, 61, 121, 122, 150, 181}, [&] { WorkFrame(); },
      [&] { return Effects().FindById(kCutInId); });
}

TEST_F(EnemyCutInTest, PictureAndBandsAreDrawnFromTheirRectangles) {
  auto* cutIn = AddCutIn<CSTGEnemyCutIn01>();
  for (int32_t k = 0; k < 10; ++k) WorkFrame();
  // The cut-in made its caption in the first work; without it, only the picture and the two bands
  // are left to draw.
  Effects().DeleteById(kCaptionId);
  CTexture* picture = manager_->GetTexture(CSTGEnemyCutInBase::kPictureName);
  CTexture* bands = manager_->GetTexture(stg::kEnemyCutInBandImage);
  ASSERT_NE(picture, nullptr);
  ASSERT_NE(bands, nullptr);
  const std::vector<DrawRecord> draws = Draw();
  ASSERT_EQ(draws.size(), 3u);
  effecttest::ExpectSprite(draws[0], *picture,
                           Sprite{{0, 0, 128, 96}, cutIn->pictureX, 384.0f, 0.5f, 1.0f, 0, 0, 0, 0xFFFFFFFF});
  EXPECT_EQ(draws[0].srcBlend, platform::D3DBLEND_SRCALPHA);
  // Alpha 63 is about a quarter of full, with white in the colour channels.
  const uint32_t bandColour = 63u << 24 | 0xFFFFFF;
  platform::ScreenVertex want[2][4];
  // Ten works after the start: columns 1 - 20 and 384 - 20, y 384 - 5. The quad is 384 by 64
  // before its scale of 1.2.
  quad::Build(want[0], *bands, -19, 1, 364, 64, -192, -32, 192, 32, 224.0f, 379.0f, 1.0f, 1.2f, 1.2f, 0, 0, 0,
              bandColour, 0xFFFFFF);
  // The second band has columns 1 + 20 and 448 + 20 and x 336 - 5, and a quarter turn stands it
  // upright.
  quad::Build(want[1], *bands, 21, 1, 468, 64, -224, -32, 224, 32, 331.0f, 240.0f, 1.0f, 1.2f, 1.2f, 0, 0, 90.0f,
              bandColour, 0xFFFFFF);
  for (int b = 0; b < 2; ++b) {
    // The drawn vertices are already snapped, so the expected ones need the same step before they
    // can be compared.
    quad::SnapToPixelCentres(want[b]);
    const std::vector<platform::ScreenVertex> got = draws[1 + b].ScreenVertices();
    ASSERT_EQ(got.size(), 4u);
    for (int i = 0; i < 4; ++i) {
      EXPECT_FLOAT_EQ(got[i].x, want[b][i].x) << "band " << b + 1 << " corner " << i;
      EXPECT_FLOAT_EQ(got[i].y, want[b][i].y) << "band " << b + 1 << " corner " << i;
      EXPECT_FLOAT_EQ(got[i].u, want[b][i].u) << "band " << b + 1 << " corner " << i;
      EXPECT_EQ(got[i].diffuse, bandColour) << "band " << b + 1;
    }
  }
}

TEST_F(EnemyCutInTest, WithoutItsPictureNothingIsDrawnAndItStillEnds) {
  // One path names no file and the other climbs out of the program directory; neither may load a
  // picture.
  for (const char* path : {"img\\Missing.png", "..\\img\\Boss.png"}) {
    AddCutIn<CSTGEnemyCutIn01>("Sign", path);
    EXPECT_EQ(manager_->IsTextureLoaded(CSTGEnemyCutInBase::kPictureName), 0) << path;
    int32_t works = 0;
    while (Effects().FindById(kCutInId) != nullptr && works < 200) {
      WorkFrame();
      ++works;
      // The caption does not depend on the picture and would be drawn, so it is removed each time.
      // The bands have their image but must stay away along with the picture.
      Effects().DeleteById(kCaptionId);
      EXPECT_TRUE(Draw().empty()) << path;
    }
    EXPECT_EQ(works, 130) << path;
  }
}

TEST_F(EnemyCutInTest, EachCutInShowsItsCaptionInItsFirstFrameAndReplacesTheLastOne) {
  AddCutIn<CSTGEnemyCutIn01>("First");
  // Building a cut-in makes no caption yet; the first work does.
  EXPECT_EQ(Caption(), nullptr);
  WorkFrame();
  auto* first = dynamic_cast<CSTGEnemyCaption02*>(Caption());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->frameCounter, 1);  // made and worked in the cut-in's walk
  for (int32_t k = 1; k < 50; ++k) WorkFrame();
  AddCutIn<CSTGEnemyCutIn02>("Second");  // the first cut-in and its caption go
  EXPECT_EQ(Caption(), nullptr);
  WorkFrame();
  auto* second = dynamic_cast<CSTGEnemyCaption02*>(Caption());
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->frameCounter, 1);
  // The first cut-in's effects are both gone, and the new cut-in comes before its caption in the
  // task's order.
  EXPECT_EQ(LiveIds(), (std::vector<int32_t>{kCutInId, kCaptionId}));
}

// The two captions start at different heights but must come to rest in the same place.
TEST_F(EnemyCutInTest, CaptionsSlideInToTheTopRightOfTheField) {
  struct Case {
    const char* name;
    std::function<CSTGEnemyCaptionBase*()> make;
    int32_t settled;  // works after which everything is in place
    float barStartY, textStartY;
  };
  const Case cases[] = {
      {"caption 01", [&] { return AddCaption("Spell Name"); }, 60, 50, 40},
      {"caption 02",
       [&] {
         auto caption = std::make_unique<CSTGEnemyCaption02>("Spell Name");
         CSTGEnemyCaption02* raw = caption.get();
         Effects().AddEffect(std::move(caption), kCaptionId);
         return raw;
       },
       120, 322, 312},
  };
  for (const Case& c : cases) {
    CSTGEnemyCaptionBase* caption = c.make();
    EXPECT_EQ(caption->barX, 480.0f) << c.name;
    EXPECT_EQ(caption->barY, c.barStartY) << c.name;
    EXPECT_EQ(caption->textY, c.textStartY) << c.name;
    CTexture* text = manager_->GetTexture(CSTGEnemyCaptionBase::kTextName);
    ASSERT_NE(text, nullptr);
    // The resting place depends on the text's width: the text ends at x 400, and the bar reaches
    // from 32 pixels left of tw to the edge at 416.
    const int32_t tw = text->GetImageWidth();
    for (int32_t k = 0; k < c.settled; ++k) WorkFrame();
    const std::vector<DrawRecord> draws = Draw();
    ASSERT_EQ(draws.size(), 2u) << c.name;  // no boss: no bonus line
    ExpectRect(draws[0], 416 - tw - 32, 50, 416, 54, 0xFFFFFFFF, std::string(c.name) + " bar");
    EXPECT_EQ(TextureOf(draws[0]), stg::kSystemImage);
    ExpectRect(draws[1], 400 - tw, 40, 400, 52, 0xFFFFFFFF, std::string(c.name) + " text");
    EXPECT_EQ(draws[1].magFilter, platform::D3DTEXF_NONE);
    // The second case adds its caption without deleting an earlier one, so a leftover here would
    // double the draws and keep the plain text name.
    Effects().DeleteById(kCaptionId);
  }
}

TEST_F(EnemyCutInTest, CaptionTwoTextSlidesInAndRises) {
  auto caption = std::make_unique<CSTGEnemyCaption02>("Spell");
  CSTGEnemyCaption02* c = caption.get();
  Effects().AddEffect(std::move(caption), kCaptionId);
  struct Row {
    int32_t works;
    float barX, barY, barAlpha, textX, textY, textAlpha;
  };
  // The bar moves 2 pixels per work and stops after 32. The text waits for work 17, then moves 4
  // per work and stops after 20. Both gain 7 alpha per work up to 255. From work 82 both rise 8
  // per work, 34 times: 322 - 272 = 50 for the bar and 312 - 272 = 40 for the text.
  const Row rows[] = {
      {1, 478, 322, 7, 480, 312, 0},      {16, 448, 322, 112, 480, 312, 0},   {17, 446, 322, 119, 476, 312, 7},
      {36, 416, 322, 252, 400, 312, 140}, {81, 416, 322, 255, 400, 312, 255}, {82, 416, 314, 255, 400, 304, 255},
      {114, 416, 58, 255, 400, 48, 255},  {115, 416, 50, 255, 400, 40, 255},  {116, 416, 50, 255, 400, 40, 255},
  };
  int32_t worked = 0;
  for (const Row& r : rows) {
    while (worked < r.works) {
      WorkFrame();
      ++worked;
    }
    const std::string where = "after " + std::to_string(r.works);
    EXPECT_EQ(c->barX, r.barX) << where;
    EXPECT_EQ(c->barY, r.barY) << where;
    EXPECT_EQ(c->barAlpha, r.barAlpha) << where;
    EXPECT_EQ(c->textX, r.textX) << where;
    EXPECT_EQ(c->textY, r.textY) << where;
    EXPECT_EQ(c->textAlpha, r.textAlpha) << where;
  }
}

TEST_F(EnemyCutInTest, BonusLineFollowsTheBossFromFrameToFrame) {
  CSTGEnemyCaption01* caption = AddCaption("Spell");
  // The bar may still be sliding at this point, so its position is read below and not assumed. No
  // work runs after that, so it holds for all the draws.
  for (int32_t k = 0; k < 40; ++k) WorkFrame();
  EXPECT_EQ(Draw().size(), 2u);
  CSTGEnemyBase* boss = AddBoss();
  const float barX = caption->barX;
  for (int32_t bonus : {1000, 123456, 7}) {
    // Only the score changes between draws, so the line must be made from the boss's current value
    // each time.
    boss->score = bonus;
    const std::vector<DrawRecord> draws = Draw();
    ASSERT_EQ(draws.size(), 3u) << bonus;
    const std::string line = "Bonus " + std::to_string(bonus);
    const std::vector<platform::ScreenVertex> v = draws[2].ScreenVertices();
    ASSERT_EQ(v.size(), 4u);
    // The line starts 5 pixels further left per character: "Bonus 7" has 7, which gives barX - 16
    // - 35, and the last half pixel is the snap to pixel centres.
    EXPECT_FLOAT_EQ(v[0].x, barX - 16 - 5 * float(line.size()) - 0.5f) << line;
    EXPECT_FLOAT_EQ(v[0].y, 50 - 0.5f) << line;
  }
  // With the boss gone the line vanishes at the next draw, while the bar and text stay.
  enemies_->DeleteAllEnemy();
  EXPECT_EQ(Draw().size(), 2u);
}

TEST_F(EnemyCutInTest, EveryTextAndPictureTextureStaysWithWhoMadeIt) {
  // A script's own band image and a script texture under the picture's fixed name.
  ASSERT_EQ(manager_->LoadTexture(stg::kEnemyCutInBandImage, 0xFF000000, kFormatA8R8G8B8), 1);
  CTexture* scriptsBands = manager_->GetTexture(stg::kEnemyCutInBandImage);
  // Takes the picture's plain name, so the cut-in has to load its own picture as #2.
  CTexture* scriptsPicture = AddPixels(CSTGEnemyCutInBase::kPictureName, 2, 2, std::vector<uint32_t>(4, 0xFF00FF00));
  auto* cutIn = AddCutIn<CSTGEnemyCutIn01>("From the cut-in");
  EXPECT_EQ(cutIn->GetPictureTextureName(), "EnemyCutIn#2");
  WorkFrame();  // its caption 02
  // A caption of the caption builtin beside it (the builtin deletes the first caption; here both stay).
  auto caption = std::make_unique<CSTGEnemyCaption01>("From SetText");
  CSTGEnemyCaption01* second = caption.get();
  Effects().AddEffect(std::move(caption), kCaptionId);
  auto* first = Caption();
  ASSERT_NE(first, second);
  EXPECT_EQ(first->GetTextTextureName(), "EnemyCaption");
  EXPECT_EQ(second->GetTextTextureName(), "EnemyCaption#2");
  const std::vector<DrawRecord> draws = Draw();
  // Each caption draws its bar before its text, so the texts are entries 4 and 6.
  ASSERT_EQ(draws.size(), 7u);  // picture, two bands, two bars and texts
  EXPECT_EQ(TextureOf(draws[0]), "EnemyCutIn#2");
  EXPECT_EQ(draws[1].texture, scriptsBands->GetDeviceTexture());
  EXPECT_EQ(TextureOf(draws[4]), "EnemyCaption");
  EXPECT_EQ(TextureOf(draws[6]), "EnemyCaption#2");
  Effects().DeleteAll();
  for (const char* gone : {"EnemyCutIn#2", "EnemyCaption", "EnemyCaption#2"})
    EXPECT_EQ(manager_->IsTextureLoaded(gone), 0) << gone;
  // The same pointers as before: the script's textures were neither deleted nor loaded anew.
  EXPECT_EQ(manager_->GetTexture(stg::kEnemyCutInBandImage), scriptsBands);
  EXPECT_EQ(manager_->GetTexture(CSTGEnemyCutInBase::kPictureName), scriptsPicture);

  // Loaded by a cut-in itself: gone with it.
  manager_->DeleteTexture(stg::kEnemyCutInBandImage);
  // With no band image loaded, this cut-in loads it itself and so has to remove it at its end.
  AddCutIn<CSTGEnemyCutIn02>();
  EXPECT_EQ(manager_->IsTextureLoaded(stg::kEnemyCutInBandImage), 1);
  Effects().DeleteAll();
  EXPECT_EQ(manager_->IsTextureLoaded(stg::kEnemyCutInBandImage), 0);
}

// Drawn for real: eight 64-column stripes in the band image, an invisible (colour-keyed) picture.
class EnemyCutInPixelTest : public EnemyCutInTest {
 protected:
  // Red rises and green falls by 32 per stripe, for i from 0 to 7. At alpha 63 neighbours still
  // differ by about 8 levels, well beyond the tolerance of 2.
  static uint32_t Stripe(int32_t i) {
    return 0xFF000000u | uint32_t(32 * i) << 16 | uint32_t(255 - 32 * i) << 8 | 0x80;
  }
  void SetUp() override {
    // The base writes a plain white band image, so the stripes have to be written after it and
    // before a cut-in loads the file.
    EnemyCutInTest::SetUp();
    std::vector<uint32_t> strip(512 * 64);
    for (int32_t y = 0; y < 64; ++y)
      for (int32_t x = 0; x < 512; ++x) strip[y * 512 + x] = Stripe(x / 64);
    dir_->dir().Write("img/PowerOfAurelith.png", sorvane_test::MakeTga(512, 64, strip));
    // The picture must exist, because a cut-in without one draws no bands either.
    WriteImage("img/Boss.png", 128, 96, 0xFF000000);
  }
  // The stripe's colour drawn at a quarter of full alpha over black.
  static void ExpectStripeAt(int x, int y, int32_t stripe) {
    const uint32_t got = Pixel(x, y), want = Stripe(stripe);
    for (int shift : {16, 8, 0}) {
      // Blending over black leaves colour * 63 / 255, rounded: the red of stripe 7 is 224, which
      // comes out as 55.
      const int32_t g = (got >> shift) & 0xFF, w = int32_t(((want >> shift) & 0xFF) * 63 / 255.0 + 0.5);
      EXPECT_NEAR(g, w, 2) << "at (" << x << ", " << y << ") channel " << shift << " want stripe " << stripe;
    }
  }
};

// Samples each band where the other does not reach, so a pixel holds the colour of a single
// stripe.
TEST_F(EnemyCutInPixelTest, BandsScrollThroughTheImagesWrapAround) {
  AddCutIn<CSTGEnemyCutIn01>();
  for (int32_t k = 0; k < 40; ++k) WorkFrame();
  Effects().DeleteById(kCaptionId);
  device()->Clear(0, nullptr, platform::D3DCLEAR_TARGET, 0xFF000000, 1.0f);
  RenderFrame();
  // Band 1 after 40 frames: source columns -79..304 over 460.8 pixels centred at x 224. Screen
  // column 20 shows source column -57, which wraps to 455 (stripe 7); clamping would give stripe 0.
  ExpectStripeAt(20, 364, 7);
  // The band's centre shows column -79 + 191.5 = 112.5, which is stripe 1. Adding the image width
  // of 512 keeps the value positive before the truncation and leaves the stripe unchanged modulo
  // 8.
  ExpectStripeAt(224, 364, int32_t((-79 + 383 * 0.5 + 512) / 64) % 8);

  for (int32_t k = 40; k < 60; ++k) WorkFrame();
  // The bands are translucent, so the earlier frame has to be wiped or it would show through.
  device()->Clear(0, nullptr, platform::D3DCLEAR_TARGET, 0xFF000000, 1.0f);
  RenderFrame();
  // Band 2 after 60 frames: source columns 121..568 from the top (y -28.8) to the bottom (508.8) at
  // x 306. Row 460 shows source column 527, which wraps to 15 (stripe 0); clamping would give 7.
  ExpectStripeAt(306, 460, 0);
}

}  // namespace
}  // namespace effecttest
