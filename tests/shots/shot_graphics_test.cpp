// Shot graphics: the graphic codes and records a shot takes, its spin draw, the frame animation, and
// what the bullets draw (batch, colour, roll, scale) as the device records it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "framework/app/game_app_base.h"
#include "framework/graphics/sprite_list.h"
#include "framework/graphics/texture.h"
#include "stg/shot/builtin_shot_graphics.h"
#include "tests/shots/shot_world.h"

namespace shottest {
namespace {

// User records: 1 and 255 alpha, 2 additive with a spin range, 3 animated, 4 one frame, 5 a spin range
// with one end 0, 7 a delay colour.
const char kUserData[] = R"(#UserShotData
ShotImage = "img\user.png"
ShotData { id = 1 render = ALPHA rect = (1, 2, 11, 12) }
ShotData { id = 2 render = ADD rect = (20, 20, 40, 30) angular_velocity = rand(-5, 5) }
ShotData { id = 3 rect = (0, 0, 8, 8)
  AnimationData { animation_data = (2, 0, 0, 8, 8) animation_data = (0, 8, 0, 16, 8) animation_data = (1, 16, 0, 24, 8) } }
ShotData { id = 4 rect = (0, 8, 8, 16) AnimationData { animation_data = (3, 0, 8, 8, 16) } }
ShotData { id = 5 rect = (0, 0, 4, 4) angular_velocity = rand(0, 5) }
ShotData { id = 7 rect = (0, 0, 4, 4) delay_color = (10, 20, 30) }
ShotData { id = 255 rect = (50, 50, 60, 70) }
)";
// Ids 1 and 255 also exist in the user data but with other rectangles, so a shot that looked into
// the wrong table would show it in its rectangle.
const char kPlayerData[] = R"(#PlayerShotData
ShotImage = "img\player.png"
ShotData { id = 1 rect = (2, 2, 12, 12) }
ShotData { id = 9 render = ADD rect = (3, 3, 13, 23) }
ShotData { id = 255 rect = (5, 5, 9, 9) }
)";

constexpr uint32_t kSpecular = 0x00FFFFFF;

// One quad as the device received it, with the batch it came from.
struct Quad {
  // Compared by address only, to tell which image the quad was drawn from; the quad does not own
  // it.
  const platform::DeviceTexture* texture;
  bool additive;
  platform::ScreenVertex corners[4];
};

