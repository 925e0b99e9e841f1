// The fade-out and motion-blur screen effects: their timing and the trails they leave in real pixels.
#include <limits>

#include "framework/graphics/screen_effect.h"
#include "framework/task/task_manager.h"
#include "tests/graphics/graphics_fixture.h"

namespace sorvane_test {
namespace {

using namespace platform;

// Steps the screen effects by calling Work and Render directly and checks alpha, tasks, textures
// and real pixels against worked values. Effects added to a task manager are removed through it,
// while the fades on the stack never enter it. The blur works as a pair: the effect's Render comes
// first in a frame, then the scene is drawn, then the companion task's Render finishes it.
// Deleting the effect must take the companion and both named textures with it.
TEST_F(GraphicsTest, FadeOutStepsItsAlphaAndDeletesItselfAfterItsFrames) {
  CTaskManager tasks;
  auto* fade = new CScreenEffect_FadeOut(graphics_, &tasks, {}, 30);
  ASSERT_EQ(tasks.AddTask(fade, kScreenEffectTaskId, 0, 7), 1);
  fade->Work();
  // Each Work takes off 255 / 30 = 8.5, so the first leaves 246.5 and the thirtieth 0.
  EXPECT_FLOAT_EQ(fade->GetAlpha(), 246.5f);
  for (int i = 2; i <= 30; ++i) fade->Work();
  EXPECT_FLOAT_EQ(fade->GetAlpha(), 0.0f);
  tasks.Work();  // the 31st pass: one more transparent frame
  EXPECT_NE(tasks.GetTask(kScreenEffectTaskId), nullptr);
  // This pass finds the fade finished and deletes it, so the fade pointer must not be used after
  // it.
  tasks.Work();
  EXPECT_EQ(tasks.GetTask(kScreenEffectTaskId), nullptr);
  // No frames at all: the first pass makes it transparent, the second removes it.
  auto* instant = new CScreenEffect_FadeOut(graphics_, &tasks, {}, 0);
  tasks.AddTask(instant, kScreenEffectTaskId, 0, 7);
  instant->Work();
  EXPECT_FLOAT_EQ(instant->GetAlpha(), 0.0f);
  tasks.Work();
  EXPECT_EQ(tasks.GetTask(kScreenEffectTaskId), nullptr);
}

TEST_F(GraphicsTest, FadeOutDrawsBack2OrNothingForADeletedTexture) {
  CTaskManager tasks;
  // BACK2 holds a red picture; the fade draws it over the screen at its alpha.
  graphics_->SetRenderTarget("BACK2");
  // The clear goes to BACK2, the current target, and not to the screen.
  device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f);
  graphics_->SetRenderTarget("DEFAULT");
  // Two frames make a step of 255 / 2 = 127.5. An empty texture handle makes the fade draw BACK2.
  CScreenEffect_FadeOut fade(graphics_, &tasks, {}, 2);
  fade.Render();
  EXPECT_TRUE(ColorNear(Pixel(320, 240), 0xFFFF0000));
  fade.Work();  // alpha 127.5 -> 127
  device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f);
  fade.Render();
  // Red at alpha 127 over black gives 255 * 127 / 255 = 127, or 0x7F. The OR sets the alpha byte,
  // so only the colour is compared.
  EXPECT_TRUE(ColorNear(Pixel(320, 240) | 0xFF000000, 0xFF7F0000));
  AddPixels("picture", 1, 1, {0xFF00FF00});
  CScreenEffect_FadeOut gone(graphics_, &tasks, manager_->GetTextureHandle("picture"), 10);
  manager_->DeleteTexture("picture");
  device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f);
  gone.Render();
  // BACK2 is still red here, so black shows that a stale handle draws nothing and does not fall
  // back to BACK2.
  EXPECT_EQ(Pixel(320, 240), 0xFF000000u);
  graphics_->ClearRenderTarget("BACK2");
}

TEST_F(GraphicsTest, MotionBlurTargetsCoverTheRectangleAndANewEffectReplacesTheOld) {
  CTaskManager tasks;
  // Starts from 0 so that the 5 checked below comes from making the effect.
  graphics_->SetBorderRepaintCounter(0);
  tasks.AddTask(new CScreenEffect_MotionBlurA(graphics_, &tasks, manager_, 10, 32, 16, 416, 464, 0.5f, 3, 2),
                kScreenEffectTaskId, 0, 1);
  ASSERT_NE(manager_->GetTexture("MotionBlurA"), nullptr);
  // The right edge at 416 fits in 512, the next power of two; the second effect's edge at 640
  // needs 1024.
  EXPECT_EQ(manager_->GetTexture("MotionBlurA")->GetWidth(), 512);
  EXPECT_EQ(manager_->GetTexture("MotionBlurB")->GetHeight(), 512);
  EXPECT_EQ(graphics_->GetBorderRepaintCounter(), 5);
  CTaskWorkSpace* firstCompanion = tasks.GetTask(kMotionBlurCompanionTaskId);
  ASSERT_NE(firstCompanion, nullptr);
  // The argument is built before AddTask is entered, so the constructor starts while the first
  // effect's targets still hold the same names. Afterwards those names must stand for the new,
  // wider textures.
  tasks.AddTask(new CScreenEffect_MotionBlurA(graphics_, &tasks, manager_, 10, 0, 0, 640, 480, 0.5f, 3, 2),
                kScreenEffectTaskId, 0, 1);
  ASSERT_NE(tasks.GetTask(kScreenEffectTaskId), nullptr);
  EXPECT_EQ(manager_->GetTexture("MotionBlurA")->GetWidth(), 1024) << "the old targets went with the old effect";
  // A rectangle 340 wide whose right edge is at 640: the targets reach past it (1024, not 512).
  tasks.AddTask(new CScreenEffect_MotionBlurA(graphics_, &tasks, manager_, 10, 300, 0, 640, 200, 0.5f, 3, 2),
                kScreenEffectTaskId, 0, 1);
  EXPECT_EQ(manager_->GetTexture("MotionBlurB")->GetWidth(), 1024);
  // Only the effect's task is deleted; the companion and both textures have to go as a result.
  tasks.DeleteTask(kScreenEffectTaskId);
  EXPECT_EQ(tasks.GetTask(kMotionBlurCompanionTaskId), nullptr);
  EXPECT_EQ(manager_->IsTextureLoaded("MotionBlurA"), 0);
  EXPECT_EQ(manager_->IsTextureLoaded("MotionBlurB"), 0);
}

