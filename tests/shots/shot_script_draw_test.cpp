// What first-generation shot scripts draw (recorded draws of the headless device and the shot
// manager's batches), and the clear a failing draw body makes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/sprite_list.h"
#include "platform/message_box.h"
#include "stg/shot/builtin_shot_graphics.h"
#include "stg/shot/firstgen_block_index.h"
#include "stg/shot/obj_shot.h"
#include "stg/shot/shot_script.h"
#include "stg/stage/stg_system.h"
#include "tests/shots/shot_world.h"

namespace shottest {
namespace {

class ShotScriptDrawTest : public ShotWorld {
 protected:
  void SetUp() override {
    ShotWorld::SetUp();
    // Collects the text of each box and answers 1 at once. The hook holds this fixture's pointer,
    // so TearDown has to take it out again.
    platform::SetMessageBoxHook([this](std::string_view, std::string_view text, unsigned) {
      boxes_.emplace_back(text);
      return 1;
    });
  }
  void TearDown() override {
    // The shots go first, while the scene and the box hook they might still reach exist. The base
    // teardown comes last because the lines before it use its device and texture manager.
    services_->tasks.DeleteAllTasks();
    scene_.reset();
    platform::SetMessageBoxHook(nullptr);
    manager_->DeleteTexture("img\\EnemyChar.png");
    manager_->DeleteTexture("img\\mine.png");
    device()->SetDrawRecording(false);
    device()->ClearDrawLog();
    ShotWorld::TearDown();
  }
  // Indexes the whole text, picks the named block and hands the shot the full text with that
  // block's start and end. The shot joins the enemy side without an owner, and the manager owns it
  // from then on.
  CSTGShotScript* Make(const std::string& text, const std::string& block = "S", float x = 100, float y = 120,
                       int32_t delay = 0) {
    stg::FirstGenBlockIndex index;
    stg::IndexFirstGenBlocks(text, "script_shot", index, nullptr);
    const stg::FirstGenBlock& b = index.at(block);
    auto* shot = new CSTGShotScript(text, b.start, b.end, x, y, 0, 0, delay, 0);
    shots_->AddShot(shot, CSTGShotBase::kSideEnemy, CSTGShotBase::kNoOwner);
    return shot;
  }
  // The draws of the shot's own Render.
  std::vector<platform::DrawRecord> Rendered(CSTGShotBase* shot) {
    // Recording is on only around this one Render, so draws from the manager's walk or an earlier
    // call cannot get in.
    device()->ClearDrawLog();
    device()->SetDrawRecording(true);
    shot->Render();
    device()->SetDrawRecording(false);
    return device()->GetDrawLog();
  }
  // Each quad is stored as two triangles, six vertices.
  size_t Quads(CSTGTaskShot::Batch batch) const { return shots_->GetBatch(batch)->GetVertices().size() / 6; }