class ShotGraphicsTest : public ShotWorld {
 protected:
  void SetUp() override {
    ShotWorld::SetUp();
    // The images are put into the manager before the shot files that name them are loaded. The
    // reader then finds them present and needs no files on disk.
    user_ = AddPixels("img\\user.png", 64, 128, std::vector<uint32_t>(64 * 128, 0xFFFFFFFF));
    player_ = AddPixels("img\\player.png", 32, 32, std::vector<uint32_t>(32 * 32, 0xFFFFFFFF));
    dir_->dir().Write("user.txt", kUserData);
    dir_->dir().Write("player.txt", kPlayerData);
    ASSERT_TRUE(shots_->LoadUserShotData("user.txt"));
    ASSERT_TRUE(shots_->LoadPlayerShotData("player.txt"));
  }
  // The textures were added by this fixture, so it deletes them itself, and does so before the
  // base class takes down its world. Recording is switched off here too, in case a test ended
  // early.
  void TearDown() override {
    device()->SetDrawRecording(false);
    manager_->DeleteTexture("img\\user.png");
    manager_->DeleteTexture("img\\player.png");
    ShotWorld::TearDown();
  }
  // The quads of one Render, in drawing order.
  std::vector<Quad> Drawn() {
    // The log is cleared first, so the quads are those of this Render alone and not of one before
    // it.
    device()->ClearDrawLog();
    device()->SetDrawRecording(true);
    shots_->Render();
    device()->SetDrawRecording(false);
    std::vector<Quad> quads;
    // A record can hold several quads, six vertices each. The first four vertices of a group are
    // the corners 0 to 3 and the last two repeat 2 and 1, so they are left out. A destination
    // blend of ONE marks an additive batch.
    for (const platform::DrawRecord& d : device()->GetDrawLog()) {
      const std::vector<platform::ScreenVertex> v = d.ScreenVertices();
      for (size_t i = 0; i + 6 <= v.size(); i += 6) {
        // Each quad is two triangles over corners 0, 1, 2 and 3, 2, 1.
        quads.push_back({d.texture, d.destBlend == platform::D3DBLEND_ONE, {v[i], v[i + 1], v[i + 2], v[i + 3]}});
      }
    }
    return quads;
  }
  // The quad a batch on `texture` makes of these arguments.
  static void Expect(const Quad& q, CTexture* texture, bool additive, const SourceRect& r, float x, float y, float scale,
                     float roll, uint32_t colour) {
    EXPECT_EQ(q.texture, texture->GetDeviceTexture());
    EXPECT_EQ(q.additive, additive);
    platform::ScreenVertex expected[4];
    // The expected corners come from the same quad builder, so this checks the arguments a shot
    // passes on, not the geometry itself. Position, texture coordinates and both colours are
    // compared.
    quad::BuildCentred(expected, *texture, r.left, r.top, r.right, r.bottom, x, y, 0.5f, scale, scale, 0, 0, roll,
                       colour, kSpecular);
    for (int i = 0; i < 4; ++i) {
      EXPECT_FLOAT_EQ(q.corners[i].x, expected[i].x) << i;
      EXPECT_FLOAT_EQ(q.corners[i].y, expected[i].y) << i;
      EXPECT_FLOAT_EQ(q.corners[i].u, expected[i].u) << i;
      EXPECT_FLOAT_EQ(q.corners[i].v, expected[i].v) << i;
      EXPECT_EQ(q.corners[i].diffuse, colour) << std::hex << q.corners[i].diffuse << " " << colour;
      EXPECT_EQ(q.corners[i].specular, kSpecular) << i;
    }
  }

  CTexture* user_ = nullptr;
  CTexture* player_ = nullptr;
};

TEST_F(ShotGraphicsTest, GraphicCodesSelectCellsDelayColoursAndRecords) {
  struct Case {
    int32_t code;
    float red, green, blue;  // the manager's shot colour
    SourceRect rect;
    uint32_t delay;
    int32_t big;
    int32_t record;  // the user record, 0 for none
  };
  // Codes from -65535 to -65440 in these cases pick built-in cells, and -65536 clears the graphic.
  // The other codes are record ids held within 1 to 255: 0 and -65537 take record 1, and 300 takes
  // 255. Delay colours are multiplied by the shot colour: (10, 20, 30) under factors 2, 0.5 and 0
  // gives (20, 10, 0), which is 0x80140A00.
  const Case cases[] = {
      {-65536, 1, 1, 1, {}, 0, 0, 0},
      {-65535, 1, 1, 1, {1, 1, 20, 20}, 0x80802020, 0, 0},
      {-65530, 1, 1, 1, {101, 1, 120, 20}, 0x20808080, 0, 0},      // aqua: alpha 32
      {-65529, 1, 1, 1, {122, 1, 141, 20}, 0x80808080, 0, 0},      // white
      {-65529, 1, 0, 0, {122, 1, 141, 20}, 0x80800000, 0, 0},      // white under SetShotColor(255, 0, 0)
      {-65519, 1, 1, 1, {448, 1, 511, 64}, 0x80802020, 1, 0},      // the big red one
      {-65440, 1, 1, 1, {375, 164, 390, 197}, 0x80804020, 0, 0},   // the last one, orange
      {0, 1, 1, 1, {1, 2, 11, 12}, 0x80808080, 0, 1},
      {1, 1, 1, 1, {1, 2, 11, 12}, 0x80808080, 0, 1},
      {300, 1, 1, 1, {50, 50, 60, 70}, 0x80808080, 0, 255},
      {-65537, 1, 1, 1, {1, 2, 11, 12}, 0x80808080, 0, 1},
      {7, 1, 1, 1, {0, 0, 4, 4}, 0x800A141E, 0, 7},
      {7, 2, 0.5f, 0, {0, 0, 4, 4}, 0x80140A00, 0, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << c.code << " colour " << c.red << " " << c.green << " " << c.blue);
    // Must be set before SetGraphic, which works the factors into the delay colour at that moment.
    shots_->SetShotColour(c.red, c.green, c.blue);
    CSTGShotType01 shot;
    shot.bigGraphic = 1;  // a change of graphic always sets the flag
    shot.SetGraphic(c.code);
    // The code is kept as given even where the record id was clamped, so 300 stays 300 while the
    // shot uses record 255.
    EXPECT_EQ(shot.graphic, c.code);
    EXPECT_EQ(shot.rect, c.rect);
    EXPECT_EQ(shot.delayColour, c.delay) << std::hex << shot.delayColour;
    EXPECT_EQ(shot.bigGraphic, c.big);
    if (c.record == 0) {
      EXPECT_EQ(shot.shotData, nullptr);
    } else {
      EXPECT_EQ(shot.shotData, &shots_->GetUserShotData()[static_cast<size_t>(c.record)]);
    }
  }
}

