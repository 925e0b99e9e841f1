// How the bomb pieces draw: the sprite each submits for its state (the draw log), nothing once its
// image is gone, and one seal drawn for real over a grey field.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "stg/builtin_images.h"
#include "stg/effect/bomb_explosions.h"
#include "stg/effect/bomb_spheres.h"
#include "stg/effect/bomb_square.h"
#include "stg/effect/bomb_stars.h"
#include "tests/effect/effect_world.h"
#include "tests/effect/expect_sprite.h"

namespace effecttest {
namespace {

using platform::D3DCOLOR_ARGB;
using platform::DrawRecord;

// Sets bomb pieces to a known state without working a frame, renders them and compares the result
// with hand-computed sprites or pixels. SetUp registers each image as a plain white texture, so
// the colours that come out are the piece's own tint. RenderDraws records just the layer 3 pass,
// the layer the pieces draw on. TearDown deletes the textures after the base teardown, so manager_
// must still be usable at that point.
class BombPieceDrawingTest : public EffectWorld {
 protected:
  static constexpr const char* kImages[] = {stg::kEffectImage, stg::kBomb1AImage, stg::kBomb1B2Image,
                                            stg::kBomb2AImage};
  void SetUp() override {
    EffectWorld::SetUp();
    for (const char* name : kImages) AddPixels(name, 256, 256, std::vector<uint32_t>(256 * 256, 0xFFFFFFFF));
    Effects();
  }
  void TearDown() override {
    EffectWorld::TearDown();
    for (const char* name : kImages) manager_->DeleteTexture(name);
  }
  std::vector<DrawRecord> RenderDraws() {
    // Records of earlier renders would otherwise be counted with this one.
    device()->ClearDrawLog();
    device()->SetDrawRecording(true);
    Effects().RenderLayer(3);
    device()->SetDrawRecording(false);
    return device()->GetDrawLog();
  }
};

TEST_F(BombPieceDrawingTest, EachPieceDrawsItsStateAdditivelyAndNothingWithoutItsImage) {
  struct Case {
    const char* name;
    const char* image;
    // Makes the piece at (100, 200) and sets the state it is drawn with.
    std::function<std::unique_ptr<CSTGEffectBase>()> make;
    // The expected draw: source rectangle, position, scale, three angles and colour among its
    // values.
    Sprite sprite;
  };
  const Case cases[] = {
      {"sphere", stg::kBomb1AImage,
       [] {
         auto s = std::make_unique<CSTGBomb1A2_Sphere1>(100.0f, 200.0f, 30.0f);
         // The factor scales the colour channels and leaves alpha at 255: 200, 100, 50 at 0.5
         // become 100, 50, 25.
         s->red = 200, s->green = 100, s->blue = 50, s->colourFactor = 0.5f, s->scale = 0.7f;
         return s;
       },
       {{1, 1, 255, 255}, 100, 200, 0.5f, 0.7f, 0, 0, 0, D3DCOLOR_ARGB(255, 100, 50, 25)}},
      {"sphere explosion", stg::kEffectImage,
       [] {
         auto e = std::make_unique<CSTGBomb1A_Explosion>(100.0f, 200.0f);
         e->red = 200, e->green = 100, e->blue = 50, e->fade = 0.5f, e->scale = 3.0f;
         // Set to non-zero values on purpose: the expected sprite has all three angles at 0, so
         // this explosion is drawn unrotated, unlike the rain explosion below.
         e->angles[0] = 30.0f, e->angles[1] = 60.0f;
         return e;
       },
       {{1, 1, 63, 63}, 100, 200, 0.5f, 3.0f, 0, 0, 0, D3DCOLOR_ARGB(255, 100, 50, 25)}},
      {"rain explosion", stg::kEffectImage,
       [] {
         auto e = std::make_unique<CSTGBomb1B2_Explosion>();
         e->x = 100.0f, e->y = 200.0f;
         // Scaled channels are cut, not rounded: 255 x 0.25 = 63.75 gives 63, and 128 x 0.25 gives
         // 32.
         e->red = 255, e->green = 0, e->blue = 128, e->fade = 0.25f, e->scale = 1.5f;
         e->angles[0] = 30.0f, e->angles[1] = 60.0f;
         return e;
       },
       {{1, 1, 63, 63}, 100, 200, 0.5f, 1.5f, 30, 60, 0, D3DCOLOR_ARGB(255, 63, 0, 32)}},
      {"square", stg::kBomb1B2Image,
       [] {
         // The square is drawn 255 pixels along its direction from the point given. Starting at y
         // -55 and heading 90 degrees, which is down the screen, it lands at (100, 200).
         auto q = std::make_unique<CSTGBomb1B2_Square>(100.0f, 200.0f - 255.0f, 90.0f, 128, 128, 255);
         // Halves the tint: 128 becomes 64, and 255 becomes 127 after the cut.
         q->fade = 0.5f;
         return q;
       },
       {{1, 1, 255, 255}, 100, 200, 0.5f, 2.0f, 0, 0, 0, D3DCOLOR_ARGB(255, 64, 64, 127)}},
      {"star", stg::kBomb2AImage,
       [] {
         auto s = std::make_unique<CSTGBomb2A2_Star>(100.0f, 200.0f, 45.0f, 1.2f, 2.0f, 0xFF306030);
         // The spin is expected as the third angle, and the star's colour reaches the sprite
         // unscaled.
         s->spinAngle = 45.0f;
         return s;
       },
       {{1, 1, 97, 97}, 100, 200, 0.5f, 1.2f, 0, 0, 45, 0xFF306030}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Effects().AddEffect(c.make(), 0);
    std::vector<DrawRecord> draws = RenderDraws();
    // One sprite per piece; this also proves that the previous case left no effect behind.
    ASSERT_EQ(draws.size(), 1u);
    ExpectSprite(draws[0], *manager_->GetTexture(c.image), c.sprite, c.name);
    ExpectAdditiveLinear(draws[0], c.name);

    // Its image deleted (its bomb has ended): nothing drawn, and it still works.
    manager_->DeleteTexture(c.image);
    // The image is looked up when drawing, so a piece can outlive its texture and must then skip
    // its draw.
    EXPECT_TRUE(RenderDraws().empty());
    Effects().WorkLayer(3);
    // Working without the image must not end the piece either.
    EXPECT_EQ(Effects().GetEffectCount(), 1u);
    // Put back because both explosions share one image, so the next case may need it.
    AddPixels(c.image, 256, 256, std::vector<uint32_t>(256 * 256, 0xFFFFFFFF));
    Effects().DeleteAll();
  }
}

TEST_F(BombPieceDrawingTest, ASealAddsItsTintedColourOverTheField) {
  // A grey of 0x40 in each channel leaves room to see an addition, which a black field could not
  // tell from plain overwriting.
  device()->Clear(0, nullptr, platform::D3DCLEAR_TARGET, 0xFF404040, 1.0f);
  // 255 pixels along 0 degrees from (65, 240): the seal is drawn at (320, 240), 508 pixels wide.
  Effects().AddEffect(std::make_unique<CSTGBomb1B2_Square>(65.0f, 240.0f, 0.0f, 255, 128, 64), 0);
  // No frame is worked first, so the seal is still at its full, unfaded tint.
  Effects().RenderLayer(3);
  // Shifts 16, 8 and 0 pick red, green and blue out of the ARGB value.
  auto channel = [](uint32_t argb, int shift) { return static_cast<int>((argb >> shift) & 0xFF); };
  const uint32_t inside = Pixel(320, 240);
  EXPECT_NEAR(channel(inside, 16), 255, 2) << std::hex << inside;  // 0x40 + 255, saturated
  // 64 + 128 = 192: neither channel checked here and below reaches the limit, so they show the
  // exact sum, where red only shows the clamp.
  EXPECT_NEAR(channel(inside, 8), 0x40 + 128, 2) << std::hex << inside;
  EXPECT_NEAR(channel(inside, 0), 0x40 + 64, 2) << std::hex << inside;
  // The seal's left edge is at x 66, so this pixel must keep the cleared grey.
  const uint32_t outside = Pixel(30, 240);  // left of 320 - 254
  for (int shift : {0, 8, 16}) EXPECT_NEAR(channel(outside, shift), 0x40, 1) << std::hex << outside;
}

}  // namespace
}  // namespace effecttest
