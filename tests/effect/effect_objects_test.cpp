// The simple effects: per-frame state as drawn (the draw log), their lifetimes, the random numbers
// they take from the play's generator, the bonus display's textures, and one explosion drawn for real.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/mersenne_twister.h"
#include "framework/graphics/text_renderer.h"
#include "framework/graphics/texture.h"
#include "platform/gl/d3dx_math.h"
#include "stg/builtin_images.h"
#include "stg/effect/explosions.h"
#include "stg/effect/sparks.h"
#include "stg/effect/spell_bonus_display.h"
#include "tests/effect/effect_world.h"
#include "tests/effect/expect_sprite.h"

namespace effecttest {
namespace {

using platform::D3DCOLOR_ARGB;
using platform::DrawRecord;
using platform::ScreenVertex;

// Each effect here works and draws on layer 3 from one all-white 64 by 64 sheet, so the colour of
// a drawn sprite is the effect's own vertex colour.
class EffectObjectsTest : public EffectWorld {
 protected:
  void SetUp() override {
    EffectWorld::SetUp();
    sheet_ = AddPixels(stg::kEffectImage, 64, 64, std::vector<uint32_t>(64 * 64, 0xFFFFFFFF));
    Effects();
  }
  // The base goes first because it destroys the effects, so none outlives the sheet. It leaves
  // manager_ standing, which is why the sheet can still be deleted afterwards.
  void TearDown() override {
    EffectWorld::TearDown();
    manager_->DeleteTexture(stg::kEffectImage);
  }

  // Works layer 3 once; when the effect is still there, draws layer 3 and returns the draws.
  bool Frame(std::vector<DrawRecord>* draws) {
    Effects().WorkLayer(3);
    // An effect that ended during the work pass is already gone, so nothing is drawn and *draws
    // keeps its old content.
    if (Effects().GetEffectCount() == 0) return false;
    // Clearing first and recording only around the render pass keeps earlier draws out of the
    // result.
    device()->ClearDrawLog();
    device()->SetDrawRecording(true);
    Effects().RenderLayer(3);
    device()->SetDrawRecording(false);
    *draws = device()->GetDrawLog();
    return true;
  }
  // Runs the effect to its end: the frames it was worked, each drawn frame's draws.
  int32_t RunToEnd(std::vector<std::vector<DrawRecord>>* drawn) {
    // The ending frame is counted but not drawn, so a finished effect leaves frames - 1 entries in
    // drawn. The cap of 1000 turns an effect that never ends into a failed count instead of a
    // hang.
    int32_t frames = 0;
    std::vector<DrawRecord> draws;
    while (frames < 1000) {
      ++frames;
      if (!Frame(&draws)) break;
      drawn->push_back(draws);
    }
    return frames;
  }

