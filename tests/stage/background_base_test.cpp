// The part every background shares: darkening, the stage layers following the stage background,
// and the frame around the play field, read back from the device.
#include <gtest/gtest.h>

#include <vector>

#include "framework/graphics/clamped_colour_byte.h"
#include "framework/task/task_ids.h"
#include "stg/background/background_base.h"
#include "stg/background/background_play_state.h"
#include "stg/builtin_images.h"
#include "tests/stage/stage_world.h"

namespace stagetest {
namespace {

constexpr uint32_t kFrameColour = 0xFF3070B0;
constexpr uint32_t kMarkerColour = 0xFFE02010;

// A background that only draws the frame, with its count set by the test.
struct FrameOnly : CSTGBackGroundBase {
  void Render() override { DrawFrame(); }
  void SetCount(int32_t count) { frameCount_ = count; }
};

class BackgroundBaseTest : public StageWorld {
 protected:
  void SetUp() override {
    StageWorld::SetUp();
    AddScene();
    if (manager_->FindTexture(stg::kFrameImage) == nullptr)
      AddPixels(stg::kFrameImage, 640, 480, std::vector<uint32_t>(640 * 480, kFrameColour));
    AddPixels("marker", 1, 1, {kMarkerColour});
  }
  void TearDown() override {
    manager_->DeleteTexture("marker");
    graphics_->SetBorderRepaintCounter(1);
    StageWorld::TearDown();
  }
  // Paints a marker at (x, y), then lets the background draw, and reads the pixel back.
  uint32_t PixelAfterFrame(FrameOnly& background, int x, int y) {
    graphics_->SetViewport(0, 0, 640, 480);
    graphics_->SetBlendMode(0);
    manager_->FindTexture("marker")->DrawRect(0, 0, 1, 1, x - 2, y - 2, x + 2, y + 2, 0xFFFFFFFF, 0);
    background.Render();
    return Pixel(x, y);
  }
};

TEST_F(BackgroundBaseTest, SetDarkLowersTheLightAndOpacityThenRaisesTheLight) {
  FrameOnly background;
  EXPECT_EQ(background.GetLight(), 1.0f);
  EXPECT_EQ(background.GetLightRate(), 0.0f);
  EXPECT_EQ(background.GetDrawFrame(), 1);
  background.SetDark(1);
  EXPECT_EQ(background.GetLightRate(), -0.1f);
  EXPECT_EQ(background.GetAlpha(), 0.1f);
  background.SetDark(0);
  EXPECT_EQ(background.GetLightRate(), 0.1f);
  EXPECT_EQ(background.GetAlpha(), 0.1f);  // the opacity comes back through each kind's own work
}

TEST_F(BackgroundBaseTest, SuspendAndResumeCarryTheStageLayersWorkCounters) {
  auto* background = new FrameOnly();
  services_->tasks.AddTask(background, kStageBackgroundTaskId, 3, 0);
  services_->tasks.AddTask(new ProbeTask("top", &log_), kStageTopLayerTaskId, 3, 6);
  services_->tasks.AddTask(new ProbeTask("bottom", &log_), kStageBottomLayerTaskId, 3, 1);
  background->OnSuspend();
  background->OnSuspend();
  EXPECT_EQ(services_->tasks.GetTask(1004)->GetWorkCounter(), -1);
  EXPECT_EQ(services_->tasks.GetTask(1005)->GetWorkCounter(), -1);
  EXPECT_EQ(services_->tasks.GetTask(1004)->GetRenderCounter(), 1);
  background->OnResume();
  EXPECT_EQ(services_->tasks.GetTask(1004)->GetWorkCounter(), 0);
  EXPECT_EQ(services_->tasks.GetTask(1005)->GetWorkCounter(), 0);
  services_->tasks.DeleteTask(1004);
  background->OnResume();  // a missing layer is passed over
  EXPECT_EQ(services_->tasks.GetTask(1005)->GetWorkCounter(), 1);
}

TEST_F(BackgroundBaseTest, TheFrameIsRepaintedWhileYoungOrWhileTheRedrawCounterRunsOrWithDeviceItem7) {
  struct Row {
    int32_t count, redrawCounter;
    uint8_t drawFrame;
    int32_t item7;  // the "Device" setting that repaints the frame every frame
    bool repainted;
  } rows[] = {
      {0, 0, 1, 0, true},   {90, 0, 1, 0, true},  {91, 0, 1, 0, false}, {500, 0, 1, 0, false},
      {500, 1, 1, 0, true}, {500, 5, 1, 0, true}, {0, 0, 0, 0, false},  {500, 5, 0, 0, false},
      {91, 0, 1, 1, true},  {500, 0, 1, 1, true}, {500, 0, 0, 1, false},
  };
  for (const Row& row : rows) {
    FrameOnly background;
    background.SetCount(row.count);
    background.SetDrawFrame(row.drawFrame);
    graphics_->SetBorderRepaintCounter(row.redrawCounter);
    dir_->app().GetDeviceSettings().item[7] = row.item7;
    // The left strip, the strip above, and the strip below the field.
    for (auto [x, y] : {std::pair{10, 200}, std::pair{300, 8}, std::pair{300, 470}}) {
      EXPECT_EQ(PixelAfterFrame(background, x, y), row.repainted ? kFrameColour : kMarkerColour)
          << "count " << row.count << " counter " << row.redrawCounter << " frame " << int(row.drawFrame) << " item 7 "
          << row.item7 << " at "
          << x << "," << y;
    }
    // The field itself is never drawn over.
    EXPECT_EQ(PixelAfterFrame(background, 200, 200), kMarkerColour);
  }
}

TEST(ClampedColourByteTest, BytesComeFromTheClampedLevel) {
  EXPECT_EQ(ClampedColourByte(255.0f), 255);  // a first frame before the first clamp draws opaque
  EXPECT_EQ(ClampedColourByte(1.0f), 255);
  EXPECT_EQ(ClampedColourByte(0.525f), 133);
  EXPECT_EQ(ClampedColourByte(-3.0f), 0);
  EXPECT_EQ(ClampedColourByte(std::numeric_limits<float>::quiet_NaN()), 0);
  EXPECT_EQ(ClampedColourByte(0.5f, 192.0f), 96);
  EXPECT_EQ(ClampedColourByte(2.0f, 128.0f), 128);
}

}  // namespace
}  // namespace stagetest