TEST_F(GraphicsTest, MotionBlurTrailsFadeGeometrically) {
  CTaskManager tasks;
  auto* blur = new CScreenEffect_MotionBlurA(graphics_, &tasks, manager_, 10, 32, 16, 416, 464, 0.5f, 3, 2);
  tasks.AddTask(blur, kScreenEffectTaskId, 0, 1);
  auto* companion = tasks.GetTask(kMotionBlurCompanionTaskId);
  ASSERT_NE(companion, nullptr);
  CTexture* white = AddPixels("spark", 1, 1, {0xFFFFFFFF});
  // Frame 1 draws a white square; later frames draw nothing, so only its trail remains.
  const uint32_t expected[4] = {0xFFFFFFFF, 0xFF7F7F7F, 0xFF3F3F3F, 0xFF1F1F1F};  // g = 127
  for (int frame = 0; frame < 4; ++frame) {
    SCOPED_TRACE(frame);
    // The same rectangle as the effect's, given as a size: 416 - 32 = 384 wide and 464 - 16 = 448
    // high.
    graphics_->SetViewport(32, 16, 384, 448);
    graphics_->BeginScene();
    // The order matters: whatever should leave a trail is drawn between this Render and the
    // companion's.
    blur->Render();
    graphics_->SetBlendMode(1);
    if (frame == 0) white->DrawRect(0, 0, 1, 1, 100, 100, 120, 120, 0xFFFFFFFF, 0xFFFFFF);
    companion->Render();
    EXPECT_EQ(graphics_->GetRenderTargetName(), "DEFAULT");
    // Strength 0.5 gives level 127, and each frame scales the last by 127 / 255: 255, 127, 63, 31.
    // The tolerance of 2 allows for rounding.
    EXPECT_TRUE(ColorNear(Pixel(110, 110), expected[frame], 2));
    // x = 20 lies left of the rectangle's edge at 32, so no blur may reach it.
    EXPECT_EQ(Pixel(20, 110), 0xFF000000u);
    graphics_->EndScene();
  }
  tasks.DeleteTask(kScreenEffectTaskId);
  manager_->DeleteTexture("spark");
}

TEST_F(GraphicsTest, MotionBlurOfAStrengthOutsideAnyLevelStillDrawsATrail) {
  // NaN gives level 0 (no trail), a strength past every level the lowest byte of the top level.
  struct Case {
    float strength;
    uint32_t trail;
  } const cases[] = {{std::numeric_limits<float>::quiet_NaN(), 0xFF000000u}, {1e30f, 0xFFFFFFFFu}};
  CTexture* white = AddPixels("spark", 1, 1, {0xFFFFFFFF});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.strength);
    CTaskManager tasks;
    auto* blur = new CScreenEffect_MotionBlurA(graphics_, &tasks, manager_, 10, 32, 16, 416, 464, c.strength, 3, 2);
    tasks.AddTask(blur, kScreenEffectTaskId, 0, 1);
    CTaskWorkSpace* companion = tasks.GetTask(kMotionBlurCompanionTaskId);
    ASSERT_NE(companion, nullptr);
    for (int frame = 0; frame < 2; ++frame) {
      // Cleared in each frame, so white in the second can only come from the trail and not from
      // the square drawn in the first.
      device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f);
      graphics_->BeginScene();
      blur->Render();
      graphics_->SetBlendMode(1);
      if (frame == 0) white->DrawRect(0, 0, 1, 1, 100, 100, 120, 120, 0xFFFFFFFF, 0xFFFFFF);
      companion->Render();
      graphics_->EndScene();
    }
    // Read after the second frame, which draws no square: level 0 leaves black, and a lowest byte
    // of 0xFF keeps the white undimmed.
    EXPECT_TRUE(ColorNear(Pixel(110, 110), c.trail, 2));
    // Removes this strength's effect and its textures before the next one makes its own under the
    // same names.
    tasks.DeleteTask(kScreenEffectTaskId);
  }
  manager_->DeleteTexture("spark");
}

}  // namespace
}  // namespace sorvane_test
