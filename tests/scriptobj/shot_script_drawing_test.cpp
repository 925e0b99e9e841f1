// The shot script's drawing into the shot manager's batches: the default graphic by delay, dying,
// big flag, fade alpha, object alpha and colour factors; nothing in laser mode or with a texture;
// the engine's dying sprite; the laser trail's seed quad and slices, alive and dying.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/sprite_list.h"
#include "framework/graphics/texture.h"
#include "framework/graphics/texture_manager.h"
#include "framework/math/int_truncate.h"
#include "stg/builtin_images.h"
#include "stg/shot/builtin_shot_graphics.h"
#include "tests/support/headless_graphics.h"
#include "tests/scriptobj/shot_script_world.h"

namespace scriptobjtest {
namespace {

using Batch = CSTGTaskShot::Batch;

// With a headless device and a white "img\Shot.png", so the batches take quads.
class ShotScriptDrawing : public ShotScriptWorld {
 protected:
  static void SetUpTestSuite() {
    graphics_ = testsupport::MakeHeadlessGraphics().release();
    if (graphics_ != nullptr) textures_ = new CTextureManager(graphics_, 1);
  }
  static void TearDownTestSuite() {
    delete textures_;
    delete graphics_;
    textures_ = nullptr;
    graphics_ = nullptr;
  }
  void SetUp() override {
    ASSERT_NE(graphics_, nullptr) << "no headless device";
    auto image = std::make_unique<CTexture>(graphics_);
    const std::vector<uint32_t> white(512 * 256, 0xFFFFFFFF);
    ASSERT_EQ(image->CreateFromPixels(512, 256, white.data(), 512, 256), 1);
    ASSERT_EQ(textures_->AddTexture(stg::kShotImage, image), 1);
    ShotScriptWorld::SetUp();
    graphics_->SetRenderTarget("DEFAULT");
    graphics_->SetViewport(0, 0, 640, 480);
    graphics_->GetDevice()->SetRenderState(platform::D3DRS_ZENABLE, 0);
    graphics_->GetDevice()->Clear(0, nullptr, platform::D3DCLEAR_TARGET | platform::D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f);
  }
  static uint32_t Pixel(int x, int y) {
    std::vector<uint32_t> p;
    EXPECT_TRUE(graphics_->GetDevice()->ReadPixels(nullptr, x, y, 1, 1, &p));
    return p.empty() ? 0xDEADBEEF : p[0] & 0xFFFFFF;
  }
  void TearDown() override {
    ShotScriptWorld::TearDown();
    if (textures_ != nullptr) textures_->DeleteTexture(stg::kShotImage);
  }
  CSTGShotScriptVosk* Shot(const std::string& setup, int32_t delay = 0) {
    shots_->DeleteAllShots();
    scene_->ClearAllByteCodeCache();
    manager_->DeleteAllEnemy();
    Fire("CreateShotFromScript(\"S\", 100, 100, 0, 0, " + std::to_string(delay) + ", 0);",
         "script_shot S { " + setup + " }\n");
    return OnlyShot();
  }
  std::array<int32_t, CSTGTaskShot::kBatchCount> Counts() const {
    std::array<int32_t, CSTGTaskShot::kBatchCount> counts{};
    for (int b = 0; b < CSTGTaskShot::kBatchCount; ++b) counts[b] = shots_->GetBatch(static_cast<Batch>(b))->GetCount();
    return counts;
  }
  // The batch that grew by one quad since `before`, or -1 (none, or more than one).
  int GrownBatch(const std::array<int32_t, CSTGTaskShot::kBatchCount>& before) const {
    int grown = -1;
    for (int b = 0; b < CSTGTaskShot::kBatchCount; ++b) {
      const int32_t added = shots_->GetBatch(static_cast<Batch>(b))->GetCount() - before[b];
      if (added == 0) continue;
      if (added != 1 || grown != -1) return -1;
      grown = b;
    }
    return grown;
  }
  static float Width(const CSpriteList& batch) {
    const auto& q = batch.GetLastQuad();
    float lo = q[0].x, hi = q[0].x;
    for (const auto& v : q) {
      lo = std::min(lo, v.x);
      hi = std::max(hi, v.x);
    }
    return hi - lo;
  }