  CTexture* sheet_ = nullptr;
};

// Left, top, right and bottom of the streak that grazes and hit effects share, 13 pixels wide and
// 21 high.
constexpr int32_t kStreak[4] = {1, 64, 14, 85};

// Opaque grey: these sprites are blended additively, so a fade shows as a darker colour while
// alpha stays at 255.
uint32_t Grey(int32_t v) { return D3DCOLOR_ARGB(255, v, v, v); }

// Per-frame expectations of one kind of effect, built from its construction-time random numbers.
struct Row {
  const char* name;
  int32_t frames;  // frames worked, the last one ending it
  // Makes the effect at (100, 200) and tells how many numbers it drew.
  std::function<std::unique_ptr<CSTGEffectBase>()> make;
  // This must match what the constructor takes. One number too many or too few shifts the sequence
  // for each later row.
  int32_t randomDraws;
  // The sprites of drawn frame k (0-based), given the effect's random numbers in drawing order.
  std::function<std::vector<Sprite>(int32_t k, const std::vector<double>& r)> sprites;
};

// Two generators with the same seed run side by side: the effects take from the play's, the test
// from its own reference. Every row is run to its end before the next is made, so one effect is
// alive at a time and the order of the rows fixes which numbers each one gets.
TEST_F(EffectObjectsTest, EachEffectGrowsFadesMovesAndEndsAsDrawn) {
  const float x0 = 100.0f, y0 = 200.0f;
  // Each scale and fade is the running f32 sum of the steps, as the effects keep them.
  auto sum = [](float start, float step, int32_t n) {
    // Adding step by step repeats the effect's rounding; start + n * step could differ in the last
    // bits.
    float v = start;
    for (int32_t i = 0; i < n; ++i) v += step;
    return v;
  };
  auto faded = [](float start, float step, int32_t n) {
    float v = start;
    // The clamp applies at each step, so a step of 300 from 255 gives 0 on the first frame and
    // stays there.
    for (int32_t i = 0; i < n; ++i) v = std::max(v - step, 0.0f);
    return v;
  };
  // Rebuilds a spark from its two random numbers, the direction in degrees and then the speed in
  // pixels per frame.
  auto spark = [&](float shrink, const std::vector<double>& r, int32_t k) {
    const float dir = static_cast<float>(r[0]);
    const float speed = static_cast<float>(r[1]);
    float x = x0, y = y0;
    // The bound includes k because an effect is worked before its first draw. With direction 0 and
    // speed 5, drawn frame 0 is already at x 105.
    for (int32_t i = 0; i <= k; ++i) {
      x += std::cos(dir * platform::kDegreeToRadian) * speed;
      y += std::sin(dir * platform::kDegreeToRadian) * speed;
    }
    // The extra 90 degrees lays the streak's long side along its path. Its scale starts at 0.5 and
    // has lost k + 1 steps by drawn frame k.
    return Sprite{{kStreak[0], kStreak[1], kStreak[2], kStreak[3]}, x, y, 0.5f, sum(0.5f, -shrink, k + 1), 0.0f, 0.0f,
                  dir + 90.0f, 0x7F7F7F7F};
  };
  // The order matters twice: rangesOf is indexed in parallel with this table, and the random
  // sequence runs on from row to row.
  const Row rows[] = {
      {"explosion001", 18, [&] { return std::make_unique<CSTGExplosion001>(x0, y0); }, 3,
       [&](int32_t k, const std::vector<double>& r) {
         const float s = sum(0.0f, 0.2f, k + 1);
         // The conversion truncates: the first frame is 0.9375 * 255 = 239.06, drawn as 239.
         // Sixteen steps of 0.0625 use up the fade, so the last two of the 17 drawn frames are
         // black.
         const uint32_t c = Grey(static_cast<int32_t>(faded(1.0f, 0.0625f, k + 1) * 255.0f));
         // Three random angles turn the first ring, and the second ring is the same one turned 90
         // degrees further on all three axes.
         const float a[3] = {float(r[0]), float(r[1]), float(r[2])};
         return std::vector<Sprite>{{{1, 1, 63, 63}, x0, y0, 0.5f, s, a[0], a[1], a[2], c},
                                    {{1, 1, 63, 63}, x0, y0, 0.5f, s, a[0] + 90, a[1] + 90, a[2] + 90, c}};
       }},
      {"explosion003 (4.25, 0.3, 60)", 61, [&] { return std::make_unique<CSTGExplosion003>(x0, y0, 4.25f, 0.3f, 60); },
       0,
       [&](int32_t k, const std::vector<double>&) {
         // 60 steps of 4.25 make exactly 255, so the sixtieth and last drawn frame is black; the
         // first is 250.75, drawn as 250.
         const uint32_t c = Grey(static_cast<int32_t>(faded(255.0f, 4.25f, k + 1)));
         return std::vector<Sprite>{{{1, 1, 63, 63}, x0, y0, 0.5f, sum(0.0f, 0.3f, k + 1), 0, 0, 0, c}};
       }},
      {"explosion003 fade step above 255", 31,
       [&] { return std::make_unique<CSTGExplosion003>(x0, y0, 300.0f, 0.6f, 30); }, 0,
       [&](int32_t k, const std::vector<double>&) {
         // A step above 255 clamps to zero at once, yet the ring goes on growing and being drawn,
         // in black, for its 30 frames.
         return std::vector<Sprite>{{{1, 1, 63, 63}, x0, y0, 0.5f, sum(0.0f, 0.6f, k + 1), 0, 0, 0, Grey(0)}};
       }},
      {"explosion004 (8.0, 0.3, 30)", 31, [&] { return std::make_unique<CSTGExplosion004>(x0, y0, 8.0f, 0.3f, 30); },
       3,
       [&](int32_t k, const std::vector<double>& r) {
         // Thirty steps of 8 take off only 240, so the last drawn frame still has grey 15: the
         // frame count ends this effect, not its fade.
         const float f = faded(255.0f, 8.0f, k + 1);
         const int32_t v = static_cast<int32_t>(255.0f * f / 255.0f);
         return std::vector<Sprite>{{{1, 1, 63, 63}, x0, y0, 0.5f, sum(0.0f, 0.3f, k + 1), float(r[0]), float(r[1]),
                                     float(r[2]), Grey(v)}};
       }},
      {"grazes", 22, [&] { return std::make_unique<CSTGGrazes>(x0, y0); }, 2,
       [&](int32_t k, const std::vector<double>& r) { return std::vector<Sprite>{spark(0.025f, r, k)}; }},
      {"hit effect", 12, [&] { return std::make_unique<CSTGHitEffect>(x0, y0); }, 2,
       [&](int32_t k, const std::vector<double>& r) { return std::vector<Sprite>{spark(0.05f, r, k)}; }},
  };
  // The numbers each draws, in order, and their ranges.
  const std::vector<std::pair<double, double>> ranges001 = {{0, 360}, {0, 360}, {0, 360}};
  const std::vector<std::pair<double, double>> grazeRanges = {{0, 360}, {3, 11}};
  const std::vector<std::pair<double, double>> hitRanges = {{0, 360}, {8, 11}};
  // One entry per row, in the same order. The null entries belong to rows with no random draws,
  // whose loop below never reads them.
  const std::vector<std::pair<double, double>>* rangesOf[] = {&ranges001, nullptr, nullptr, &ranges001, &grazeRanges,
                                                             &hitRanges};

  // Seeded like the play's generator in EffectWorld::SetUp, so it yields the same numbers as long
  // as both are asked for the same ranges in the same order.
  CMersenneTwister reference(kSeed);
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Row& row = rows[i];
    std::vector<double> r;
    for (int32_t n = 0; n < row.randomDraws; ++n) r.push_back(reference.GetReal((*rangesOf[i])[n].first,
                                                                                  (*rangesOf[i])[n].second));
    // The constructor takes its random numbers here, in row.make(), and not when the table was
    // built.
    Effects().AddEffect(row.make(), 0);
    std::vector<std::vector<DrawRecord>> drawn;
    EXPECT_EQ(RunToEnd(&drawn), row.frames) << row.name;
    ASSERT_EQ(drawn.size(), static_cast<size_t>(row.frames - 1)) << row.name;
    for (size_t k = 0; k < drawn.size(); ++k) {
      const std::vector<Sprite> want = row.sprites(static_cast<int32_t>(k), r);
      const std::string where = std::string(row.name) + " frame " + std::to_string(k);
      // Fatal on purpose, since the loop below indexes drawn[k] by the expected count.
      ASSERT_EQ(drawn[k].size(), want.size()) << where;
      for (size_t j = 0; j < want.size(); ++j) {
        ExpectSprite(drawn[k][j], *sheet_, want[j], where);
        ExpectAdditiveLinear(drawn[k][j], where);
      }
    }
  }
  // Nothing drew a number beyond those: the generators are still in step.
  EXPECT_EQ(dir_->app().GetRandReal(0, 1), reference.GetReal(0, 1));
}

// A hit effect shrinks by 0.05 from 0.5, so the tenth draw is at about zero and the eleventh is
// past it.
TEST_F(EffectObjectsTest, SparksEndShrunkPastZeroDrawnMirrored) {
  Effects().AddEffect(std::make_unique<CSTGHitEffect>(50.0f, 50.0f), 0);
  std::vector<std::vector<DrawRecord>> drawn;
  RunToEnd(&drawn);
  ASSERT_EQ(drawn.size(), 11u);
  // The last draw is at scale -0.05: the streak's corners swapped over its centre.
  std::vector<ScreenVertex> first = drawn.front()[0].ScreenVertices();
  std::vector<ScreenVertex> last = drawn.back()[0].ScreenVertices();
  ASSERT_EQ(first.size(), 4u);
  ASSERT_EQ(last.size(), 4u);
  const float firstSpan = first[3].y - first[0].y;
  const float lastSpan = last[3].y - last[0].y;
  // The rotation is the same in both frames, so only the sign of the scale can reverse the
  // vertical order of corners 0 and 3.
  EXPECT_NE(firstSpan > 0, lastSpan > 0);
}

// The sheet is removed after the effects are made, which shows that they look it up by name at
// each draw and do not hold on to it from construction.
TEST_F(EffectObjectsTest, EffectsDrawNothingWithoutTheirSheet) {
  Effects().AddEffect(std::make_unique<CSTGExplosion001>(10.0f, 10.0f), 0);
  Effects().AddEffect(std::make_unique<CSTGGrazes>(10.0f, 10.0f), 0);
  manager_->DeleteTexture(stg::kEffectImage);
  std::vector<DrawRecord> draws;
  // True means that the effects live on while they have nothing to draw with.
  ASSERT_TRUE(Frame(&draws));
  EXPECT_TRUE(draws.empty());
  // Loaded again (by a script, say): drawn again.
  sheet_ = AddPixels(stg::kEffectImage, 64, 64, std::vector<uint32_t>(64 * 64, 0xFFFFFFFF));
  ASSERT_TRUE(Frame(&draws));
  // Two rings from the explosion and one streak from the graze.
  EXPECT_EQ(draws.size(), 3u);
}

// Draws into the real target and reads pixels back, so the blending itself is checked and not just
// the recorded state.
TEST_F(EffectObjectsTest, AnExplosionAddsItsGreyToTheField) {
  device()->Clear(0, nullptr, platform::D3DCLEAR_TARGET, 0xFF404040, 1.0f);
  // After one frame: fade 255 - 127 = 128, scale 1.
  Effects().AddEffect(std::make_unique<CSTGExplosion003>(320.0f, 240.0f, 127.0f, 1.0f, 10), 0);
  Effects().WorkLayer(3);
  Effects().RenderLayer(3);
  auto channel = [](uint32_t argb, int shift) { return static_cast<int>((argb >> shift) & 0xFF); };
  const uint32_t inside = Pixel(320, 240);
  // Grey 128 from a white texel adds 0x80 to the background's 0x40, giving 0xC0 in each channel,
  // with a little room for rounding.
  for (int shift : {0, 8, 16}) EXPECT_NEAR(channel(inside, shift), 0x40 + 0x80, 2) << std::hex << inside;
  const uint32_t outside = Pixel(320 + 40, 240);  // the 62-pixel ring spans 31 to each side
  for (int shift : {0, 8, 16}) EXPECT_NEAR(channel(outside, shift), 0x40, 1) << std::hex << outside;
}

// The display is given only its bonus and finds the text renderer by itself, so text_ has to exist
// before a display is made.
class SpellBonusDisplayTest : public EffectWorld {
 protected:
  void SetUp() override {
    EffectWorld::SetUp();
    text_ = std::make_unique<CTextRenderer>(graphics_);
    // An all-zero gradient differs from the front end's, so the later comparison passes only if
    // the display has set the standard one itself.
    text_->SetColor(0, 0, 0, 0, 0, 0, 0);
    Effects();
  }
  void TearDown() override {
    // Destroys the displays while the text renderer is still there.
    EffectWorld::TearDown();
    text_.reset();
  }
  // The effect task owns the display; the returned pointer is good until the effect ends or is
  // deleted.
  CSTGGetSpellBonus* Add(int32_t bonus) {
    auto display = std::make_unique<CSTGGetSpellBonus>(bonus);
    CSTGGetSpellBonus* raw = display.get();
    Effects().AddEffect(std::move(display), 0);
    return raw;
  }
  // Renders without working, so it can be repeated without using up the display's lifetime.
  std::vector<DrawRecord> Rendered() {
    device()->ClearDrawLog();
    device()->SetDrawRecording(true);
    Effects().RenderLayer(3);
    device()->SetDrawRecording(false);
    return device()->GetDrawLog();
  }