TEST_F(ShotGraphicsTest, PlayerGraphicsClampTheIdAndKeepTheCodeAndTheBigFlag) {
  struct Case {
    int32_t id;
    int32_t record;
  };
  for (const Case c : {Case{0, 1}, Case{-5, 1}, Case{9, 9}, Case{300, 255}}) {
    SCOPED_TRACE(c.id);
    CSTGShotType01 shot;
    // A big built-in graphic is set first, so that the checks below can see that SetPlayerGraphic
    // replaces the record and rectangle but leaves the code and the flag.
    shot.SetGraphic(-65519);
    shot.SetPlayerGraphic(c.id);
    EXPECT_EQ(shot.shotData, &shots_->GetPlayerShotData()[static_cast<size_t>(c.record)]);
    EXPECT_EQ(shot.rect, shots_->GetPlayerShotData()[static_cast<size_t>(c.record)].rect);
    EXPECT_EQ(shot.graphic, -65519);
    EXPECT_EQ(shot.bigGraphic, 1);
  }
}

TEST_F(ShotGraphicsTest, ASpinIsDrawnOnlyWhenBothEndsOfTheRangeDifferFromZero) {
  CGameAppBase& app = dir_->app();
  app.SeedRand(1234);
  // A copy of the generator in the same state, which foretells each number the shot should draw.
  CMersenneTwister reference = app.GetRandGenerator();
  CSTGShotType01 shot;
  shot.angularVelocity = 0.25;
  shot.SetGraphic(5);  // (0, 5): no draw, the spin kept
  EXPECT_EQ(shot.angularVelocity, 0.25);
  shot.SetGraphic(2);  // (-5, 5): one draw
  EXPECT_EQ(shot.angularVelocity, reference.GetReal(-5, 5));
  // The next numbers agree only if both generators have advanced equally, so this proves that
  // record 5 took no draw and record 2 exactly one.
  EXPECT_EQ(app.GetRandReal(0, 1), reference.GetReal(0, 1));
}