  std::vector<std::string> boxes_;
  // Null unless a test needs the recording flag.
  std::unique_ptr<CSTGSystem> scene_;
};

TEST_F(ShotScriptDrawTest, WithoutADrawBodyTheEnemyCharImageIsDrawnAtTheShotsRectangle) {
  CSTGShotScript* empty = Make("script_shot S { @Initialize { } @MainLoop { } }");
  CSTGShotScript* framed = Make("script_shot S { @Initialize { SetGraphicRect(0, 0, 16, 8); } @MainLoop { } }");
  EXPECT_TRUE(Rendered(framed).empty());  // not loaded: the engine never loads it
  AddPixels("img\\EnemyChar.png", 64, 32, std::vector<uint32_t>(64 * 32, 0xFFFFFFFF));
  EXPECT_TRUE(Rendered(empty).empty());  // an empty rectangle draws nothing
  const auto draws = Rendered(framed);
  ASSERT_EQ(draws.size(), 1u);
  // Only the 64 pixel wide EnemyChar image is loaded here, so the width tells which texture was
  // used.
  EXPECT_EQ(draws[0].textureWidth, 64);
  EXPECT_EQ(draws[0].destBlend, platform::D3DBLEND_INVSRCALPHA);
  const auto v = draws[0].ScreenVertices();
  ASSERT_FALSE(v.empty());
  float minX = 1e9f, maxX = -1e9f;
  for (const auto& p : v) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    EXPECT_EQ(p.diffuse, 0xFFFFFFFFu);
  }
  EXPECT_NEAR(maxX - minX, 16.0f, 0.01f);
  // The tolerance leaves room for a half pixel offset in the screen coordinates.
  EXPECT_NEAR((maxX + minX) / 2, 100.0f, 0.6f);
}

TEST_F(ShotScriptDrawTest, DrawGraphicUsesTheTextureScaleAnglesColourAndRenderState) {
  AddPixels("img\\mine.png", 32, 32, std::vector<uint32_t>(32 * 32, 0xFFFFFFFF));
  // The colour values go past 255 on purpose: 274 - 256 = 18 (0x12) and 376 - 256 = 120 (0x78),
  // while 52 and 86 are 0x34 and 0x56 as they stand.
  CSTGShotScript* s = Make(R"(script_shot S { @Initialize { SetTexture(img\mine.png); SetGraphicRect(0, 0, 10, 10);
      SetGraphicExpansion(2, 3); SetColor(274, 52, 86); SetAlpha(376); } @MainLoop { }
      @DrawLoop { SetRenderState(ADD); DrawGraphic(200, 150); SetRenderState(NONSENSE); DrawGraphic(10, 10); } })");
  ASSERT_TRUE(s->HasDrawBody());
  const auto draws = Rendered(s);
  ASSERT_EQ(draws.size(), 2u);
  for (const auto& d : draws) {
    EXPECT_EQ(d.destBlend, platform::D3DBLEND_ONE);  // another word leaves the mode
    const auto v = d.ScreenVertices();
    ASSERT_FALSE(v.empty());
    EXPECT_EQ(v[0].diffuse, 0x78123456u);  // the low bytes of 376, 274, 52, 86
  }
  const auto v = draws[0].ScreenVertices();
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  for (const auto& p : v) {
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  }
  // The 10 by 10 rectangle scaled by 2 and 3 gives 20 by 30, so swapped factors would show.
  EXPECT_NEAR(maxX - minX, 20.0f, 0.01f);
  EXPECT_NEAR(maxY - minY, 30.0f, 0.01f);
  // A texture deleted meanwhile draws nothing.
  manager_->DeleteTexture("img\\mine.png");
  EXPECT_TRUE(Rendered(s).empty());
}

TEST_F(ShotScriptDrawTest, DrawGraphicDefaultFillsTheBuiltinBatches) {
  const std::string text = "script_shot S { @Initialize { SetDefault(RED01); } @MainLoop { DrawGraphicDefault(); } }";
  // Delay 100 and 15: the flash scales 3.5 (capped) and 1.5.
  CSTGShotScript* delayed = Make(text, "S", 100, 100, 101);
  CSTGShotScript* shorter = Make(text, "S", 300, 100, 16);
  shots_->Work();
  ASSERT_EQ(Quads(CSTGTaskShot::kBuiltinAdditive), 2u);
  const auto flash = shots_->GetBatch(CSTGTaskShot::kBuiltinAdditive)->GetVertices();
  auto width = [&](size_t quad) {
    float minX = 1e9f, maxX = -1e9f;
    for (size_t i = quad * 6; i < quad * 6 + 6; ++i) minX = std::min(minX, flash[i].x), maxX = std::max(maxX, flash[i].x);
    return maxX - minX;
  };
  // Comparing the two widths cancels the size of the flash graphic, which the test then need not
  // know.
  EXPECT_NEAR(width(0) / width(1), 3.5f / 1.5f, 1e-3);
  shots_->RemoveShot(shorter);
  shots_->RemoveShot(delayed);
  // Drawing empties the batches. Otherwise the two flash quads would still be there when the
  // additive batch is checked for exactly one.
  for (int b = 0; b < CSTGTaskShot::kBatchCount; ++b) shots_->GetBatch(CSTGTaskShot::Batch(b))->Draw();
  CSTGShotScript* alive = Make(text);
  shots_->Work();
  EXPECT_EQ(Quads(CSTGTaskShot::kBuiltinAlpha), 1u);
  EXPECT_EQ(shots_->GetBatch(CSTGTaskShot::kBuiltinAlpha)->GetVertices()[0].diffuse, 0xFFFFFFFFu);
  alive->dying = 1;
  alive->fadeAlpha = 200;
  shots_->Work();
  EXPECT_EQ(Quads(CSTGTaskShot::kBuiltinAdditive), 1u);
  // Work takes the fade step before the script draws: 200 - 4 = 196, or 0xC4. In the additive
  // batch it appears in the three colour bytes, with the alpha byte left at 0xFF.
  EXPECT_EQ(shots_->GetBatch(CSTGTaskShot::kBuiltinAdditive)->GetVertices()[0].diffuse, 0xFFC4C4C4u);  // 200 - 4
}

