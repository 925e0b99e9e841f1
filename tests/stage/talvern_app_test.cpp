// The application object: start-up and shut-down, the "Key" record, the frame's order of passes
// and draw decisions, the speed keys, R back to the title, the frame-rate title, exceptions, and
// the fixed keys acting once per input update under a slow-down.
#include "front/talvern_app.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/audio/direct_sound.h"
#include "framework/graphics/auto_fps_controller.h"
#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/fps_controller.h"
#include "framework/graphics/text_renderer.h"
#include "framework/graphics/texture_manager.h"
#include "framework/input/direct_input.h"
#include "front/game_task_manager.h"
#include "front/instance_lock.h"
#include "front/system_sound.h"
#include "front/system_task.h"
#include "platform/codepage.h"
#include "platform/message_box.h"
#include "platform/program_directory.h"
#include "platform/sdl_window.h"
#include "platform/single_instance.h"
#include "platform/window.h"
#include "tests/stage/app_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

using stagetest::ConfigDat;
using stagetest::CountingTask;
using stagetest::DeviceRecord;
using stagetest::WithProbeTitle;
using testsupport::HeadlessDriver;
using Task = HeadlessDriver::TaskState;

// The task list takes ownership, so the returned pointer is good only while the task stays listed.
// Tests that clear the scene must not read it afterwards.
CountingTask* AddCounter(HeadlessDriver& driver, int32_t id = 1002, int32_t work = 3, int32_t render = 0) {
  auto* task = new CountingTask;
  driver.app().GetTaskManager()->AddTask(task, id, work, render);
  return task;
}

TEST(TalvernAppTest, StartUpBuildsTheSingletonsThenTheSystemTaskAndTheTitle) {
  int titles = 0;
  HeadlessDriver driver(WithProbeTitle(&titles));
  ASSERT_TRUE(driver.Started());
  EXPECT_EQ(titles, 1);
  // Each entry begins with the id and the work and render layers: the system task is 0 on layers 3
  // and 7, the title 4 on layers 3 and 3.
  EXPECT_EQ(driver.GetState().tasks, (std::vector<Task>{{0, 3, 7, 1, 1, 0}, {4, 3, 3, 1, 1, 0}}));
  EXPECT_NE(GetSystemTask(), nullptr);
  EXPECT_EQ(GetGameTaskManager(), driver.app().GetTaskManager());
  EXPECT_NE(GetDirectGraphics(), nullptr);
  EXPECT_NE(GetTextureManager(), nullptr);
  EXPECT_EQ(GetDirectSound(), static_cast<CDirectSound*>(driver.app().GetSound()));
  EXPECT_EQ(GetDirectInput(), driver.app().GetInput());
  EXPECT_NE(GetTextRenderer(), nullptr);
  EXPECT_EQ(GetFpsController(), driver.app().GetFpsController());
  EXPECT_EQ(GetAutoFpsController(), driver.app().GetAutoFpsController());
  EXPECT_EQ(driver.app().GetFpsController()->GetTargetFps(), 60);
  EXPECT_EQ(std::vector<std::string>(driver.app().GetPackList().begin(), driver.app().GetPackList().end()),
            std::vector<std::string>{"sorvan.dat"});
  EXPECT_EQ(platform::GetWindowText(GetDirectGraphics()->GetWindowHandle()), CTALVERNApp::MakeTitle());
  // The literal is UTF-8, while the window title is kept in the system code page, so it is
  // converted before comparing.
  EXPECT_EQ(CTALVERNApp::MakeTitle(), platform::Utf8ToSystem("Sorvane～v1.00a～"));
  EXPECT_TRUE(std::filesystem::is_directory(driver.dir().path() / "replay"));
  const platform::WindowIcon icon = platform::GetWindowIcon(GetDirectGraphics()->GetWindowHandle());
  EXPECT_EQ(icon.width, 64);
  EXPECT_EQ(icon.height, 64);
  // Four bytes for each pixel, 16384 in all.
  EXPECT_EQ(icon.rgba.size(), 64u * 64u * 4u);
  EXPECT_TRUE(driver.Boxes().empty());
}

TEST(TalvernAppTest, AnExistingReplayDirectoryIsKept) {
  HeadlessDriver::Options options;
  // The directory exists before start-up, so start-up's own creation of it must leave the contents
  // alone.
  options.files = {{"replay/old_replay00.dat", "kept"}};
  HeadlessDriver driver(options);
  ASSERT_TRUE(driver.Started());
  EXPECT_EQ(testsupport::ReadFileBytes(driver.dir().path() / "replay" / "old_replay00.dat"), "kept");
}