  static inline CDirectGraphics* graphics_ = nullptr;
  static inline CTextureManager* textures_ = nullptr;
};

TEST_F(ShotScriptDrawing, TheDefaultGraphicByItsState) {
  struct Case {
    const char* what;
    const char* graphic;
    int32_t delay;
    int32_t dying;
    int32_t fadeAlpha;
    float objectAlpha;
    std::array<float, 3> factors;
    int batch;
    uint32_t colour;  // 0: the shot's delay colour
    float scale;      // of the delay flash (0: not checked)
  };
  const Case cases[] = {
      {"delay flash", "RED01", 10, 0, 255, 255, {1, 1, 1}, Batch::kBuiltinAdditive, 0, 10 * 0.06666667f + 0.5f},
      {"delay flash at its largest", "RED01", 60, 0, 255, 255, {1, 1, 1}, Batch::kBuiltinAdditive, 0, 3.5f},
      {"built-in, alive", "RED01", 0, 0, 255, 128, {1, 0.5f, 0.25f}, Batch::kBuiltinAlpha, 0xFFFFFFFF, 0},
      {"built-in, dying", "RED01", 0, 1, 200, 128, {1, 0.5f, 0.25f}, Batch::kBuiltinAdditive, 0xFFC86432, 0},
      {"built-in big graphic", "RED03", 0, 0, 100, 255, {1, 1, 0.5f}, Batch::kBuiltinAdditive, 0xFF646432, 0},
  };
  float flashWidthAtScaleOne = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    shots_->SetShotColour(c.factors[0], c.factors[1], c.factors[2]);
    CSTGShotScriptVosk* shot = Shot(std::string("SetDefault(") + c.graphic + ");", c.delay + 1);
    ASSERT_NE(shot, nullptr);
    shots_->Work();  // the delay counts down once
    shot->dying = c.dying;
    shot->fadeAlpha = c.fadeAlpha;
    shot->alpha = c.objectAlpha;
    const auto before = Counts();
    shot->DrawGraphicDefault();
    const int batch = GrownBatch(before);
    ASSERT_EQ(batch, c.batch);
    const CSpriteList& quads = *shots_->GetBatch(static_cast<Batch>(batch));
    EXPECT_EQ(quads.GetLastQuad()[0].diffuse, c.colour != 0 ? c.colour : shot->delayColour);
    if (c.scale != 0) {
      // Both flashes are the one cell at their scales.
      if (flashWidthAtScaleOne == 0) flashWidthAtScaleOne = Width(quads) / c.scale;
      EXPECT_NEAR(Width(quads), flashWidthAtScaleOne * c.scale, 1e-3f);
      EXPECT_GT(flashWidthAtScaleOne, 20.0f);
    }
  }
}

TEST_F(ShotScriptDrawing, NothingInLaserModeOrWithALoadedTexture) {
  CSTGShotScriptVosk* shot = Shot("SetLaser(8, 8, RED01);");
  ASSERT_NE(shot, nullptr);
  auto before = Counts();
  shot->DrawGraphicDefault();
  EXPECT_EQ(Counts(), before);
  // A texture of that name must be loaded for the texture to count: none here, so it draws.
  shot = Shot("SetDefault(RED01); SetTexture(\"img\\\\none.png\");");
  ASSERT_NE(shot, nullptr);
  before = Counts();
  shot->DrawGraphicDefault();
  EXPECT_EQ(GrownBatch(before), Batch::kBuiltinAlpha);
}

TEST_F(ShotScriptDrawing, ADyingShotIsDrawnByTheEngineAlongItsCourse) {
  CSTGShotScriptVosk* shot = Shot("SetDefault(RED01); @DrawLoop { Log(\"draw\"); }");
  ASSERT_NE(shot, nullptr);
  shots_->DamageEnemyShots(256);
  shots_->Work();
  const auto before = Counts();
  shot->Render();
  EXPECT_TRUE(Starting("draw").empty());
  ASSERT_EQ(GrownBatch(before), Batch::kBuiltinAdditive);
  // The fade alpha 251 as grey, opaque.
  EXPECT_EQ(shots_->GetBatch(Batch::kBuiltinAdditive)->GetLastQuad()[0].diffuse, 0xFFFBFBFBu);
}

TEST_F(ShotScriptDrawing, TheLaserTrailIsASeedAndOneSlicePerPointByBrightness) {
  for (bool dying : {false, true}) {
    SCOPED_TRACE(dying);
    CSTGShotScriptVosk* shot = Shot("SetLaser(8, 8, RED01); SetSpeed(2);");
    ASSERT_NE(shot, nullptr);
    for (int i = 0; i < 8; ++i) shots_->Work();
    ASSERT_EQ(shot->Trail().Size(), 8u);
    if (dying) {
      shot->dying = 1;
      shot->fadeAlpha = 100;
    }
    CSpriteList* batch = shots_->GetBatch(Batch::kBuiltinAdditive);
    const int32_t before = batch->GetCount();
    if (dying) {
      shot->Render();
    } else {
      shot->DrawLaser();
    }
    ASSERT_EQ(batch->GetCount() - before, 9);
    const auto vertices = batch->GetVertices();
    std::vector<uint32_t> colours;
    for (int32_t q = before; q < batch->GetCount(); ++q) colours.push_back(vertices[static_cast<size_t>(q) * 6].diffuse);
    // Alive: dark at the newest point, up over the first half, then 255 / 8 less per point. Dying: up
    // over the first quarter, capped at the fade alpha; the seed is the fade alpha in every channel.
    const std::vector<uint32_t> grey =
        dying ? std::vector<uint32_t>{0x64646464, 0, 100, 69, 38, 7, 0, 0, 0}
              : std::vector<uint32_t>{0xFFFFFF, 0, 64, 128, 192, 161, 130, 99, 68};
    ASSERT_EQ(colours.size(), grey.size());
    EXPECT_EQ(colours[0], dying ? grey[0] : 0xFF000000u | grey[0]);
    for (size_t k = 1; k < grey.size(); ++k)
      EXPECT_EQ(colours[k], 0xFF000000u | grey[k] << 16 | grey[k] << 8 | grey[k]) << k;
  }
}

// The trail slices' rows and colours are kept from frame to frame while the laser's look is unchanged:
// the quads stay those of the whole computation made afresh each frame (as below: the seed, then one
// joined quad per point), bit for bit, as the trail grows, turns and slides, after each change of fade,
// colour factor, length (also below the trail's size), width and graphic, and while dying.
TEST_F(ShotScriptDrawing, TheLaserTrailKeepsItsSlicesOnlyWhileItsLookIsUnchanged) {
  CSTGShotScriptVosk* shot = Shot("SetLaser(10, 20, RED01); SetSpeed(3); @MainLoop { SetAngle(GetAngle() + 9); }");
  ASSERT_NE(shot, nullptr);
  CSpriteList reference(graphics_);
  reference.SetTexture(stg::kShotImage);
  const auto expected = [&](bool asDying) {
    const CSTGShotScriptVosk& l = *shot;
    const int32_t length = l.trailLength;
    const float step = float(int64_t(l.rect.bottom) - l.rect.top) / float(length);
    const int32_t halfWidth = TruncateToInt32(l.laserWidth) / 2;
    const int32_t dstLeft = -halfWidth, dstTop = TruncateToInt32(step), dstRight = halfWidth;
    const auto f = float(l.fadeAlpha);
    const auto byte = [](float v) { return uint32_t(TruncateToInt32(v)) & 0xFFu; };
    const auto pack = [&](float a, float r, float g, float b) { return byte(a) << 24 | byte(r) << 16 | byte(g) << 8 | byte(b); };
    if (asDying)
      reference.AddSprite3D(l.rect.left, l.rect.top, l.rect.right, l.rect.bottom, dstLeft, dstTop, dstRight, 0, l.x, l.y,
                            0.5f, 1, 1, 0, 0, l.angle + 270.0f, pack(f, f, f, f), 0x00FFFFFF);
    else
      reference.AddSprite3D(0, 0, 0, 0, dstLeft, dstTop, dstRight, 0, l.x, l.y, 0.5f, 1, 1, 0, 0, l.angle + 270.0f,
                            pack(255.0f, f * l.factorRed, f * l.factorGreen, f * l.factorBlue), 0x00FFFFFF);
    const int64_t ramp = asDying ? length / 4 : length / 2;
    const auto fall = float(255 / length);
    float brightness = f, offset = 0.0f;
    const size_t n = l.Trail().Size();
    for (size_t i = 0; i < n; ++i) {
      const LaserTrailPoint& p = l.Trail()[n - 1 - i];
      brightness -= fall;
      if (int64_t(i) < ramp) brightness = float(int64_t(i) * 256 / ramp);
      if (brightness < 0.0f) brightness = 0.0f;
      if (asDying && brightness > f) brightness = f;
      offset += step;
      const int32_t top = TruncateToInt32(float(l.rect.top) + offset);
      const int32_t bottom = TruncateToInt32(float(top) + step);
      const uint32_t colour = asDying ? pack(255.0f, brightness, brightness, brightness)
                                      : pack(255.0f, brightness * l.factorRed, brightness * l.factorGreen,
                                             brightness * l.factorBlue);
      reference.AddSpriteExRolled(l.rect.left, top, l.rect.right, bottom, dstLeft, dstTop, dstRight, 0, 0, 1, 2, 3, p.x,
                                  p.y, p.rollCos, p.rollSin, colour, 0x00FFFFFF);
    }
  };
  CSpriteList* batch = shots_->GetBatch(Batch::kBuiltinAdditive);
  for (int frame = 0; frame < 70; ++frame) {
    SCOPED_TRACE(testing::Message() << "frame " << frame);
    if (frame == 25) shot->fadeAlpha = 180;
    if (frame == 28) shot->factorBlue = 0.5f;
    if (frame == 31) shot->trailLength = 12;  // the trail holds more points than its length for a while
    if (frame == 37) shot->SetLaser(14, 30, kFirstBuiltinShotGraphic + 9);
    if (frame == 43) shot->laserWidth = 5;
    const bool dying = frame >= 55;
    if (frame == 55) shot->dying = 1;
    if (dying) shot->fadeAlpha = 200 - 4 * (frame - 55);
    else shots_->Work();
    batch->Draw();
    reference.Draw();
    if (dying) shot->Render();
    else shot->DrawLaser();
    expected(dying);
    const auto a = reference.GetVertices(), b = batch->GetVertices();
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(std::memcmp(&a[i], &b[i], sizeof(a[i])), 0) << "vertex " << i;
  }
  EXPECT_GT(shot->Trail().Size(), 20u);
}

TEST_F(ShotScriptDrawing, ALaserOfAShotDataGraphicIsDrawnFromTheUserBatch) {
  auto image = std::make_unique<CTexture>(graphics_);
  const std::vector<uint32_t> white(64 * 64, 0xFFFFFFFF);
  ASSERT_EQ(image->CreateFromPixels(64, 64, white.data(), 64, 64), 1);
  ASSERT_EQ(textures_->AddTexture("user.png", image), 1);
  Write("user.txt", "#UserShotData\nShotImage = \"user.png\"\nShotData { id = 1 rect = (0, 0, 16, 64) render = ADD }\n");
  ASSERT_TRUE(shots_->LoadUserShotData("user.txt"));
  ASSERT_EQ(shots_->GetBatch(Batch::kUserAdditive)->GetTextureName(), "user.png");
  CSTGShotScriptVosk* shot = Shot("SetLaser(8, 8, 1); SetSpeed(2);");
  ASSERT_NE(shot, nullptr);
  ASSERT_NE(shot->shotData, nullptr);
  for (int i = 0; i < 8; ++i) shots_->Work();
  const auto before = Counts();
  shot->DrawLaser();
  // The seed and the eight slices cut from the record's rectangle, none from the built-in sheet.
  EXPECT_EQ(shots_->GetBatch(Batch::kUserAdditive)->GetCount() - before[Batch::kUserAdditive], 9);
  EXPECT_EQ(shots_->GetBatch(Batch::kBuiltinAdditive)->GetCount(), before[Batch::kBuiltinAdditive]);
  textures_->DeleteTexture("user.png");
}

TEST_F(ShotScriptDrawing, ATexturedDrawGraphicIsDrawnAtOnceBeneathTheBatchedSprites) {
  auto image = std::make_unique<CTexture>(graphics_);
  const std::vector<uint32_t> red(64 * 64, 0xFFFF0000);
  ASSERT_EQ(image->CreateFromPixels(64, 64, red.data(), 64, 64), 1);
  ASSERT_EQ(textures_->AddTexture("square.png", image), 1);
  Fire("CreateShotFromScript(\"Square\", 0, 0, 0, 0, 0, 0); CreateShotFromScript(\"Bullet\", 200, 150, 0, 0, 0, 0);",
       "script_shot Square { SetTexture(\"square.png\"); SetGraphicRect(0, 0, 64, 64);\n"
       "  @DrawLoop { DrawGraphic(200, 150); DrawGraphicDefault(); } }\n"
       "script_shot Bullet { SetDefault(WHITE01); @DrawLoop { DrawGraphicDefault(); } }\n");
  ASSERT_EQ(ScriptShots().size(), 2u);
  shots_->Render();
  // The square at (200, 150), not at the shot's own position; the bullet's white sprite over its middle.
  EXPECT_EQ(Pixel(200, 150), 0xFFFFFFu);
  EXPECT_EQ(Pixel(225, 150), 0xFF0000u);
  EXPECT_EQ(Pixel(200, 175), 0xFF0000u);
  EXPECT_EQ(Pixel(240, 150), 0u);
  EXPECT_EQ(Pixel(5, 5), 0u);
  textures_->DeleteTexture("square.png");
}

}  // namespace
}  // namespace scriptobjtest
