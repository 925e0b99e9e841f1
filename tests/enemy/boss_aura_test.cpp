// The boss's orbiting lights: the draws they take from the play's generator, their pulse and roll,
// their orbit offsets and what they draw (the draw log).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "framework/app/mersenne_twister.h"
#include "framework/graphics/texture.h"
#include "stg/enemy/boss_aura.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/support/program_directory.h"

namespace enemytest {
namespace {

using platform::DrawRecord;
using platform::ScreenVertex;

// Seeds both the program's generator and the tests' own reference generator, so the two yield the
// same numbers in the same order.
constexpr uint32_t kSeed = 777;

// The program directory is rebuilt and its generator reseeded before each test, so a reference
// made with kSeed starts level with it. The device and texture manager come from GraphicsTest.
class BossAuraTest : public sorvane_test::GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    dir_ = std::make_unique<testsupport::ProgramDirectory>();
    dir_->app().SeedStageRand(kSeed);
  }
  void TearDown() override {
    device()->SetDrawRecording(false);
    device()->ClearDrawLog();
    manager_->DeleteTexture("img\\System.png");
    dir_.reset();
  }
  // Clears the log first and records just around the draw call, so the returned records belong to
  // this call alone and not to an earlier one.
  std::vector<DrawRecord> Drawn(const std::vector<BossAura>& auras, float x, float y) {
    device()->ClearDrawLog();
    device()->SetDrawRecording(true);
    DrawBossAuras(auras, x, y);
    device()->SetDrawRecording(false);
    return device()->GetDrawLog();
  }
  std::unique_ptr<testsupport::ProgramDirectory> dir_;
};

// Seven numbers per light, six lights: 6 x 7 = 42. Reordering the reads in MakeSet would shift the
// later values and break this comparison.
TEST_F(BossAuraTest, SixLightsTakeFortyTwoDrawsInTheirOrder) {
  CMersenneTwister reference(kSeed);
  const std::vector<BossAura> auras = BossAura::MakeSet();
  ASSERT_EQ(auras.size(), 6u);
  for (const BossAura& a : auras) {
    EXPECT_EQ(a.pulse, 0);
    // The cast drops the fraction, so a draw of 3.9 gives a step of 3.
    EXPECT_EQ(a.pulseStep, static_cast<int32_t>(reference.GetReal(1, 5)));
    EXPECT_EQ(a.roll, static_cast<float>(reference.GetReal(0, 360)));
    // The size of the roll step is drawn here, before yaw, but its sign is the light's last draw;
    // it has to wait in a local until then.
    const float step = static_cast<float>(reference.GetReal(2, 5));
    EXPECT_EQ(a.yaw, static_cast<float>(reference.GetReal(0, 360)));
    EXPECT_EQ(a.pitch, static_cast<float>(reference.GetReal(0, 360)));
    EXPECT_EQ(a.distance, static_cast<float>(reference.GetReal(64, 128)));
    // A last draw of 100 with a step of 3 gives -3; a draw of 128 or more keeps +3.
    EXPECT_EQ(a.rollStep, reference.GetReal(0, 256) < 128 ? -step : step);
    EXPECT_GE(a.pulseStep, 1);
    EXPECT_LE(a.pulseStep, 5);
  }
  EXPECT_EQ(dir_->app().GetRandReal(0, 1), reference.GetReal(0, 1));  // exactly 42 draws
}

TEST_F(BossAuraTest, ThePulseTurnsBackAtItsEnds) {
  struct Case {
    int32_t pulse, step, wantPulse, wantStep;
  };
  // 253 + 5 = 258 is held at 255 and the step turns to -5; 2 - 3 = -1 is held at 0 and the step
  // turns to 3. A pulse already standing on an end and moving inwards keeps its step.
  const std::vector<Case> cases = {{10, 2, 12, 2}, {253, 5, 255, -5}, {255, -5, 250, -5},
                                   {2, -3, 0, 3},  {0, 3, 3, 3},      {255, 0, 255, 0}};
  for (const Case& c : cases) {
    BossAura a;
    a.pulse = c.pulse;
    a.pulseStep = c.step;
    a.roll = 350;
    a.rollStep = -4.5f;
    a.Step();
    EXPECT_EQ(a.pulse, c.wantPulse) << c.pulse << " " << c.step;
    EXPECT_EQ(a.pulseStep, c.wantStep) << c.pulse << " " << c.step;
    EXPECT_EQ(a.roll, 345.5f);
  }
}