TEST(TalvernAppTest, StartUpRemovesWhatInterruptedSavesOfItsOwnFilesLeft) {
  HeadlessDriver::Options options;
  // A leftover is named with a dot, the target's name, a six-character suffix and .saving. Removal
  // depends on both the target's name and its directory: script_index.dat at the top, old_replay
  // files under replay in any letter case, and snapshot names made of digits and a letter under
  // snapshot. Near misses such as .notes.dat and .mine.bmp must survive.
  options.files = {{".script_index.dat.Ab12Cd.saving", "cut off"},
                   {".notes.txt.Ab12Cd.saving", "the user's: kept"},
                   {"replay/.old_replay00.dat.Ab12Cd.saving", "cut off"},
                   {"replay/.Old_Replay01.DAT.Xy34Zw.saving", "cut off"},
                   {"replay/old_replay00.dat", "kept"},
                   {"replay/.notes.dat.Ab12Cd.saving", "no replay's: kept"},
                   {"snapshot/.snapshot000a.bmp.Ab12Cd.saving", "cut off"},
                   {"snapshot/.snapshot1234c.bmp.Ab12Cd.saving", "cut off"},
                   {"snapshot/.mine.bmp.Ab12Cd.saving", "left for the next save of its name"},
                   {"script/a/.boss_save.dat.Ab12Cd.saving", "left for the next save of its name"}};
  HeadlessDriver driver(options);
  ASSERT_TRUE(driver.Started());
  const std::filesystem::path top = driver.dir().path();
  for (const char* gone : {".script_index.dat.Ab12Cd.saving", "replay/.old_replay00.dat.Ab12Cd.saving",
                           "replay/.Old_Replay01.DAT.Xy34Zw.saving", "snapshot/.snapshot000a.bmp.Ab12Cd.saving",
                           "snapshot/.snapshot1234c.bmp.Ab12Cd.saving"})
    EXPECT_FALSE(std::filesystem::exists(top / gone)) << gone;
  for (const char* kept : {".notes.txt.Ab12Cd.saving", "replay/old_replay00.dat", "replay/.notes.dat.Ab12Cd.saving",
                           "snapshot/.mine.bmp.Ab12Cd.saving", "script/a/.boss_save.dat.Ab12Cd.saving"})
    EXPECT_TRUE(std::filesystem::exists(top / kept)) << kept;
}

// A task that checks, when it dies, that the managers tasks rely on still exist.
struct WitnessTask : CTaskWorkSpace {
  explicit WitnessTask(bool* sawManagers) : saw(sawManagers) {}
  // Runs when the task list deletes the task, so it sees the singletons exactly as they stand at
  // that moment.
  ~WitnessTask() override {
    *saw = GetTextureManager() != nullptr && GetDirectSound() != nullptr && GetDirectInput() != nullptr &&
           GetTextRenderer() != nullptr && GetFpsController() != nullptr && GetAutoFpsController() != nullptr &&
           GetDirectGraphics() != nullptr;
  }
  // The result goes out through a pointer because the task is gone by the time it is read; the
  // bool must outlive the driver.
  bool* saw;
};

TEST(TalvernAppTest, ShutDownDeletesTheTasksFirstAndEverySingletonAfterThem) {
  bool sawManagers = false;
  {
    // The inner block ends the driver, and with it the application, before the checks below.
    HeadlessDriver driver;
    ASSERT_TRUE(driver.Started());
    driver.app().GetTaskManager()->AddTask(new WitnessTask(&sawManagers), 1009, 4, 8);
    driver.Step(2);
  }
  // The flag starts false, so true proves both that the task was deleted and that every manager it
  // looks for still existed.
  EXPECT_TRUE(sawManagers);
  EXPECT_EQ(GetGameApp(), nullptr);
  EXPECT_EQ(GetGameTaskManager(), nullptr);
  EXPECT_EQ(GetSystemTask(), nullptr);
  EXPECT_EQ(GetDirectGraphics(), nullptr);
  EXPECT_EQ(GetTextureManager(), nullptr);
  EXPECT_EQ(GetDirectSound(), nullptr);
  EXPECT_EQ(GetDirectInput(), nullptr);
  EXPECT_EQ(GetTextRenderer(), nullptr);
  EXPECT_EQ(GetFpsController(), nullptr);
  EXPECT_EQ(GetAutoFpsController(), nullptr);
  // The creator table is global, so shut-down has to empty it or the next application would start
  // with old entries.
  EXPECT_FALSE(static_cast<bool>(stg::GetTaskCreators().system));
}