TEST_F(ShotScriptDrawTest, AFailedShotDrawsAndClearsNothing) {
  scene_ = std::make_unique<CSTGSystem>();
  scene_->recordingFlag = 1;
  AddPixels("img\\mine.png", 32, 32, std::vector<uint32_t>(32 * 32, 0xFFFFFFFF));
  // The main loop names a script that does not exist, which fails the shot. Its draw body would
  // both draw and End, so either one would be noticed if it still ran.
  CSTGShotScript* s = Make(R"(script_shot S { @Initialize { SetTexture(img\mine.png); SetGraphicRect(0, 0, 8, 8); }
      @MainLoop { CreateShotFromScript(missing, 0, 0, 0, 0, 0, 0); } @DrawLoop { DrawGraphic(1, 1); End; } })");
  // A bystander: it would vanish if the failed shot's End cleared the manager.
  Add(new CSTGShot301(50, 50, 0, 0, -65535, 0, 5));
  shots_->Work();
  ASSERT_EQ(s->IsFailed(), 1);
  EXPECT_TRUE(Rendered(s).empty());
  // Failing does not remove the shot at once; it stays listed, drawing nothing, until the next
  // Work.
  EXPECT_EQ(shots_->GetShotCount(), 2);
  EXPECT_EQ(scene_->recordingFlag, 1);
  shots_->Work();
  EXPECT_EQ(shots_->GetShotCount(), 1);
}

TEST_F(ShotScriptDrawTest, AnEndInTheDrawBodyClearsEveryShotAndStopsTheRecording) {
  scene_ = std::make_unique<CSTGSystem>();
  scene_->recordingFlag = 1;
  // Finalize makes two more shots, one of them another Fin. A clear that let those in would leave
  // shots behind or never come to an end.
  const std::string text = R"(script_shot Bad { @Initialize { } @MainLoop { } @DrawLoop { End; } }
    script_shot Fin { @Initialize { } @MainLoop { }
      @Finalize { CreateShot01(0, 0, 1, 0, RED01, 0); CreateShotFromScript(Fin, 0, 0, 0, 0, 0, 0); } })";
  // Together with the scripts this makes 50 + 5 + 1 + 5 + 50 = 111 shots, with the failing one in
  // the exact middle.
  for (int i = 0; i < 50; ++i) Add(new CSTGShot301(float(i), 50, 1, 0, -65535, 0, 5));
  for (int i = 0; i < 5; ++i) Make(text, "Fin");
  Make(text, "Bad");
  for (int i = 0; i < 5; ++i) Make(text, "Fin");
  for (int i = 0; i < 50; ++i) Add(new CSTGShot301(float(i), 60, 1, 0, -65535, 0, 5));
  shots_->Work();
  shots_->Render();  // the walk meets the failing body in the middle and skips the cleared entries
  // Zero also means that nothing made by a Finalize during the clear was kept.
  EXPECT_EQ(shots_->GetShotCount(), 0);
  EXPECT_EQ(scene_->recordingFlag, 0);
  // A further pass over the emptied manager must not bring anything back.
  shots_->Work();
  EXPECT_EQ(shots_->GetShotCount(), 0);
  EXPECT_TRUE(boxes_.empty());
}

}  // namespace
}  // namespace shottest