TEST_F(ShotGraphicsTest, AnimationStepsFramesAndRestartsAfterAChangeOfRecord) {
  // Makes the step callable from the test, so frames can be advanced without moving the shot.
  struct Probe : CSTGObjShot {
    using CSTGObjShot::AnimationStep;
  };
  Probe shot;
  shot.SetGraphic(3);
  // Durations 2, 0 (advances every frame) and 1.
  const int32_t lefts[] = {0, 0, 8, 16, 0, 0, 8};
  for (int32_t left : lefts) {
    shot.AnimationStep();
    EXPECT_EQ(shot.rect.left, left);
  }
  ASSERT_EQ(shot.animationFrame, 2);
  // Record 4 has one frame: index 2 is past it, so it starts again at its frame 0.
  shot.SetGraphic(4);
  shot.AnimationStep();
  EXPECT_EQ(shot.rect, (SourceRect{0, 8, 8, 16}));
  EXPECT_EQ(shot.animationFrame, 0);
  EXPECT_EQ(shot.animationTimer, 1);
  // A record without animation keeps its rectangle; the spin still turns the graphic.
  shot.SetGraphic(2);
  // Set after SetGraphic, because record 2 has a spin range from -5 to 5 and would overwrite the
  // value with a draw. Two steps of 1.5 then turn the graphic to 3.
  shot.angularVelocity = 1.5;
  shot.graphicAngle = 0;
  shot.AnimationStep();
  shot.AnimationStep();
  EXPECT_EQ(shot.rect, (SourceRect{20, 20, 40, 30}));
  EXPECT_EQ(shot.graphicAngle, 3.0);
}

TEST_F(ShotGraphicsTest, EachBulletRowDrawsIntoItsBatchWithItsColourAndRoll) {
  struct Row {
    const char* name;
    int32_t side, code, dying, fade;
    float alpha, red, green, blue;  // object alpha, colour factors
    double graphicAngle;
    CTexture* texture;
    bool additive;
    SourceRect rect;
    // The roll is the flight angle plus 90 plus the graphic angle: 30 + 90 + 10 = 130 for the
    // turned record shots, and 120 where the graphic angle is 0.
    float roll;
    uint32_t colour;
  };
  CTexture* builtin = shotImage_;
  // A living shot in an alpha batch carries its object alpha, so 51 gives 0x33. In an additive
  // batch the fade scales the colour instead: a fade of 200 under factors 1, 0.5 and 0 gives 200,
  // 100, 0, or 0xC86400. Products are cut to a byte and not held at 255: 2 * 255 = 510 leaves
  // 0xFE.
  const Row rows[] = {
      {"enemy, built-in, alive", 1, -65535, 0, 255, 128, 1, 1, 1, 0, builtin, false, {1, 1, 20, 20}, 120, 0x80FFFFFF},
      {"enemy, built-in, dying", 1, -65535, 1, 200, 255, 1, 0.5f, 0, 0, builtin, true, {1, 1, 20, 20}, 120, 0xFFC86400},
      {"enemy, big", 1, -65519, 0, 255, 255, 1, 1, 1, 0, builtin, true, {448, 1, 511, 64}, 120, 0xFFFFFFFF},
      {"enemy, colour bytes wrap", 1, -65535, 0, 255, 255, 2, 1, 0, 0, builtin, false, {1, 1, 20, 20}, 120, 0xFFFEFF00},
      {"enemy, additive wrap", 1, -65535, 1, 255, 255, 2, 1, 0, 0, builtin, true, {1, 1, 20, 20}, 120, 0xFFFEFF00},
      {"enemy, record alpha", 1, 1, 0, 255, 51, 1, 1, 1, 10, user_, false, {1, 2, 11, 12}, 130, 0x33FFFFFF},
      {"enemy, record additive", 1, 2, 0, 100, 255, 1, 1, 1, 10, user_, true, {20, 20, 40, 30}, 130, 0xFF646464},
      {"enemy, record dying", 1, 1, 1, 255, 255, 0, 1, 0, 0, user_, true, {1, 2, 11, 12}, 120, 0xFF00FF00},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    shots_->DeleteAllShots();
    // A shot takes the colour in force when it is made, so this has to come before the shot is
    // created.
    shots_->SetShotColour(r.red, r.green, r.blue);
    auto* shot = Add(new CSTGShot301(100, 80, 0, 30, r.code, 0, 5), r.side);
    shot->dying = r.dying;
    shot->fadeAlpha = r.fade;
    shot->alpha = r.alpha;
    shot->graphicAngle = r.graphicAngle;
    const std::vector<Quad> quads = Drawn();
    ASSERT_EQ(quads.size(), 1u);
    Expect(quads[0], r.texture, r.additive, r.rect, 100, 80, 1.0f, r.roll, r.colour);
  }
}

