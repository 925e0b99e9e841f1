// What the backgrounds draw, read back from the headless device: the user image dimming during a
// bomb and fading under a spell background, the water dimming, the frame strip under the field
// while a boss lives, and the scripts' drawing routines run under the background's opacity.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include "framework/task/task_ids.h"
#include "stg/background/background_default.h"
#include "stg/background/background_ice_mountain.h"
#include "stg/background/background_script.h"
#include "stg/background/background_spell_card.h"
#include "stg/background/background_stage_layer.h"
#include "stg/background/background_user.h"
#include "stg/builtin_images.h"
#include "stg/effect/effect_manager.h"
#include "stg/enemy/enemy_manager.h"
#include "tests/stage/background_world.h"
#include "tests/support/play_boxes.h"

namespace stagetest {
namespace {

constexpr uint32_t kImageColour = 0xFF80C040;
constexpr uint32_t kFrameColour = 0xFF3070B0;

int Channel(uint32_t argb, int shift) { return static_cast<int>(argb >> shift & 0xFF); }

// Each colour channel of `actual` is `colour` times the factor, within one step.
void ExpectScaled(uint32_t actual, uint32_t colour, double factor) {
  for (int shift : {0, 8, 16})
    EXPECT_NEAR(Channel(actual, shift), Channel(colour, shift) * factor, 1.01) << std::hex << actual;
}

struct FakeBoss : CSTGEnemyBase {
  explicit FakeBoss(CSTGScriptVoskBase* script) : script(script) {}
  CSTGScriptVoskBase* GetScriptBase() override { return script; }
  CSTGScriptVoskBase* script;
};

class BackgroundDrawingTest : public BackgroundWorld {
 protected:
  void SetUp() override {
    BackgroundWorld::SetUp();
    if (manager_->FindTexture(stg::kFrameImage) == nullptr)
      AddPixels(stg::kFrameImage, 640, 480, std::vector<uint32_t>(640 * 480, kFrameColour));
  }
  void TearDown() override {
    for (const char* name : {"img\\user.png", CSTGBackGround_Default::kPoolImage}) manager_->DeleteTexture(name);
    graphics_->SetBorderRepaintCounter(1);
    BackgroundWorld::TearDown();
  }
};

TEST_F(BackgroundDrawingTest, AUserImageDimsDuringABombAndIsWholeTheFrameAfter) {
  AddPixels("img\\user.png", 64, 64, std::vector<uint32_t>(64 * 64, kImageColour));
  auto* bg = Add(new CSTGBackGround_User("img\\user.png", 1.0f, 0.5f));
  // Drawn before its first Work: opaque, not nearly invisible.
  EXPECT_EQ(RenderAndRead(200, 200), kImageColour);
  bg->Work();
  SetEffect(CSTGTaskEffect::kBombId, true);
  bg->SetDark(1);
  float alpha = 1.0f;  // stepped in f32 as the background does
  for (int step = 1; step <= 9; ++step) {
    bg->Work();
    alpha += -0.1f;
    ExpectScaled(RenderAndRead(200, 200), kImageColour, std::trunc(alpha * 255.0f) / 255.0);
  }
  SetEffect(CSTGTaskEffect::kBombId, false);
  bg->SetDark(0);
  bg->Work();
  EXPECT_EQ(RenderAndRead(200, 200), kImageColour);
  // The frame is drawn beside the field meanwhile.
  EXPECT_EQ(RenderAndRead(10, 200), kFrameColour);
  // Under a spell-card background it fades to black by 1/30 per frame.
  SetSpellBackground(true);
  alpha = 1.0f;
  for (int step = 1; step <= 31; ++step) {
    bg->Work();
    alpha = std::max(alpha - 1.0f / 30.0f, 0.0f);
    ExpectScaled(RenderAndRead(200, 200), kImageColour, std::trunc(alpha * 255.0f) / 255.0);
  }
}

TEST_F(BackgroundDrawingTest, TheWaterDimsToAQuarterDuringABomb) {
  AddPixels(CSTGBackGround_Default::kPoolImage, 512, 512, std::vector<uint32_t>(512 * 512, 0xFFC0C0C0));
  auto* bg = Add(new CSTGBackGround_Default());
  camera_->SetFocus(0, 0, 0);
  camera_->SetPosition(800, 90, 45);
  camera_->ComputeView();
  for (int i = 0; i < 30; ++i) bg->Work();
  const uint32_t clear = RenderAndRead(224, 400);
  ASSERT_GT(Channel(clear, 8), 16) << std::hex << clear;
  SetEffect(CSTGTaskEffect::kBombId, true);
  bg->SetDark(1);
  bg->Work();
  ASSERT_EQ(bg->GetSheetAlpha(), 0.25f);
  ExpectScaled(RenderAndRead(224, 400), clear, 0.25);
}

// A grey plane facing up, wide enough to fill the field at the landscape's height, in place of the
// built-in landscape.
constexpr char kFlatLandscape[] =
    "xof 0303txt 0032\n"
    "Mesh { 4; -3000;0;-3000;, 3000;0;-3000;, 3000;0;3000;, -3000;0;3000;;\n"
    "  2; 3;0,1,2;, 3;0,2,3;;\n"
    "  MeshNormals { 1; 0;1;0;; 2; 3;0,0,0;, 3;0,0,0;; }\n"
    "  MeshMaterialList { 1; 2; 0, 0;;\n"
    "    Material { 0.6;0.6;0.6;1.0;; 0; 0;0;0;; 0;0;0;; } } }\n";

// The lit part of the landscape's pixel follows the light: down to 0.1 during a bomb, and to nothing
// under a spell background, above what the ambient light gives.
TEST_F(BackgroundDrawingTest, TheLandscapesLitPartFollowsTheLightLevel) {
  std::filesystem::create_directories(dir_->dir().path() / "mesh");
  std::ofstream(dir_->dir().path() / "mesh" / "BackGround_IceMountain.x") << kFlatLandscape;
  auto* bg = Add(new CSTGBackGround_IceMountain());
  camera_->ComputeView();
  bg->Work();
  const uint32_t full = RenderAndRead(224, 240);
  // Under a spell background the light runs down to 0: only the ambient part is left.
  SetSpellBackground(true);
  for (int i = 0; i < 61; ++i) bg->Work();
  ASSERT_EQ(bg->GetLight(), 0.0f);
  const uint32_t ambient = RenderAndRead(224, 240);
  SetSpellBackground(false);
  bg->Work();
  ASSERT_EQ(bg->GetLight(), 1.0f);
  EXPECT_EQ(RenderAndRead(224, 240), full);
  for (int shift : {0, 8, 16}) ASSERT_GT(Channel(full, shift) - Channel(ambient, shift), 40) << std::hex << full;
  SetEffect(CSTGTaskEffect::kBombId, true);
  bg->SetDark(1);
  float light = 1.0f;  // stepped in f32 as the background does
  for (int step = 1; step <= 11; ++step) {
    bg->Work();
    light = std::max(light - 0.1f, 0.1f);
    ASSERT_EQ(bg->GetLight(), light);
    const uint32_t pixel = RenderAndRead(224, 240);
    for (int shift : {0, 8, 16}) {
      const double lit = Channel(full, shift) - Channel(ambient, shift);
      EXPECT_NEAR(Channel(pixel, shift), Channel(ambient, shift) + light * lit, 1.5) << "step " << step;
    }
  }
}

TEST_F(BackgroundDrawingTest, WhileABossLivesTheStripUnderTheFieldIsRepaintedEveryFrame) {
  services_->tasks.AddTask(new CSTGTaskEnemy(), CSTGTaskEnemy::kTaskId, 2, 2);
  AddPixels("img\\user.png", 64, 64, std::vector<uint32_t>(64 * 64, kImageColour));
  auto* bg = Add(new CSTGBackGround_User("img\\user.png", 0.0f, 0.0f));
  for (int i = 0; i < 100; ++i) bg->Work();
  graphics_->SetBorderRepaintCounter(0);
  bg->SetDrawFrame(0);
  EXPECT_EQ(RenderAndRead(300, 470), 0xFF000000u);
  GetSTGTaskEnemy()->AddBoss(std::make_unique<FakeBoss>(nullptr));
  EXPECT_EQ(RenderAndRead(300, 470), kFrameColour);
  EXPECT_EQ(RenderAndRead(10, 200), 0xFF000000u);  // the rest of the frame waits for a redraw
}

// The routines run with the script's drawing alpha times the background's opacity and a white
// colour; the script's own state comes back afterwards.
TEST_F(BackgroundDrawingTest, ScriptRoutinesRunUnderTheBackgroundsOpacityAndGetTheirStateBack) {
  ProbeScriptTask* script = AddStageScript(
      "@BackGround { LogDrawState(); }\n"
      "@DrawBottomObject { LogDrawState(); }\n"
      "@DrawTopObject { SetDrawAlpha(7); LogDrawState(); }\n");
  script->SetDrawAlpha(200);
  script->SetDrawColour(10, 20, 30);
  auto* bg = Add(new CSTGBackGround_Script());
  Add(new CSTGBackGround_StageBottom(), kStageBottomLayerTaskId);
  Add(new CSTGBackGround_StageTop(), kStageTopLayerTaskId);
  for (int i = 0; i < 30; ++i) bg->Work();
  RenderAndRead(0, 0);
  SetEffect(CSTGTaskEffect::kBorderId, true);
  RenderAndRead(0, 0);
  EXPECT_EQ(script->drawStates, (std::vector<std::string>{"100 255 255 255", "200 255 255 255", "7 255 255 255",
                                                          "100 255 255 255", "100 255 255 255", "7 255 255 255"}));
  EXPECT_EQ(bg->GetAlpha(), 0.5f);
  EXPECT_EQ(script->GetDrawAlpha(), 200);
  int32_t r = 0, g = 0, b = 0;
  script->GetDrawColour(&r, &g, &b);
  EXPECT_EQ(std::vector<int32_t>({r, g, b}), std::vector<int32_t>({10, 20, 30}));
  EXPECT_EQ(device()->GetRenderState(platform::D3DRS_ZENABLE), 0u);
  EXPECT_EQ(device()->GetRenderState(platform::D3DRS_FOGENABLE), 0u);
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(BackgroundDrawingTest, AnErrorInADrawingRoutineShowsOneBoxAndReturnsToTheList) {
  const char* routines[] = {"BackGround", "DrawBottomObject", "DrawTopObject"};
  for (const char* routine : routines) {
    SCOPED_TRACE(routine);
    boxes_.clear();
    testsupport::StartPlayBoxesAfresh();  // each case a play of its own
    returnsToList_ = 0;
    AddStageScript(std::string("@") + routine + " { let v; SetDrawAlpha(v); }\n");
    if (routine == std::string("BackGround")) Add(new CSTGBackGround_Script());
    if (routine == std::string("DrawBottomObject")) Add(new CSTGBackGround_StageBottom(), kStageBottomLayerTaskId);
    if (routine == std::string("DrawTopObject")) Add(new CSTGBackGround_StageTop(), kStageTopLayerTaskId);
    RenderAndRead(0, 0);
    EXPECT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(returnsToList_, 1);
    for (int32_t id : {1009, 1002, 1004, 1005}) services_->tasks.DeleteTask(id);
  }
}

TEST_F(BackgroundDrawingTest, ASpellBackgroundRunsTheBossScriptAndDrawsNothingWithoutIt) {
  services_->tasks.AddTask(new CSTGTaskEnemy(), CSTGTaskEnemy::kTaskId, 2, 2);
  ProbeScriptTask boss("@BackGround { LogDrawState(); }\n");
  auto* bg = Add(new CSTGBackGround_SpellCard(), kSpellCardBackgroundTaskId);
  for (int i = 0; i < 15; ++i) bg->Work();
  RenderAndRead(0, 0);  // no boss: nothing
  EXPECT_TRUE(boss.drawStates.empty());
  GetSTGTaskEnemy()->AddBoss(std::make_unique<FakeBoss>(&boss));
  RenderAndRead(0, 0);
  EXPECT_EQ(boss.drawStates, (std::vector<std::string>{"63 255 255 255"}));  // 255 x 0.25
  GetSTGTaskEnemy()->DeleteAllEnemy();
  RenderAndRead(0, 0);
  EXPECT_EQ(boss.drawStates.size(), 1u);
}

}  // namespace
}  // namespace stagetest