  std::unique_ptr<CTextRenderer> text_;
};

TEST_F(SpellBonusDisplayTest, DrawsTitleAndBonusAtTheTopOfTheFieldFor122FramesAndRestoresTheGradient) {
  CSTGGetSpellBonus* display = Add(150000);
  EXPECT_EQ(display->GetTitleTextureName(), "GetSpellBonus");
  EXPECT_EQ(display->GetScoreTextureName(), "GetSpellBonus_Score");
  CTexture* title = manager_->GetTexture("GetSpellBonus");
  CTexture* score = manager_->GetTexture("GetSpellBonus_Score");
  ASSERT_NE(title, nullptr);
  ASSERT_NE(score, nullptr);
  EXPECT_GT(score->GetImageWidth(), 0);

  // The front end's gradient is back: white at the top over (64, 64, 255).
  CTextRenderer standard(graphics_);
  standard.SetColor(1, 64, 64, 255, 255, 255, 255);
  for (int32_t row : {0, 10, 31}) EXPECT_EQ(text_->GradientTexel(row, 32), standard.GradientTexel(row, 32)) << row;

  int32_t frames = 0;
  while (Effects().GetEffectCount() > 0 && frames < 500) {
    ++frames;
    Effects().WorkLayer(3);
    // The ending work is counted before this exit, so 122 works give 121 drawn frames.
    if (Effects().GetEffectCount() == 0) break;
    std::vector<DrawRecord> draws = Rendered();
    ASSERT_EQ(draws.size(), 2u) << frames;
    if (frames == 1) {
      const Sprite titleSprite{{0, 0, title->GetImageWidth(), title->GetImageHeight()}, 224, 120, 1.0f, 1, 0, 0, 0,
                               0xFFFFFFFF};
      const Sprite scoreSprite{{0, 0, score->GetImageWidth(), score->GetImageHeight()}, 256, 160, 1.0f, 1, 0, 0, 0,
                               0xFFFFFFFF};
      ExpectSprite(draws[0], *title, titleSprite);
      ExpectSprite(draws[1], *score, scoreSprite);
      for (const DrawRecord& d : draws) {
        // Ordinary alpha blending, unlike the additive explosions and sparks.
        EXPECT_EQ(d.srcBlend, platform::D3DBLEND_SRCALPHA);
        EXPECT_EQ(d.destBlend, platform::D3DBLEND_INVSRCALPHA);
        EXPECT_EQ(d.magFilter, platform::D3DTEXF_NONE);
      }
    }
  }
  EXPECT_EQ(frames, 122);
  EXPECT_EQ(manager_->IsTextureLoaded("GetSpellBonus"), 0);
  EXPECT_EQ(manager_->IsTextureLoaded("GetSpellBonus_Score"), 0);
}

TEST_F(SpellBonusDisplayTest, TwoDisplaysAndAScriptTextureOfTheNameKeepTheirOwnTextures) {
  // The script's texture takes the plain title name, so the displays move on to #2 and #3. The
  // score names are numbered separately: the first is still free and stays plain.
  CTexture* scripts = AddPixels("GetSpellBonus", 2, 2, {0xFF00FF00, 0xFF00FF00, 0xFF00FF00, 0xFF00FF00});
  CSTGGetSpellBonus* first = Add(1000);
  CSTGGetSpellBonus* second = Add(2000);
  EXPECT_EQ(first->GetTitleTextureName(), "GetSpellBonus#2");
  EXPECT_EQ(first->GetScoreTextureName(), "GetSpellBonus_Score");
  EXPECT_EQ(second->GetTitleTextureName(), "GetSpellBonus#3");
  EXPECT_EQ(second->GetScoreTextureName(), "GetSpellBonus_Score#2");

  std::vector<DrawRecord> draws = Rendered();
  // Each display draws its title and then its score, so entries 0 and 2 are the titles.
  ASSERT_EQ(draws.size(), 4u);
  EXPECT_EQ(draws[0].texture, manager_->GetTexture("GetSpellBonus#2")->GetDeviceTexture());
  EXPECT_EQ(draws[2].texture, manager_->GetTexture("GetSpellBonus#3")->GetDeviceTexture());
  for (const DrawRecord& d : draws) EXPECT_NE(d.texture, scripts->GetDeviceTexture());

  // Only the first display's two textures may go; the script's texture and the second display's
  // must stay.
  Effects().DeleteEffect(first);
  EXPECT_EQ(manager_->GetTexture("GetSpellBonus"), scripts);
  EXPECT_EQ(manager_->IsTextureLoaded("GetSpellBonus#2"), 0);
  EXPECT_EQ(manager_->IsTextureLoaded("GetSpellBonus_Score"), 0);
  EXPECT_EQ(Rendered().size(), 2u);  // the survivor still draws its own

  // A texture of the display's deleted by someone else, and its name taken again: left alone.
  manager_->DeleteTexture("GetSpellBonus#3");
  CTexture* retaken = AddPixels("GetSpellBonus#3", 2, 2, {0, 0, 0, 0});
  EXPECT_TRUE(Rendered().empty());  // without its title it draws nothing
  Effects().DeleteEffect(second);
  // The display must notice that the name now belongs to another texture; deleting by name alone
  // would destroy the newcomer.
  EXPECT_EQ(manager_->GetTexture("GetSpellBonus#3"), retaken);
  EXPECT_EQ(manager_->IsTextureLoaded("GetSpellBonus_Score#2"), 0);
  manager_->DeleteTexture("GetSpellBonus#3");
  manager_->DeleteTexture("GetSpellBonus");
}

// The renderer goes before the display is made, so there is no text to show, but the lifetime is
// counted in works and stays at 122.
TEST_F(SpellBonusDisplayTest, WithoutItsTextItDrawsNothingAndStillEndsOnTime) {
  text_.reset();
  Add(500);
  int32_t frames = 0;
  while (Effects().GetEffectCount() > 0 && frames < 500) {
    ++frames;
    Effects().WorkLayer(3);
    if (Effects().GetEffectCount() > 0) {
      EXPECT_TRUE(Rendered().empty());
    }
  }
  EXPECT_EQ(frames, 122);
}

}  // namespace
}  // namespace effecttest