TEST_F(ShotGraphicsTest, PlayerAndSpellBulletsDrawOnlyFromAPlayerRecord) {
  // The code in the constructor is a built-in one, but on this side it draws nothing by itself;
  // the shot becomes visible through the player record set next.
  auto* withRecord = Add(new CSTGShot301(50, 60, 0, 0, -65535, 5, 5), 0);  // delayed: drawn all the same
  withRecord->SetPlayerGraphic(9);
  withRecord->fadeAlpha = 128;
  auto* spell = Add(new CSTGShot301(70, 60, 0, 0, -65535, 0, 5), 2);
  spell->SetPlayerGraphic(1);
  Add(new CSTGShot301(90, 60, 0, 0, -65535, 0, 5), 0);  // no record: nothing
  const std::vector<Quad> quads = Drawn();
  ASSERT_EQ(quads.size(), 2u);
  // Record 9 is additive, so the fade of 128 darkens the colour to 0x808080 and alpha stays full.
  // At flight angle 0 the roll is 90.
  Expect(quads[0], player_, true, {3, 3, 13, 23}, 50, 60, 1.0f, 90, 0xFF808080);
  Expect(quads[1], player_, false, {2, 2, 12, 12}, 70, 60, 1.0f, 90, 0xFFFFFFFF);
}

TEST_F(ShotGraphicsTest, TheDelayFlashShrinksAsTheDelayRunsOut) {
  struct Case {
    int32_t delay;
    float scale;
  };
  // The scale is delay / 15 + 0.5 and stops at 3.5: a delay of 15 gives 1.5, 45 gives exactly 3.5,
  // and 200 would give about 13.8 but is held.
  for (const Case c : {Case{1, 1.0f / 15.0f + 0.5f}, Case{15, 1.5f}, Case{45, 3.5f}, Case{200, 3.5f}}) {
    SCOPED_TRACE(c.delay);
    shots_->DeleteAllShots();
    shots_->SetShotColour(1, 0, 0);
    Add(new CSTGShot301(100, 80, 0, 30, -65529, c.delay, 5), 1);
    const std::vector<Quad> quads = Drawn();
    ASSERT_EQ(quads.size(), 1u);
    // While delayed, the shot shows only the flash: additive, in the delay colour, and rolled by
    // the flight angle of 30 without the extra 90.
    Expect(quads[0], shotImage_, true, kDelayFlashRect, 100, 80, c.scale, 30, 0x80800000);
  }
}

TEST_F(ShotGraphicsTest, TheGraphicShotDrawsItsFlashOnEverySideAndItsRowsWithoutTheObjectAlpha) {
  // Side 0 without a player record: a CSTGShot301 in this state draws nothing, but this class
  // still shows its flash.
  auto* delayed = Add(new CSTGShotType01, 0);
  delayed->SetGraphic(-65535);
  delayed->x = 10;
  delayed->y = 20;
  delayed->delay = 15;
  auto* alive = Add(new CSTGShotType01, 1);
  alive->SetGraphic(-65535);
  alive->x = 30;
  alive->y = 40;
  alive->alpha = 10;
  auto* dying = Add(new CSTGShotType01, 1);
  dying->SetGraphic(-65535);
  dying->x = 50;
  dying->y = 60;
  dying->dying = 1;
  dying->fadeAlpha = 100;
  dying->alpha = 10;
  const std::vector<Quad> quads = Drawn();
  // The dying shot was added last but comes before the living one, because additive batches are
  // drawn ahead of alpha ones. The object alpha of 10 appears in neither colour; the dying shot
  // uses its fade of 100, which is 0x64.
  ASSERT_EQ(quads.size(), 3u);
  Expect(quads[0], shotImage_, true, kDelayFlashRect, 10, 20, 1.5f, 0, 0x80802020);
  Expect(quads[1], shotImage_, true, {1, 1, 20, 20}, 50, 60, 1.0f, 90, 0xFF646464);
  Expect(quads[2], shotImage_, false, {1, 1, 20, 20}, 30, 40, 1.0f, 90, 0xFFFFFFFF);
}