// x = d (cos r cos y + sin r sin p sin y), y = d sin r cos p.
TEST_F(BossAuraTest, TheOrbitOffsetTurnsThePointByYawPitchAndRoll) {
  const double rad = 3.14159265358979323846 / 180.0;
  struct Case {
    float yaw, pitch, roll;
  };
  // The first three can be checked by hand at distance 100: no turn gives (100, 0), a roll of 90
  // gives (0, 100), a yaw of 90 gives (0, 0).
  const std::vector<Case> cases = {{0, 0, 0}, {0, 0, 90}, {90, 0, 0}, {30, 45, 60}, {200, 310, 17}, {359, 181, 271}};
  for (const Case& c : cases) {
    BossAura a;
    a.yaw = c.yaw;
    a.pitch = c.pitch;
    a.roll = c.roll;
    a.distance = 100;
    float dx, dy;
    a.Offset(&dx, &dy);
    const double y = c.yaw * rad, p = c.pitch * rad, r = c.roll * rad;
    EXPECT_NEAR(dx, 100 * (std::cos(r) * std::cos(y) + std::sin(r) * std::sin(p) * std::sin(y)), 1e-3);
    EXPECT_NEAR(dy, 100 * std::sin(r) * std::cos(p), 1e-3);
  }
}

TEST_F(BossAuraTest, EachLightIsDrawnAdditivelyAroundTheBoss) {
  EXPECT_TRUE(Drawn({BossAura{}}, 0, 0).empty());  // no sheet: nothing
  AddPixels("img\\System.png", 256, 256, std::vector<uint32_t>(256 * 256, 0xFFFFFFFF));
  CTexture* sheet = manager_->GetTexture("img\\System.png");
  std::vector<BossAura> auras(2);
  auras[0].pulse = 0x40;
  auras[0].yaw = 10;
  auras[0].pitch = 20;
  auras[0].roll = 30;
  auras[0].distance = 80;
  auras[1].pulse = 0xFF;
  auras[1].roll = 180;
  auras[1].distance = 64;
  CMersenneTwister reference(kSeed);
  const std::vector<DrawRecord> draws = Drawn(auras, 200, 100);
  ASSERT_EQ(draws.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    const BossAura& a = auras[i];
    float dx, dy;
    a.Offset(&dx, &dy);
    // The size swings with the roll between 0.5 and 1.5: a roll of 30 gives about 1.43, a roll of
    // 180 gives 0.5.
    const float scale = 1.0f + 0.5f * std::cos(a.roll * 3.14159265358979323846f / 180.0f);
    const uint32_t p = static_cast<uint32_t>(a.pulse);
    ScreenVertex want[4];
    // The pulse fills all four colour bytes, 0x40 becoming 0x40404040, so under the ONE/ONE blend
    // it sets how much light is added.
    quad::BuildCentred(want, *sheet, 1, 135, 22, 156, 200 + dx, 100 + dy, 0.5f, scale, scale, 0, 0, a.roll,
                       p << 24 | p << 16 | p << 8 | p, 0xFFFFFF);
    // The recorded corners lie on pixel centres, so the expected ones must be snapped too before
    // they are compared.
    quad::SnapToPixelCentres(want);
    const std::vector<ScreenVertex> got = draws[i].ScreenVertices();
    ASSERT_EQ(got.size(), 4u);
    for (int k = 0; k < 4; ++k) {
      EXPECT_FLOAT_EQ(got[k].x, want[k].x) << i << " corner " << k;
      EXPECT_FLOAT_EQ(got[k].y, want[k].y) << i << " corner " << k;
      EXPECT_FLOAT_EQ(got[k].u, want[k].u) << i << " corner " << k;
      EXPECT_FLOAT_EQ(got[k].v, want[k].v) << i << " corner " << k;
      EXPECT_EQ(got[k].diffuse, want[k].diffuse) << i;
    }
    EXPECT_EQ(draws[i].texture, sheet->GetDeviceTexture());
    EXPECT_EQ(draws[i].srcBlend, platform::D3DBLEND_ONE);
    EXPECT_EQ(draws[i].destBlend, platform::D3DBLEND_ONE);
  }
  EXPECT_EQ(dir_->app().GetRandReal(0, 1), reference.GetReal(0, 1));  // drawing draws no number
}

}  // namespace
}  // namespace enemytest