// The device cannot be made where the video driver has no OpenGL: Initialize fails, nothing is
// left behind and nothing is shown. Run in a fresh process, where video is not started yet.
TEST(TalvernAppDeathTest, AFailedGraphicsStartEndsWithNoTaskAndNoMessage) {
  // The threadsafe style runs the test program again for the child instead of only forking, so the
  // child does not inherit video already started by earlier tests.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // A failed expectation in the child would not reach the parent, so the conditions are folded
  // into the exit code. The driver sits in an inner block so that GetGameApp is checked after its
  // destruction.
  EXPECT_EXIT(
      {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        bool ok;
        {
          HeadlessDriver driver;
          ok = !driver.Started() && driver.Boxes().empty() && GetGameTaskManager() == nullptr &&
               GetSystemTask() == nullptr && GetDirectGraphics() == nullptr;
        }
        std::exit(ok && GetGameApp() == nullptr ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// ---- the "Key" record

std::vector<uint8_t> KeyRecord(const char* tag, std::vector<int32_t> values) {
  // The tag field is 16 zeroed bytes, and the tag must fit in it. Values follow as four bytes
  // each, lowest first: 300 becomes 2C 01 00 00.
  std::vector<uint8_t> out(16, 0);
  std::memcpy(out.data(), tag, std::strlen(tag));
  for (int32_t v : values) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
  }
  return out;
}

struct KeyCase {
  // Also becomes the suffix of the generated test's name, so it may hold only letters and digits.
  const char* name;
  std::optional<std::vector<uint8_t>> record;  // nothing: no config.dat
  // Pad-0 buttons of OK, cancel, shot, slow, bomb, skip, pause, user (-1: none) and the threshold.
  int32_t ok, cancel, shot, slow, bomb, skip, pause, user, threshold;
};

class KeyRecordTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyRecordTest, BindsTheFourteenVirtualKeysToTheRecordsButtons) {
  const KeyCase& c = GetParam();
  HeadlessDriver::Options options;
  options.pads = 1;
  if (c.record) options.files = {{"config.dat", ConfigDat({{"Key", *c.record}})}};
  // Without the title, whose OK and cancel would act on the presses below (cancel then OK quits).
  options.beforeStart = [](CTALVERNApp& app) { app.GetTaskCreators().title = nullptr; };
  HeadlessDriver driver(options);
  ASSERT_TRUE(driver.Started());
  CDirectInput& input = *driver.app().GetInput();
  struct Role {
    int32_t id, slot;
  };
  // Ids 0 to 4 and 6 keep the same slot in every case; the others take theirs from the case.
  const Role roles[] = {{0, 0},       {1, 1},          {2, 2},        {3, 3},         {4, 7},
                        {5, c.ok},    {6, 4},          {7, c.cancel}, {8, c.shot},    {9, c.slow},
                        {10, c.bomb}, {11, c.skip},    {12, c.pause}, {13, c.user}};
  for (const Role& role : roles) {
    SCOPED_TRACE(role.id);
    platform::PadState& pad = driver.input().pads[0];
    pad = platform::PadState{};
    if (role.slot < 0) {
      // No pad binding: no button or direction presses it.
      for (uint8_t& b : pad.buttons) b = 0x80;
      pad.x = -1000;
      pad.y = -1000;
    } else if (role.slot < 4) {
      // One past the threshold is the smallest deflection that must count. Slots 0 and 1 move x, 2
      // and 3 move y, and even slots push negative: slot 3 with threshold 300 sets y to 301.
      const int32_t push = c.threshold + 1;
      (role.slot == 0 ? pad.x : role.slot == 1 ? pad.x : pad.y) = (role.slot % 2 == 0) ? -push : push;
    } else {
      pad.buttons[role.slot - 4] = 0x80;
    }
    driver.Step(1);
    EXPECT_EQ(input.GetVirtualKeyState(role.id), role.slot < 0 ? KEY_FREE : KEY_PUSH);
    // The released frame makes the next role's press a fresh KEY_PUSH even on a shared slot.
    // Without a record, ids 4, 7 and 10 all sit on slot 7.
    pad = platform::PadState{};
    driver.Step(1);
  }
  // Just inside the threshold the stick reads centred.
  driver.input().pads[0].x = -c.threshold;
  // A deflection equal to the threshold still counts as centred, which together with threshold + 1
  // above pins the limit exactly.
  driver.Step(1);
  EXPECT_EQ(input.GetVirtualKeyState(0), KEY_FREE);
}

// The record's order differs from KeyCase's: shot, bomb, slow, skip, OK, cancel, threshold, pause,
// user. So 10, 11, 12 in the record come out as shot 10, bomb 11 and slow 12, and the seventh
// value, 300, is the threshold. A wrong tag leaves all the start-up bindings in place.
INSTANTIATE_TEST_SUITE_P(
    Records, KeyRecordTest,
    ::testing::Values(KeyCase{"NoFile", std::nullopt, 5, 7, 5, 6, 7, 8, 9, -1, 500},
                      KeyCase{"WrongTag", KeyRecord("KEY001", {10, 11, 12, 13, 14, 15, 300, 16, 17}), 5, 7, 5, 6,
                              7, 8, 9, -1, 500},
                      KeyCase{"Valid", KeyRecord("KEY002", {10, 11, 12, 13, 14, 15, 300, 16, 17}), 14, 15, 10, 12,
                              11, 13, 16, 17, 300},
                      // A short record overwrites only its own length: shot and bomb.
                      KeyCase{"Short", KeyRecord("KEY002", {10, 11}), 5, 7, 10, 6, 11, 8, 9, -1, 500}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- one frame

TEST(TalvernAppTest, EachFrameRunsWorkDrawingAndEightPostFrameWalksAtSixtyFramesPerSecond) {
  HeadlessDriver driver;
  ASSERT_TRUE(driver.Started());
  // The first frame comes late (start-up sleeps 100 ms after the pacers are made) and does not sleep.
  driver.Step(1);
  CountingTask* task = AddCounter(driver, 1002, 3, 0);
  // Drops the sleeps of start-up and the first frame, so exactly one per measured frame remains.
  driver.clock().sleeps.clear();
  EXPECT_EQ(driver.Step(3), 3);
  EXPECT_EQ(task->work, 3);
  EXPECT_EQ(task->render, 3);
  // Three frames with eight post-frame walks each.
  EXPECT_EQ(task->postFrame, 24);
  // Includes the first frame, which ran before the counting task was added.
  EXPECT_EQ(driver.app().GetFrameCounter(), 4);
  ASSERT_EQ(driver.clock().sleeps.size(), 3u);
  // A sixtieth of a second is 16.67 ms, and the clock counts whole milliseconds, so each wait is
  // one side or the other.
  for (uint32_t s : driver.clock().sleeps) EXPECT_TRUE(s == 16 || s == 17) << s;
}

TEST(TalvernAppTest, ASlowDownSkipsInputAndWorkButNotDrawingOrThePostFramePass) {
  HeadlessDriver driver;
  ASSERT_TRUE(driver.Started());
  CountingTask* task = AddCounter(driver);
  // Level 2 means two frames skipped for each one run.
  GetSystemTask()->SetSlow(1, 2);
  driver.Step(9);
  EXPECT_EQ(task->work, 3);  // logic on one frame in three
  EXPECT_EQ(driver.app().GetLogicFrameCount(), 3);
  EXPECT_EQ(task->render, 9);
  // Nine frames times eight walks: the slow-down does not thin out this pass.
  EXPECT_EQ(task->postFrame, 72);
  EXPECT_EQ(driver.app().GetFrameCounter(), 9);
}

struct DrawCase {
  const char* name;
  int32_t frameSkip;                  // the "Device" record's
  // Runs after start-up and before the first counted frame, so it can adjust pacers that already
  // exist.
  std::function<void(CTALVERNApp&)> setUp;
  int32_t frames;
  int32_t drawn;
};

class DrawDecisionTest : public ::testing::TestWithParam<DrawCase> {};

TEST_P(DrawDecisionTest, DrawsTheFramesThePacerKeeps) {
  const DrawCase& c = GetParam();
  HeadlessDriver::Options options;
  options.files = {{"config.dat", ConfigDat({{"Device", DeviceRecord(c.frameSkip)}})}};
  HeadlessDriver driver(options);
  ASSERT_TRUE(driver.Started());
  CountingTask* task = AddCounter(driver);
  // The cases without an adjustment pass nullptr, which leaves the function empty, and calling it
  // would throw.
  if (c.setUp) c.setUp(driver.app());
  driver.Step(c.frames);
  EXPECT_EQ(task->work, c.frames);  // logic runs every frame
  EXPECT_EQ(task->render, c.drawn);
}

// A skip of 2 draws one frame in three, so 6 frames give 2. The first skip comes from the
// configuration record and the second is set on the fixed pacer, and both must give the same
// count.
INSTANTIATE_TEST_SUITE_P(
    Pacing, DrawDecisionTest,
    ::testing::Values(DrawCase{"EveryFrame", 0, nullptr, 6, 6},
                      DrawCase{"ForcedSkipTwo", 2, nullptr, 6, 2},
                      DrawCase{"SpeedUpSkipTwo", 0, [](CTALVERNApp& app) { app.GetFpsController()->SetSkip(2); }, 6, 2},
                      DrawCase{"VariableOnTime", -1, nullptr, 6, 6},
                      // A budget of 3: two more frames go undrawn after the first's wait lowers it.
                      DrawCase{"VariableBudget", -1, [](CTALVERNApp& app) { app.GetAutoFpsController()->SetBudget(3); },
                               6, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TalvernAppTest, AQuitDuringWorkEndsTheLoopBeforeDrawing) {
  HeadlessDriver driver;
  ASSERT_TRUE(driver.Started());
  CountingTask* task = AddCounter(driver);
  task->onWork = [&driver, task] {
    // Stops the application in the middle of the second frame's work pass.
    if (task->work == 2) driver.app().SetRunning(0);
  };
  // The frame that was cut short is included in the returned count.
  EXPECT_EQ(driver.Step(5), 2);
  EXPECT_TRUE(driver.Ended());
  EXPECT_EQ(task->render, 1);
  // Only the first frame reached its eight post-frame walks.
  EXPECT_EQ(task->postFrame, 8);
}

TEST(TalvernAppTest, AnExceptionInAFrameShowsItsTextAndTheNextFrameRunsNormally) {
  HeadlessDriver driver;
  ASSERT_TRUE(driver.Started());
  CountingTask* task = AddCounter(driver);
  task->onWork = [task] {
    // The counter has already been raised when the exception leaves, so the third frame sees 3 and
    // does not throw again.
    if (task->work == 2) throw std::runtime_error("broken frame");
  };
  driver.Step(3);
  ASSERT_EQ(driver.Boxes().size(), 1u);
  EXPECT_EQ(driver.Boxes()[0], (std::pair<std::string, std::string>{"error", "broken frame"}));
  EXPECT_EQ(task->work, 3);
  EXPECT_EQ(task->render, 2);  // the failing frame drew nothing
  // Three frames began, but the one that threw is not counted.
  EXPECT_EQ(driver.app().GetFrameCounter(), 2);
}

TEST(TalvernAppTest, AReturnAskedByACallThatThenThrowsIsStillPerformed) {
  int titles = 0;
  HeadlessDriver driver(WithProbeTitle(&titles));
  ASSERT_TRUE(driver.Started());
  CountingTask* task = AddCounter(driver, 1001, 0, 7);
  // Throws on every call, yet only one box is expected below, because the return to the title
  // deletes this task in the same frame.
  task->onWork = [] {
    GetSystemTask()->ReturnToMenu(0);
    throw std::runtime_error("after the request");
  };
  driver.Step(1);
  EXPECT_FALSE(GetGameTaskManager()->IsReturnToMenuPending());
  // The list is back to what start-up leaves: the system task and a new title, with 1001 gone.
  EXPECT_EQ(driver.GetState().tasks, (std::vector<Task>{{0, 3, 7, 1, 1, 0}, {4, 3, 3, 1, 1, 0}}));
  // One title from start-up and one from the return.
  EXPECT_EQ(titles, 2);
  ASSERT_EQ(driver.Boxes().size(), 1u);
}

TEST(TalvernAppTest, RBackToTheTitleClearsTheSceneAndKeepsTheFrameCounter) {
  int titles = 0;
  HeadlessDriver driver(WithProbeTitle(&titles));
  ASSERT_TRUE(driver.Started());
  AddCounter(driver, 1001, 0, 7);
  // A second task with another id and layers checks that the whole scene is cleared, not only task
  // 1001.
  AddCounter(driver, 6, 3, 3);
  driver.Hold(stagetest::kDikR, 2, 1);  // pressed at frame 2, released (PULL) at frame 3
  // Five frames cover the press, the release that triggers the return, and one frame in the new
  // title.
  driver.Step(5);
  EXPECT_EQ(titles, 2);
  EXPECT_EQ(driver.GetState().tasks, (std::vector<Task>{{0, 3, 7, 1, 1, 0}, {4, 3, 3, 1, 1, 0}}));
  EXPECT_EQ(driver.app().GetFrameCounter(), 4);  // five frames, the R frame not counted
}

TEST(TalvernAppTest, TheFrameRateTitleIsSetEverySixtyFramesInVariablePacingOnly) {
  // 0 keeps the fixed pacer and -1 selects the variable one.
  for (int32_t skip : {0, -1}) {
    SCOPED_TRACE(skip);
    HeadlessDriver::Options options;
    options.files = {{"config.dat", ConfigDat({{"Device", DeviceRecord(skip)}})}};
    HeadlessDriver driver(options);
    ASSERT_TRUE(driver.Started());
    const platform::HWND window = GetDirectGraphics()->GetWindowHandle();
    driver.Step(1);
    // Window text is in the system code page and has to become UTF-8 to match the literals.
    const std::string first = platform::SystemToUtf8(platform::GetWindowText(window));
    // Two full periods of sixty frames, so the title read next comes from a complete second of the
    // fake clock.
    driver.Step(120);
    const std::string later = platform::SystemToUtf8(platform::GetWindowText(window));
    if (skip == 0) {
      EXPECT_EQ(first, "Sorvane～v1.00a～");
      EXPECT_EQ(later, "Sorvane～v1.00a～");
    } else {
      // The first wait measures already.
      EXPECT_EQ(first.rfind("Sorvane～v1.00a～[Work：", 0), 0u) << first;
      // After a measured second at exactly 60 frames per second.
      EXPECT_EQ(later.rfind("Sorvane～v1.00a～[Work：", 0), 0u) << later;
      // The fake clock advances only by what is slept, so the measured rate can be expected
      // exactly.
      EXPECT_NE(later.find("60.00fps"), std::string::npos) << later;
    }
  }
}

// ---- the speed keys

struct SpeedStep {
  int32_t key;
  int32_t frame;  // pressed at this frame
  int32_t held;   // frames held before release (0: still held at the end)
};
struct SpeedCase {
  const char* name;
  std::vector<SpeedStep> steps;
  std::vector<int32_t> alsoHeld;  // held through the whole run
  int32_t frames;
  // The skip is read from the fixed pacer and the target from the variable one; each key must set
  // both, whichever pacer is in use.
  int32_t skip, target;
};

class SpeedKeyTest : public ::testing::TestWithParam<SpeedCase> {};

TEST_P(SpeedKeyTest, SetTheSpeedUpSkipAndTheVariableTarget) {
  const SpeedCase& c = GetParam();
  HeadlessDriver driver;
  ASSERT_TRUE(driver.Started());
  for (const SpeedStep& s : c.steps) {
    if (s.held > 0) {
      driver.Hold(s.key, s.frame, s.held);
    } else {
      // Press leaves the key down, which is how a key still held at the end of the run is
      // expressed.
      driver.Press(s.key, s.frame);
    }
  }
  // Modifier keys are held from before the first frame, so they are already down when the other
  // key acts.
  driver.SetHeld(c.alsoHeld);
  driver.Step(c.frames);
  EXPECT_EQ(driver.app().GetFpsController()->GetSkip(), c.skip);
  EXPECT_EQ(driver.app().GetAutoFpsController()->GetTargetFps(), c.target);
}

using stagetest::kDikLeftCtrl;
using stagetest::kDikPageDown;
using stagetest::kDikPageUp;
using stagetest::kDikRightCtrl;
using stagetest::kDikSpace;

// Each Page Up adds 2 to the skip and sets the target to 60 * (skip + 1): five presses give 10 and
// 660. The skip stops at 20, so the eleventh press changes nothing and the target stays at 1260.
// Space and Ctrl with Page Up go straight to 20 with a target of 1200. One Page Down after two
// Page Ups gives 0, not 2, so it resets instead of stepping back. Presses sit on every second
// frame because each needs a released frame before the next.
INSTANTIATE_TEST_SUITE_P(
    Keys, SpeedKeyTest,
    ::testing::Values(
        SpeedCase{"SpaceHeld", {{kDikSpace, 1, 0}}, {}, 4, 20, 1200},
        SpeedCase{"SpaceReleased", {{kDikSpace, 1, 3}}, {}, 6, 0, 60},
        SpeedCase{"FivePageUps",
                  {{kDikPageUp, 0, 1}, {kDikPageUp, 2, 1}, {kDikPageUp, 4, 1}, {kDikPageUp, 6, 1}, {kDikPageUp, 8, 1}},
                  {}, 11, 10, 660},
        SpeedCase{"ElevenPageUpsStopAtTheTop",
                  {{kDikPageUp, 0, 1}, {kDikPageUp, 2, 1}, {kDikPageUp, 4, 1}, {kDikPageUp, 6, 1}, {kDikPageUp, 8, 1},
                   {kDikPageUp, 10, 1}, {kDikPageUp, 12, 1}, {kDikPageUp, 14, 1}, {kDikPageUp, 16, 1},
                   {kDikPageUp, 18, 1}, {kDikPageUp, 20, 1}},
                  {}, 23, 20, 1260},
        SpeedCase{"PageUpWithLeftCtrl", {{kDikPageUp, 2, 1}}, {kDikLeftCtrl}, 5, 20, 1200},
        SpeedCase{"PageUpWithRightCtrl", {{kDikPageUp, 2, 1}}, {kDikRightCtrl}, 5, 20, 1200},
        SpeedCase{"PageDownAfterPageUps", {{kDikPageUp, 0, 1}, {kDikPageUp, 2, 1}, {kDikPageDown, 4, 1}}, {}, 7, 0, 60}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- fixed keys under a slow-down act once per input update

TEST(TalvernAppTest, UnderASlowDownOneReleaseOfROrPageUpActsOnce) {
  int titles = 0;
  HeadlessDriver driver(WithProbeTitle(&titles));
  ASSERT_TRUE(driver.Started());
  // Logic on one frame in four: a key state read by the input update stays for four frames.
  GetSystemTask()->SetSlow(0, 3);
  // Four frames cover one whole slow-down period, so the input update at the end of the first
  // period is sure to see both keys down.
  driver.Hold(stagetest::kDikR, 0, 4);
  driver.Hold(stagetest::kDikPageUp, 0, 4);
  // Long enough for the release to be read and then stay visible over several frames, where acting
  // on each of them would open more titles and raise the skip again.
  driver.Step(16);
  EXPECT_EQ(titles, 2);  // start-up and one R
  EXPECT_EQ(driver.app().GetFpsController()->GetSkip(), 2);
  // One Page Up: a skip of 2 and a target of 60 * 3.
  EXPECT_EQ(driver.app().GetAutoFpsController()->GetTargetFps(), 180);
}

// ---- the run loop's own keys, on the real run loop

struct PassCounts {
  int work = 0, render = 0, postFrame = 0;
};

class RunLoopApp : public CTALVERNApp {
 public:
  // Takes the address of the fixture's pointer, because the task does not exist until Initialize
  // runs.
  explicit RunLoopApp(CountingTask** task) : task_(task) {}
  int Initialize() override {
    // The base call creates the task manager used below, so its failure is passed on before
    // anything is added.
    if (!CTALVERNApp::Initialize()) return 0;
    *task_ = new CountingTask;
    // The manager owns the task and deletes it at shut-down, so the fixture's pointer must not be
    // followed once Run has returned.
    GetTaskManager()->AddTask(*task_, 100, 0, 0);
    return 1;
  }

 private:
  CountingTask** task_;
};

class TalvernRunLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = platform::NativeApplicationDirectory();
    // Points the application at an empty temporary directory, so these runs neither read nor
    // change files beside the test program.
    platform::SetNativeApplicationDirectory(dir_.path().string());
    // Events left in the process-wide queue, such as an earlier test's F12, would otherwise reach
    // this test's loop.
    Drain();
  }
  void TearDown() override {
    Drain();
    platform::SetNativeApplicationDirectory(saved_);
  }
  static void Drain() {
    platform::Msg m;
    // Passing true removes each message, so the loop ends when the queue is empty.
    while (platform::PeekMessage(m, true)) {
    }
  }
  // Queues a key press addressed to the application's window. The graphics object must exist at
  // that point, since the window id is read from it.
  static void PushKey(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = SDL_GetWindowID(platform::GetSdlWindow(GetDirectGraphics()->GetWindowHandle()));
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
  }
  testsupport::TempDir dir_;
  std::string saved_;
  testsupport::FakeClock clock_;
  CountingTask* task_ = nullptr;
};

TEST_F(TalvernRunLoopTest, RunsPacedFramesUntilF12) {
  RunLoopApp app(&task_);
  ASSERT_EQ(app.Init(nullptr), 1);
  platform::HWND window = nullptr;
  // Run does not return until the loop ends, so the sleep hook is where the test can look in and
  // act while frames are running.
  clock_.onSleep = [&](uint32_t) {
    if (GetDirectGraphics() == nullptr) return;
    // Kept in a local because the graphics object that knows the handle is gone after Run.
    window = GetDirectGraphics()->GetWindowHandle();
    // The press is queued in the third frame's wait and ends the loop before a fourth frame, hence
    // a frame counter of 3.
    if (task_ != nullptr && task_->work == 3) PushKey(SDLK_F12);
  };
  EXPECT_EQ(app.Run(), 1);
  EXPECT_EQ(app.IsRunning(), 0);
  EXPECT_EQ(app.GetFrameCounter(), 3);
  EXPECT_FALSE(platform::IsWindow(window));  // F12 closed the window, which ended the loop
  EXPECT_EQ(app.GetGraphics(), nullptr);     // Finalize deleted it
}

TEST_F(TalvernRunLoopTest, PPausesAndResumesTheWholeProgram) {
  RunLoopApp app(&task_);
  app.Init(nullptr);
  int pauses = 0;
  int workAtPause = -1;
  std::vector<int> framesWhilePaused;
  clock_.onSleep = [&](uint32_t ms) {
    if (task_ == nullptr) return;
    // The length of the sleep tells the two states apart: a paced frame waits about 16 ms, the
    // paused loop 10.
    if (ms == 10) {  // paused: no frame runs, the loop sleeps
      ++pauses;
      framesWhilePaused.push_back(task_->work);
      // The second P, sent at the third paused sleep, resumes the program.
      if (pauses == 3) PushKey(SDLK_p);
      return;
    }
    // The first paced wait records the work count and sends the P that pauses.
    if (workAtPause < 0) {
      workAtPause = task_->work;
      PushKey(SDLK_p);
    } else if (task_->work > workAtPause) {
      // Reached only once work has grown again, which shows the resume took effect before the test
      // quits.
      PushKey(SDLK_F12);
    }
  };
  EXPECT_EQ(app.Run(), 1);
  EXPECT_EQ(pauses, 3);
  // Every sample taken while paused must equal the count at the moment of pausing.
  EXPECT_EQ(framesWhilePaused, (std::vector<int>(3, workAtPause)));
}

TEST_F(TalvernRunLoopTest, ClosingTheWindowQuits) {
  RunLoopApp app(&task_);
  app.Init(nullptr);
  int framesAtClose = -1;
  clock_.onSleep = [&](uint32_t) {
    // Waits until a frame has done its work, and then acts only once, so a single close event is
    // queued.
    if (task_ == nullptr || task_->work == 0 || framesAtClose >= 0) return;
    framesAtClose = task_->work;
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    e.window.windowID = SDL_GetWindowID(platform::GetSdlWindow(GetDirectGraphics()->GetWindowHandle()));
    SDL_PushEvent(&e);
  };
  EXPECT_EQ(app.Run(), 1);
  EXPECT_EQ(app.GetFrameCounter(), framesAtClose);  // the close ends the loop before another frame
}

// ---- the single-instance lock

TEST(InstanceLockTest, ASecondInstanceEndsSilentlyAndAnUnmadeLockIsReportedButRuns) {
  std::vector<std::string> boxes;
  // The hook is global and holds a reference to boxes, so it has to be removed before this
  // function returns.
  platform::SetMessageBoxHook([&](std::string_view, std::string_view text, unsigned) {
    boxes.emplace_back(text);
    return platform::IDOK;
  });
  testsupport::TempDir dir;
  std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
  platform::NamedMutex first("sorvan_mutex", dir.path().string());
  EXPECT_TRUE(MayRunWithLock(first));
  // The first lock is still alive, so the same name in the same directory is refused, and without
  // a message.
  platform::NamedMutex second("sorvan_mutex", dir.path().string());
  EXPECT_FALSE(MayRunWithLock(second));
  EXPECT_TRUE(boxes.empty());
  // The lock's directory does not exist, so the lock cannot be made. The program may still run,
  // but one message must name the path.
  platform::NamedMutex unmade("sorvan_mutex", (dir.path() / "missing").string());
  EXPECT_TRUE(MayRunWithLock(unmade));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("missing"), std::string::npos) << boxes[0];
  platform::SetMessageBoxHook({});
}

}  // namespace