TEST_F(ShotGraphicsTest, AdditiveBatchesComeFirstThenAlphaEachPlayerBuiltinUser) {
  // Added in the reverse of the drawing order.
  const struct {
    int32_t side, code, dying;
  } shots[] = {{1, 1, 0}, {1, -65535, 0}, {0, 0, 0}, {1, 1, 1}, {1, -65535, 1}, {0, 0, 1}};
  for (const auto& s : shots) {
    auto* shot = Add(new CSTGShot301(100, 100, 0, 0, s.code, 0, 5), s.side);
    // Needed for the two shots of side 0 to be drawn at all. Their record 1 is not additive, so it
    // is the dying flag that sends one of them to the additive batch.
    if (s.side == 0) shot->SetPlayerGraphic(1);
    shot->dying = s.dying;
  }
  const std::vector<Quad> quads = Drawn();
  ASSERT_EQ(quads.size(), 6u);
  const CTexture* order[] = {player_, shotImage_, user_, player_, shotImage_, user_};
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(quads[i].texture, order[i]->GetDeviceTexture()) << i;
    EXPECT_EQ(quads[i].additive, i < 3) << i;
  }
  // The batches are empty again.
  EXPECT_EQ(shots_->GetBatch(CSTGTaskShot::kUserAlpha)->GetCount(), 0);
}

TEST_F(ShotGraphicsTest, PixelsShowTheBlendModesAndTheAdditiveBatchesUnderTheAlphaOnes) {
  // Red alive (alpha batch), green dying (additive), and both on one spot.
  shots_->SetShotColour(1, 0, 0);
  Add(new CSTGShot301(100, 100, 0, 0, -65535, 0, 5));
  auto* half = Add(new CSTGShot301(300, 100, 0, 0, -65535, 0, 5));
  half->alpha = 128;
  shots_->SetShotColour(0, 1, 0);
  auto* fading = Add(new CSTGShot301(200, 100, 0, 0, -65535, 0, 5));
  fading->dying = 1;
  fading->fadeAlpha = 128;
  auto* under = Add(new CSTGShot301(300, 100, 0, 0, -65535, 0, 5));
  under->dying = 1;
  under->fadeAlpha = 128;
  shots_->Render();
  // Allows a difference of 2 per channel, since an alpha of 128 is not exactly one half and
  // blending rounds.
  auto near = [](uint32_t argb, int r, int g, int b) {
    const int pr = int(argb >> 16 & 0xFF), pg = int(argb >> 8 & 0xFF), pb = int(argb & 0xFF);
    return std::abs(pr - r) <= 2 && std::abs(pg - g) <= 2 && std::abs(pb - b) <= 2;
  };
  EXPECT_TRUE(near(Pixel(100, 100), 255, 0, 0)) << std::hex << Pixel(100, 100);
  EXPECT_TRUE(near(Pixel(200, 100), 0, 128, 0)) << std::hex << Pixel(200, 100);
  // Green added first, then half red over it: (128, 64, 0); the other order would give (128, 128, 0).
  EXPECT_TRUE(near(Pixel(300, 100), 128, 64, 0)) << std::hex << Pixel(300, 100);
  // Halfway between two shots whose cells are 19 pixels wide, so nothing is drawn here and the
  // background must still be black.
  EXPECT_TRUE(near(Pixel(150, 100), 0, 0, 0)) << std::hex << Pixel(150, 100);
}

}  // namespace
}  // namespace shottest
