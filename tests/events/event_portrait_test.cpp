// Dialogue portraits and name plates through the device's draw log: where each portrait eases to
// for its generation's states, the rectangles and colours it is drawn with, the plates' fades and
// rectangles, and the text gradient put back after each drawing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "stg/builtin_images.h"
#include "stg/event/event_portrait.h"
#include "stg/event/event_script_vosk_name_plate.h"
#include "stg/event/event_text_layout.h"
#include "tests/events/events_world.h"

namespace eventstest {
namespace {

using stg::event::EventPortrait;
using stg::event::PortraitSide;
using stg::event::PortraitStates;

// The play field's left edge, width and bottom edge: a right-hand portrait in front rests at x
// 416, and the bottom is y 464.
constexpr float L = 32, W = 384, B = 16 + 448;
constexpr const char* kFace = "img\\face.png";

// One state number means different things by generation: 2 is the front in the second and hidden
// in the first, so each case carries its own PortraitStates.
struct PortraitCase {
  const char* what;
  PortraitStates states;
  PortraitSide side;
  int32_t state;  // set after creation
  float targetX, targetY;
  uint32_t colour;
};

class EventPortraitTest : public EventsWorld {
 protected:
  void SetUp() override {
    EventsWorld::SetUp();
    // Opaque white pixels, added only when the manager does not hold the texture already.
    if (manager_->FindTexture(kFace) == nullptr) AddPixels(kFace, 64, 128, std::vector<uint32_t>(64 * 128, 0xFFFFFFFF));
  }
};

TEST_F(EventPortraitTest, PortraitsEaseToTheirStateAndDrawAtTheirAnchor) {
  using stg::event::kFirstGenerationPortraitStates;
  using stg::event::kSecondGenerationPortraitStates;
  const std::vector<PortraitCase> cases = {
      {"second, left, front", kSecondGenerationPortraitStates, PortraitSide::Left, 2, L, B, 0xFFFFFFFF},
      {"second, right, front", kSecondGenerationPortraitStates, PortraitSide::Right, 2, L + W, B, 0xFFFFFFFF},
      {"second, left, back", kSecondGenerationPortraitStates, PortraitSide::Left, 3, L - 8, B + 16, 0x80FFFFFF},
      {"second, right, back", kSecondGenerationPortraitStates, PortraitSide::Right, 3, L + W + 8, B + 16,
       0x80FFFFFF},
      {"second, left, hidden", kSecondGenerationPortraitStates, PortraitSide::Left, 0, L, B + 256, 0x80FFFFFF},
      {"second, left, state 1 means nothing", kSecondGenerationPortraitStates, PortraitSide::Left, 1, L, B + 256,
       0x80FFFFFF},
      {"first, left, front", kFirstGenerationPortraitStates, PortraitSide::Left, 0, L, B, 0xFFFFFFFF},
      {"first, right, back", kFirstGenerationPortraitStates, PortraitSide::Right, 1, L + W + 8, B + 16, 0x80FFFFFF},
      {"first, right, hidden", kFirstGenerationPortraitStates, PortraitSide::Right, 2, L + W, B + 256, 0x80FFFFFF},
  };
  for (const PortraitCase& c : cases) {
    EventPortrait p(c.side, c.states);
    const float startX = c.side == PortraitSide::Left ? L : L + W;
    EXPECT_EQ(p.x, startX) << c.what;
    // A new portrait starts 256 below the bottom edge, at y 720, which is also the hidden
    // position; the hidden cases therefore check that it stays put.
    EXPECT_EQ(p.y, B + 256) << c.what;
    p.state = c.state;
    p.textureName = kFace;
    p.left = 0, p.top = 0, p.right = 64, p.bottom = 100;
    float x = startX, y = B + 256;
    for (int frame = 1; frame <= 40; ++frame) {
      p.Move();
      // Each frame covers an eighth of the distance left: towards the front, y goes 720, 688, 660.
      // The same float arithmetic is repeated here step by step because the positions are compared
      // exactly.
      x += (c.targetX - x) * 0.125f;
      y += (c.targetY - y) * 0.125f;
      ASSERT_EQ(p.x, x) << c.what << " frame " << frame;
      ASSERT_EQ(p.y, y) << c.what << " frame " << frame;
    }
    const std::vector<DrawRecord> draws = Record([&] { p.Render(); });
    ASSERT_EQ(draws.size(), 1u) << c.what;
    EXPECT_EQ(TextureOf(draws[0]), kFace) << c.what;
    const Quad q = QuadOf(draws[0]);
    // Forty frames leave about 0.5% of the way, so a front portrait is near y 465.2 and not yet at
    // 464. The expected quad is therefore built from the eased position, cut to whole pixels, and
    // not from the target.
    const int32_t anchorX = static_cast<int32_t>(x), anchorY = static_cast<int32_t>(y);
    // A left portrait is placed by its left edge, a right one by its right edge. The width comes
    // off before the cut to a whole pixel: x 423.96 gives 359, and the right edge is then 359 + 64
    // = 423.
    const int32_t left = c.side == PortraitSide::Left ? anchorX : static_cast<int32_t>(x - 64);
    EXPECT_EQ(q.left, left) << c.what;
    EXPECT_EQ(q.right, left + 64) << c.what;
    EXPECT_EQ(q.top, static_cast<int32_t>(y - 100)) << c.what;
    EXPECT_EQ(q.bottom, anchorY) << c.what;
    EXPECT_EQ(q.colour, c.colour) << c.what;
  }
}

TEST_F(EventPortraitTest, APortraitWithoutItsTextureMovesAndDrawsNothing) {
  EventPortrait p(PortraitSide::Left, stg::event::kSecondGenerationPortraitStates);
  p.textureName = "img\\missing.png";
  p.right = p.bottom = 32;
  p.state = 2;
  p.Move();
  // Movement does not wait for a texture: the portrait has left its starting height although
  // nothing can be drawn.
  EXPECT_LT(p.y, B + 256);
  EXPECT_TRUE(Record([&] { p.Render(); }).empty());
}

TEST_F(EventPortraitTest, ExtremeRectanglesAreTruncatedNotWrapped) {
  EventPortrait p(PortraitSide::Right, stg::event::kSecondGenerationPortraitStates);
  p.textureName = kFace;
  // The width and height are 2^32 - 1, which wrapped to 32 bits would be -1 and put the left edge
  // at 417. Taken in full, they push both edges below the int32 range, where they stop at
  // INT32_MIN.
  p.left = INT32_MIN, p.top = INT32_MIN, p.right = INT32_MAX, p.bottom = INT32_MAX;
  const std::vector<DrawRecord> draws = Record([&] { p.Render(); });
  ASSERT_EQ(draws.size(), 1u);
  const Quad q = QuadOf(draws[0]);
  EXPECT_EQ(q.left, static_cast<float>(INT32_MIN));
  EXPECT_EQ(q.top, static_cast<float>(INT32_MIN));
}

using NamePlate = CSTGEventScriptVosk::NamePlate;

TEST_F(EventPortraitTest, PlatesFadeInAndOut) {
  NamePlate plate(NamePlate::kLeft);
  std::vector<int32_t> in;
  for (int i = 0; i < 66; ++i) {
    ASSERT_TRUE(plate.Work());
    in.push_back(plate.alpha);
  }
  // Alpha is 4 for each Work already done: the 64th gives 63 * 4 = 252, and the 65th gives 255
  // where the product would be 256.
  EXPECT_EQ(in[0], 0);
  EXPECT_EQ(in[1], 4);
  EXPECT_EQ(in[63], 252);
  EXPECT_EQ(in[64], 255);  // from the 65th Work
  EXPECT_EQ(in[65], 255);
  plate.Close();
  std::vector<int32_t> out;
  int32_t works = 0;
  while (plate.Work()) {
    out.push_back(plate.alpha);
    // Stops the loop if a closing plate never reports that it is gone.
    ASSERT_LT(++works, 100);
  }
  // Closing takes 4 off per Work, starting at 255: the 60th gives 255 - 59 * 4 = 19, so the plate
  // disappears before its alpha reaches 0.
  ASSERT_EQ(out.size(), 60u);  // gone on the 61st closing Work
  EXPECT_EQ(out.front(), 255);
  EXPECT_EQ(out.back(), 19);
}

TEST_F(EventPortraitTest, ClosingDuringTheFadeInStartsFromFullAlpha) {
  NamePlate plate(NamePlate::kRight);
  for (int i = 0; i < 10; ++i) plate.Work();
  EXPECT_EQ(plate.alpha, 36);
  // The fade-out does not continue from the current 36; the next Work jumps to 255 and counts down
  // from there.
  plate.Close();
  plate.Work();
  EXPECT_EQ(plate.alpha, 255);
}

TEST_F(EventPortraitTest, ImagePlatesSitAboveTheWindowOnTheirSide) {
  constexpr const char* kPlate = "img\\plate.png";
  if (manager_->FindTexture(kPlate) == nullptr) AddPixels(kPlate, 100, 20, std::vector<uint32_t>(100 * 20, 0xFFFFFFFF));
  for (int32_t side : {NamePlate::kLeft, NamePlate::kRight}) {
    NamePlate plate(side);
    plate.SetImage(kPlate);
    // Thirty Works give alpha 29 * 4 = 116, the value expected in the colour below.
    for (int i = 0; i < 30; ++i) plate.Work();
    const std::vector<DrawRecord> draws = Record([&] { plate.Render(); });
    ASSERT_EQ(draws.size(), 1u);
    const Quad q = QuadOf(draws[0]);
    // The plate keeps 32 from the field's edge on its side, using the image's own width: left is
    // 64 on the left side and 416 - 32 - 100 = 284 on the right.
    const float left = side == NamePlate::kLeft ? L + 32 : L + W - 32 - 100;
    EXPECT_EQ(q.left, left);
    EXPECT_EQ(q.right, left + 100);
    EXPECT_EQ(q.top, B - 94 - 20);
    EXPECT_EQ(q.bottom, B - 94);
    EXPECT_EQ(q.colour, (uint32_t{116} << 24) | 0xFFFFFFu);
  }
  NamePlate missing(NamePlate::kLeft);
  missing.SetImage("img\\none.png");
  missing.Work();
  EXPECT_TRUE(Record([&] { missing.Render(); }).empty());
}

TEST_F(EventPortraitTest, TextPlatesDrawTheirBackingThenLowerThenUpper) {
  for (int32_t side : {NamePlate::kLeft, NamePlate::kRight}) {
    NamePlate plate(side);
    // The colour is in force while SetText makes the texts and is put back before drawing, so the
    // gradient check at the end sees what Render leaves behind.
    stg::event::SetTextColorCode(2, stg::event::kSecondGenerationCodeBase);
    plate.SetText("Upper", "Lower name");
    stg::event::RestoreTextColor();
    ASSERT_TRUE(plate.upperText && plate.lowerText);
    for (int i = 0; i < 21; ++i) plate.Work();
    ASSERT_EQ(plate.alpha, 80);
    const std::vector<DrawRecord> draws = Record([&] { plate.Render(); });
    ASSERT_EQ(draws.size(), 3u);
    // Placed by the texts' own sizes; their textures are the powers of two above them.
    const int32_t uw = plate.upperText->GetImageWidth(), uh = plate.upperText->GetImageHeight();
    const int32_t lw = plate.lowerText->GetImageWidth(), lh = plate.lowerText->GetImageHeight();
    // The text must be shorter than its texture; were they equal, a plate placed by the texture's
    // height would pass as well.
    ASSERT_LT(lh, plate.lowerText->GetHeight());
    // The lower name is set in 16 further from the field's edge than the upper one, mirrored on
    // the right side.
    const float lowerLeft = side == NamePlate::kLeft ? L + 48 : L + W - 48 - lw;
    const float upperLeft = side == NamePlate::kLeft ? L + 32 : L + W - 32 - uw;
    const Quad backing = QuadOf(draws[0]), lower = QuadOf(draws[1]), upper = QuadOf(draws[2]);
    EXPECT_EQ(TextureOf(draws[0]), stg::kSystemImage);
    // Either name may reach further, so the backing takes the outermost edge on both sides and
    // adds a margin of 4.
    EXPECT_EQ(backing.left, std::min(lowerLeft, upperLeft) - 4);
    EXPECT_EQ(backing.right, std::max(lowerLeft + lw, upperLeft + uw) + 4);
    EXPECT_EQ(backing.top, B - 114 - uh - 4);
    EXPECT_EQ(backing.bottom, B - 94 + 4);
    EXPECT_EQ(backing.colour, (uint32_t{60} << 24) | 0xFFFFFFu);  // 80 * 3 / 4
    EXPECT_EQ(lower.left, lowerLeft);
    EXPECT_EQ(lower.right, lowerLeft + lw);
    EXPECT_EQ(lower.top, B - 94 - lh);
    EXPECT_EQ(upper.left, upperLeft);
    EXPECT_EQ(upper.bottom, B - 114);
    EXPECT_EQ(upper.colour, (uint32_t{80} << 24) | 0xFFFFFFu);
    EXPECT_EQ(GradientBottom(), StandardBottom());
  }
}

TEST_F(EventPortraitTest, ColourCodesOutsideTheTableKeepTheRenderersColour) {
  using stg::event::SetTextColorCode;
  // Nothing has set a colour yet, so a code that is ignored leaves the standard gradient. Codes 1
  // and 9 lie right beside 2 and 8, which these tests use as valid ones.
  for (int32_t code : {1, 9, -5, 1000}) {
    SetTextColorCode(code, stg::event::kSecondGenerationCodeBase);
    EXPECT_EQ(GradientBottom(), StandardBottom()) << code;
  }
  SetTextColorCode(10, stg::event::kFirstGenerationCodeBase);  // WHITE of the first generation
  EXPECT_NE(GradientBottom(), StandardBottom());
  const uint32_t white = GradientBottom();
  // White is 8 in this generation and 10 in the first; the code base brings both to the same
  // colour.
  SetTextColorCode(8, stg::event::kSecondGenerationCodeBase);
  EXPECT_EQ(GradientBottom(), white);
  // White is in force now, which shows that an unknown code keeps the current colour and does not
  // go back to the standard one.
  SetTextColorCode(11, stg::event::kFirstGenerationCodeBase);
  EXPECT_EQ(GradientBottom(), white);
  stg::event::RestoreTextColor();
  EXPECT_EQ(GradientBottom(), StandardBottom());
}

}  // namespace
}  // namespace eventstest
