// The stage and spell-card backgrounds frame by frame: their light, opacity, scroll and count
// under the play's conditions (a spell-card background, a bomb or the border, the time stop, the
// cut-in's task parameter), the take-over of the stage background, and the textures they own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include "framework/task/task_ids.h"
#include "stg/background/background_default.h"
#include "stg/background/background_ice_mountain.h"
#include "stg/background/background_spell_card_default.h"
#include "stg/background/background_user.h"
#include "stg/builtin_images.h"
#include "stg/effect/effect_manager.h"
#include "tests/graphics/image_fixtures.h"
#include "tests/stage/background_world.h"

namespace stagetest {
namespace {

constexpr int32_t kBomb = CSTGTaskEffect::kBombId;
constexpr int32_t kBorder = CSTGTaskEffect::kBorderId;
constexpr int32_t kTimeStop = CSTGTaskEffect::kTimeStopId;

class BackgroundKindsTest : public BackgroundWorld {
 protected:
  // A flat image of the size under the name, as a script's loaded image would be.
  void AddImage(const std::string& name, int w, int h, uint32_t colour = 0xFF808080) {
    AddPixels(name, w, h, std::vector<uint32_t>(w * h, colour));
  }
  void TearDown() override {
    for (const char* name : {"img\\user.png", CSTGBackGround_Default::kPoolImage, stg::kSpellBackground1Image,
                             stg::kSpellBackground2Image})
      manager_->DeleteTexture(name);
    BackgroundWorld::TearDown();
  }
};

// The light sinks under a spell-card background and comes back at once when it is gone.
TEST_F(BackgroundKindsTest, TheDefaultLightSinksUnderASpellBackgroundAndReturnsAtOnce) {
  auto* bg = Add(new CSTGBackGround_Default());
  SetSpellBackground(true);
  float expected = 1.0f;
  for (int i = 0; i < 70; ++i) {
    bg->Work();
    expected = std::max(expected - 1.0f / 60.0f, 0.0f);
    ASSERT_NEAR(bg->GetLight(), expected, 1e-5) << "frame " << i;
    EXPECT_EQ(bg->GetLightRate(), -1.0f / 60.0f);
  }
  EXPECT_EQ(bg->GetLight(), 0.0f);
  SetSpellBackground(false);
  bg->Work();
  EXPECT_EQ(bg->GetLight(), 1.0f);
  EXPECT_EQ(bg->GetLightRate(), 1.0f);
  EXPECT_EQ(bg->GetFrameCount(), 71);
}

// A bomb (or the border) dims each kind from the rate its SetDark gave, down to the kind's floor.
TEST_F(BackgroundKindsTest, DuringABombEachKindDimsToItsFloorAndRecoversAfter) {
  AddImage("img\\user.png", 64, 64);
  struct Row {
    const char* kind;
    int32_t effect;
    std::vector<float> dimmed;  // light (3-D kinds) or opacity (User) after each dimmed frame
  } rows[] = {
      {"default", kBomb, {0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.3f}},
      {"ice", kBorder, {0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.1f, 0.1f}},
      {"user", kBomb, {0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.1f, 0.1f}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.kind);
    CSTGBackGroundBase* bg = row.kind == std::string("default") ? static_cast<CSTGBackGroundBase*>(new CSTGBackGround_Default())
                             : row.kind == std::string("ice")   ? static_cast<CSTGBackGroundBase*>(new CSTGBackGround_IceMountain())
                                                                : new CSTGBackGround_User("img\\user.png", 0, 0);
    Add(bg);
    auto level = [&] { return row.kind == std::string("user") ? bg->GetAlpha() : bg->GetLight(); };
    bg->Work();
    EXPECT_EQ(level(), 1.0f);
    SetEffect(row.effect, true);
    bg->SetDark(1);
    for (float expected : row.dimmed) {
      bg->Work();
      EXPECT_NEAR(level(), expected, 1e-5);
    }
    if (row.kind == std::string("default"))
      EXPECT_EQ(static_cast<CSTGBackGround_Default*>(bg)->GetSheetAlpha(), 0.25f);
    SetEffect(row.effect, false);
    bg->SetDark(0);
    bg->Work();
    EXPECT_EQ(level(), 1.0f);  // without the effect the rate is 1 again
    services_->tasks.DeleteTask(kStageBackgroundTaskId);
  }
}

TEST_F(BackgroundKindsTest, AUserImageScrollsAndWrapsAtItsOwnWidthAndFadesUnderASpellBackground) {
  AddImage("img\\user.png", 512, 8);
  auto* bg = Add(new CSTGBackGround_User("img\\user.png", 2.0f, -3.0f));
  std::vector<float> xs;
  for (int i = 0; i < 257; ++i) {
    bg->Work();
    xs.push_back(bg->GetScrollX());
  }
  EXPECT_EQ(xs[0], 2.0f);
  EXPECT_EQ(xs[254], 510.0f);
  EXPECT_EQ(xs[255], 512.0f);  // not past the width yet
  EXPECT_EQ(xs[256], 2.0f);
  EXPECT_GE(bg->GetScrollY(), -8.0f);  // y runs the other way and wraps at the height
  EXPECT_LT(bg->GetScrollY(), 0.0f);
  SetSpellBackground(true);
  float alpha = bg->GetAlpha();
  for (int i = 0; i < 3; ++i) {
    bg->Work();
    alpha -= 1.0f / 30.0f;
    EXPECT_NEAR(bg->GetAlpha(), alpha, 1e-5);
    EXPECT_EQ(bg->GetFadeRate(), -1.0f / 30.0f);
  }
}

// While time is stopped nothing scrolls and no count advances; the cut-in's parameter stops only the
// scroll.
TEST_F(BackgroundKindsTest, TheTimeStopFreezesEveryKindAndTheTaskParameterOnlyTheScroll) {
  AddImage("img\\user.png", 64, 64);
  for (int32_t param : {0, 1}) {
    SCOPED_TRACE(param);
    auto* user = Add(new CSTGBackGround_User("img\\user.png", 1.0f, 0.0f));
    auto* ice = Add(new CSTGBackGround_IceMountain(), 2002);
    auto* spell = Add(new CSTGBackGround_SpellCardDefault(), kSpellCardBackgroundTaskId);
    services_->tasks.SetTaskParam(kStageBackgroundTaskId, param);
    services_->tasks.SetTaskParam(2002, param);
    user->Work();
    ice->Work();
    spell->Work();
    SetEffect(kTimeStop, true);
    const float x = user->GetScrollX(), offset = ice->GetOffsets()[0], y1 = spell->GetY1();
    for (int i = 0; i < 5; ++i) {
      user->Work();
      ice->Work();
      spell->Work();
    }
    EXPECT_EQ(user->GetScrollX(), x);
    EXPECT_EQ(ice->GetOffsets()[0], offset);
    EXPECT_EQ(spell->GetY1(), y1);
    EXPECT_EQ(spell->GetFrameCount(), 1);  // always frozen
    EXPECT_EQ(user->GetFrameCount(), param == 0 ? 1 : 6);
    EXPECT_EQ(ice->GetFrameCount(), param == 0 ? 1 : 6);
    SetEffect(kTimeStop, false);
    for (int32_t id : {1002, 2002, 1003}) services_->tasks.DeleteTask(id);
  }
}

TEST_F(BackgroundKindsTest, ThreeIceMountainCopiesStayOneTileApart) {
  auto* bg = Add(new CSTGBackGround_IceMountain());
  for (int i = 0; i < 3003; ++i) {
    bg->Work();
    std::array<float, 3> o = bg->GetOffsets();
    std::sort(o.begin(), o.end());
    for (int k = 0; k < 2; ++k) {
      const float gap = o[k + 1] - o[k];
      ASSERT_TRUE(gap == 1000.0f || gap == 1001.0f) << "frame " << i << " gap " << gap;
    }
  }
}

TEST_F(BackgroundKindsTest, TheWaterSheetWaversWithinItsBandsAndFlowsAsOne) {
  AddImage(CSTGBackGround_Default::kPoolImage, 512, 512);
  auto* bg = Add(new CSTGBackGround_Default());
  auto& sheet = bg->GetSheet();
  ASSERT_EQ(sheet.GetRows().size(), 64u);
  EXPECT_EQ(sheet.GetRows()[0].left[0], -500.0f);
  for (float speed : sheet.GetSpeeds()) {
    EXPECT_GE(speed, -0.5f);
    EXPECT_LE(speed, 0.5f);
  }
  std::vector<float> before = sheet.GetSpeeds();
  int reversed = 0;
  bool wrapped = false;
  for (int frame = 0; frame < 3200; ++frame) {
    const float v0 = sheet.GetRows()[0].leftUV[1];
    bg->Work();
    const auto& rows = sheet.GetRows();
    if (rows[0].leftUV[1] > v0) wrapped = true;
    for (size_t i = 0; i < rows.size(); ++i) {
      ASSERT_GE(rows[i].left[0], -532.0f);
      ASSERT_LE(rows[i].left[0], -468.0f);
      ASSERT_GE(rows[i].right[0], 468.0f);
      ASSERT_LE(rows[i].right[0], 532.0f);
      // Neighbouring strips keep their texture spacing through every wrap.
      if (i > 0) ASSERT_NEAR(rows[i].leftUV[1] - rows[i - 1].leftUV[1], (511.0f / 512.0f) / 64.0f, 1e-4);
      ASSERT_EQ(rows[i].leftUV[1], rows[i].rightUV[1]);
    }
    for (size_t i = 0; i < before.size(); ++i)
      if (sheet.GetSpeeds()[i] == -before[i] && before[i] != 0) ++reversed;
    before = sheet.GetSpeeds();
  }
  EXPECT_TRUE(wrapped);
  EXPECT_GT(reversed, 0);
  EXPECT_EQ(bg->GetOffsets()[0], -3500.0f + 3200.0f);
}

TEST_F(BackgroundKindsTest, TheBuiltInSpellBackgroundDriftsWithinOneImageAndFadesIn) {
  auto* bg = Add(new CSTGBackGround_SpellCardDefault(), kSpellCardBackgroundTaskId);
  for (float s : {bg->GetSpeedX(), bg->GetSpeedY()}) {
    EXPECT_GE(std::fabs(s), 0.25f);
    EXPECT_LE(std::fabs(s), 0.5f);
  }
  for (int i = 0; i < 2000; ++i) {
    bg->Work();
    if (i >= 1) {
      ASSERT_GE(bg->GetY1(), 256.0f);
      ASSERT_LT(bg->GetY1(), 512.0f);
    }
    ASSERT_LE(std::fabs(bg->GetX2()), 256.0f);
    ASSERT_LE(std::fabs(bg->GetY2()), 256.0f);
    for (float s : {bg->GetSpeedX(), bg->GetSpeedY()}) {
      ASSERT_GE(std::fabs(s), 0.25f);
      ASSERT_LE(std::fabs(s), 1.0f);
    }
    if (i < 59) ASSERT_NEAR(bg->GetOwnAlpha(), (i + 1) / 60.0f, 1e-5);
  }
  EXPECT_EQ(bg->GetOwnAlpha(), 1.0f);
  SetEffect(kBomb, true);
  bg->Work();
  EXPECT_EQ(bg->GetOwnAlpha(), 0.2f);
}

// The stage background stops when a spell background reaches its 61st frame, and comes back once
// when that background ends; one that ends earlier leaves it alone.
TEST_F(BackgroundKindsTest, ASpellBackgroundTakesOverAfterOneSecondAndGivesBackOnce) {
  for (int frames : {59, 60, 61, 100}) {
    SCOPED_TRACE(frames);
    services_->tasks.AddTask(new ProbeTask("stageBackground", &log_), 1002, 3, 0);
    auto* spell = Add(new CSTGBackGround_SpellCardDefault(), kSpellCardBackgroundTaskId);
    for (int i = 0; i < frames; ++i) spell->Work();
    const int32_t held = frames > 60 ? 0 : 1;
    EXPECT_EQ(services_->tasks.GetTask(1002)->GetWorkCounter(), held);
    EXPECT_EQ(services_->tasks.GetTask(1002)->GetRenderCounter(), held);
    services_->tasks.DeleteTask(kSpellCardBackgroundTaskId);
    EXPECT_EQ(services_->tasks.GetTask(1002)->GetWorkCounter(), 1);
    EXPECT_EQ(services_->tasks.GetTask(1002)->GetRenderCounter(), 1);
    services_->tasks.DeleteTask(1002);
  }
  // A stage background already gone when the spell background ends is not looked for again.
  auto* spell = Add(new CSTGBackGround_SpellCardDefault(), kSpellCardBackgroundTaskId);
  for (int i = 0; i < 61; ++i) spell->Work();
  services_->tasks.DeleteTask(kSpellCardBackgroundTaskId);
}

// Images a background finds already loaded are used and left to their owner; the ones its own load
// made go with it.
TEST_F(BackgroundKindsTest, BackgroundsDeleteOnlyTheTexturesTheirOwnLoadsMade) {
  AddImage("img\\user.png", 32, 16);
  AddImage(CSTGBackGround_Default::kPoolImage, 512, 512);
  AddImage(stg::kSpellBackground1Image, 256, 256);
  // The second image only as a file: the background's own load makes it.
  std::filesystem::create_directories(dir_->dir().path() / "img");
  const std::vector<unsigned char> tga = sorvane_test::MakeTga(4, 4, std::vector<uint32_t>(16, 0xFF204060));
  std::ofstream(dir_->dir().path() / "img" / "BackGroundDefault02.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(tga.data()), static_cast<std::streamsize>(tga.size()));
  Add(new CSTGBackGround_User("img\\user.png", 1.0f, 0.0f));
  Add(new CSTGBackGround_Default(), 2002);
  Add(new CSTGBackGround_SpellCardDefault(), kSpellCardBackgroundTaskId);
  EXPECT_TRUE(manager_->IsTextureLoaded(stg::kSpellBackground2Image));
  for (int32_t id : {1002, 2002, 1003}) services_->tasks.DeleteTask(id);
  EXPECT_TRUE(manager_->IsTextureLoaded("img\\user.png"));
  EXPECT_TRUE(manager_->IsTextureLoaded(CSTGBackGround_Default::kPoolImage));
  EXPECT_TRUE(manager_->IsTextureLoaded(stg::kSpellBackground1Image));
  EXPECT_FALSE(manager_->IsTextureLoaded(stg::kSpellBackground2Image));
}

TEST_F(BackgroundKindsTest, AUserImageOutsideTheProgramDirectoryLoadsNothingAndDrawsNothing) {
  auto* bg = Add(new CSTGBackGround_User("..\\outside.png", 1.0f, 0.0f));
  EXPECT_FALSE(manager_->IsTextureLoaded("..\\outside.png"));
  bg->Work();
  EXPECT_EQ(bg->GetScrollX(), 1.0f);  // scrolls unwrapped, unseen
  EXPECT_EQ(RenderAndRead(200, 200), 0xFF000000u);
}

}  // namespace
}  // namespace stagetest
