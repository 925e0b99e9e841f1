// The dialogue's drawing in pixels (headless Mesa), one frame over a black field: the window at 0xC0
// alpha, a stepped-back portrait at half alpha, a red text line clipped to the text viewport, and the
// two lines of a name plate on their rows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "stg/event/event_portrait.h"
#include "stg/event/event_script_vosk_name_plate.h"
#include "stg/event/event_window.h"
#include "tests/events/events_world.h"

namespace eventstest {
namespace {

constexpr int32_t L = 32, W = 384, B = 16 + 448;

class EventWindowPixelsTest : public EventsWorld {
 protected:
  static int32_t Red(uint32_t p) { return int32_t(p >> 16 & 0xFF); }
  static int32_t Green(uint32_t p) { return int32_t(p >> 8 & 0xFF); }
  static int32_t Blue(uint32_t p) { return int32_t(p & 0xFF); }
  std::vector<uint32_t> Rows(int32_t x, int32_t y, int32_t w, int32_t h) {
    std::vector<uint32_t> p;
    EXPECT_TRUE(device()->ReadPixels(nullptr, x, y, w, h, &p));
    return p;
  }
  // Rows [top, top + n) of the strip from x0 to x1 that hold a text pixel: one that is neither the
  // black screen nor the grey of the backing (the white sheet at 3/4 alpha).
  static std::vector<int32_t> TextRows(const std::vector<uint32_t>& rows, int32_t top, int32_t n, int32_t x0,
                                       int32_t x1) {
    std::vector<int32_t> out;
    for (int32_t y = 0; y < n; ++y) {
      for (int32_t x = x0; x < x1; ++x) {
        const uint32_t p = rows[size_t(y) * 640 + size_t(x)];
        const int32_t red = Red(p), green = Green(p), blue = Blue(p);
        const bool backing = red == green && green == blue && std::abs(red - 191) <= 2;
        if ((p & 0xFFFFFF) != 0 && !backing) {
          out.push_back(top + y);
          break;
        }
      }
    }
    return out;
  }
};

TEST_F(EventWindowPixelsTest, TheWindowIsTranslucentInsideItsRectangleOnly) {
  graphics_->SetViewport(L, 16, W, 448);
  stg::event::DrawEventWindow(stg::event::kWindowFullHeight);
  const uint32_t inside = Pixel(L + 100, B - 60);
  EXPECT_NEAR(Red(inside), 0xC0, 2);
  EXPECT_NEAR(Blue(inside), 0xC0, 2);
  EXPECT_EQ(Pixel(L + 8, B - 60) & 0xFFFFFF, 0u);                 // left of the window
  EXPECT_EQ(Pixel(L + W - 8, B - 60) & 0xFFFFFF, 0u);             // right of it
  EXPECT_EQ(Pixel(L + 100, B - 80 + 48 + 4) & 0xFFFFFF, 0u);      // below its height
  EXPECT_EQ(Pixel(L + 100, B - 84) & 0xFFFFFF, 0u);               // above it
}

TEST_F(EventWindowPixelsTest, ASteppedBackPortraitIsDrawnAtHalfAlpha) {
  constexpr const char* kFace = "img\\pixel_face.png";
  if (manager_->FindTexture(kFace) == nullptr) AddPixels(kFace, 64, 64, std::vector<uint32_t>(64 * 64, 0xFFFFFFFF));
  graphics_->SetViewport(0, 0, 640, 480);
  stg::event::EventPortrait p(stg::event::PortraitSide::Left, stg::event::kSecondGenerationPortraitStates);
  p.textureName = kFace;
  p.right = p.bottom = 64;
  p.x = 100, p.y = 300;
  p.state = 3;
  p.Render();
  EXPECT_NEAR(Red(Pixel(132, 268)), 128, 3);
  p.state = 2;
  p.Render();
  EXPECT_NEAR(Red(Pixel(132, 268)), 255, 2);
  EXPECT_EQ(Pixel(180, 268) & 0xFFFFFF, 0u);
}

TEST_F(EventWindowPixelsTest, ARedLineIsReddishAtItsFootAndClippedToTheViewport) {
  const stg::event::TextLine red{std::string(70, 'M'), 2};
  stg::event::DrawDialogueLines(&red, nullptr, 0xFFFFFFFF, stg::event::kSecondGenerationCodeBase);
  const int32_t top = B - 72;
  const std::vector<uint32_t> rows = Rows(0, top, 640, 16);
  int32_t lit = 0, litRight = 0, reddish = 0;
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 640; ++x) {
      const uint32_t p = rows[size_t(y) * 640 + x];
      if ((p & 0xFFFFFF) == 0) continue;
      ++lit;
      if (x >= L + 16 + 352) ++litRight;
      if (y >= 10 && Red(p) > Blue(p) + 40 && Red(p) > Green(p) + 40) ++reddish;
    }
  EXPECT_GT(lit, 100);
  EXPECT_EQ(litRight, 0);
  EXPECT_GT(reddish, 20);
  EXPECT_EQ(GradientBottom(), StandardBottom());
  EXPECT_EQ(int32_t(graphics_->GetRememberedViewport().X), L);
  EXPECT_EQ(int32_t(graphics_->GetRememberedViewport().Width), W);
}

// Runs of consecutive rows: {first, last} each.
std::vector<std::pair<int32_t, int32_t>> Bands(const std::vector<int32_t>& rows) {
  std::vector<std::pair<int32_t, int32_t>> bands;
  for (int32_t y : rows) {
    if (!bands.empty() && bands.back().second + 1 == y) bands.back().second = y;
    else bands.emplace_back(y, y);
  }
  return bands;
}

// Both lines of a text plate, with descenders, each end on their row (the upper 114 and the lower
// 94 pixels above the field's bottom) with unlit rows between them, on either side.
TEST_F(EventWindowPixelsTest, ATwoLineTextPlateShowsBothLinesApartEachEndingOnItsRow) {
  graphics_->SetViewport(0, 0, 640, 480);
  for (int32_t side : {CSTGEventScriptVosk::NamePlate::kLeft, CSTGEventScriptVosk::NamePlate::kRight}) {
    device()->Clear(0, nullptr, platform::D3DCLEAR_TARGET, 0xFF000000, 1.0f);
    CSTGEventScriptVosk::NamePlate plate(side);
    plate.SetText("Upper gjpqy", "Lower gjpqy");
    for (int i = 0; i < 70; ++i) plate.Work();
    ASSERT_EQ(plate.alpha, 255);
    plate.Render();
    const int32_t top = B - 160;
    const std::vector<uint32_t> rows = Rows(0, top, 640, 80);
    const std::vector<std::pair<int32_t, int32_t>> bands =
        Bands(TextRows(rows, top, 80, side == 0 ? L : L + W / 2, side == 0 ? L + W / 2 : L + W));
    ASSERT_EQ(bands.size(), 2u) << "side " << side;
    EXPECT_LT(bands[0].second + 1, bands[1].first) << "side " << side;
    EXPECT_LE(bands[0].second, B - 115) << "side " << side;
    EXPECT_GE(bands[0].second, B - 118) << "side " << side;
    EXPECT_LE(bands[1].second, B - 95) << "side " << side;
    EXPECT_GE(bands[1].second, B - 98) << "side " << side;
  }
}

}  // namespace
}  // namespace eventstest
