// The pause menu in a running play through the headless driver: what it holds and gives back
// whichever way it ends, the keys it takes and when, its darkening picture, and a paused recording
// and a paused playback staying frame for frame alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "framework/graphics/direct_graphics.h"
#include "framework/input/direct_input.h"
#include "framework/task/task_ids.h"
#include "framework/task/task_manager.h"
#include "platform/image/image_decoder.h"
#include "stg/menu/stage_task_sets.h"
#include "stg/menu/stg_pause.h"
#include "stg/menu/stg_stage_clear.h"
#include "stg/stage/stg_system.h"
#include "stg/stage/system_services.h"
#include "tests/stage/app_fixtures.h"
#include "tests/stage/probe_play.h"

namespace {

using namespace stagetest::probeplay;
using stagetest::kDikEscape;

CTaskManager& Tasks() { return *stg::GetGameTaskManager(); }
CSTGPause* Pause() { return dynamic_cast<CSTGPause*>(Tasks().GetTask(CSTGPause::kTaskId)); }

std::map<int32_t, Task> Counters(const HeadlessDriver& driver) {
  std::map<int32_t, Task> out;
  for (const Task& t : driver.GetState().tasks) out[t.id] = t;
  return out;
}

// Presses and releases a key: the release is seen one logic frame after the press. A key pressed
// again right after its release reads HOLD, not PUSH: taps of one key need a frame between them.
// `pace` is the number of frames per logic frame (3 under Slow(2), where the keys are read only in
// every third frame).
void Tap(HeadlessDriver& driver, int32_t key, int32_t pace = 1) {
  const int32_t f = driver.FramesRun();
  driver.Press(key, f);
  driver.Release(key, f + pace);
  driver.Step(2 * pace);
}

struct ExitRow {
  const char* name;
  int item;     // the item chosen with OK; -1 closes with `key`; -2 a scene clear before the fourth Work
  int32_t key;
};

struct Condition {
  bool extraHolds;  // a time stop holding 1002, 1006 and 1008, and a cut-in holding 1003
  bool absentIds;   // no 1003 and no 1012
};

class PauseExitE2E : public ::testing::TestWithParam<std::tuple<ExitRow, Condition>> {};

TEST_P(PauseExitE2E, ThePauseHoldsTheStageAndGivesBackExactlyWhatItHeld) {
  const auto [row, condition] = GetParam();
  Probes probes;
  HeadlessDriver driver(StageOptions(&probes));
  ASSERT_TRUE(driver.StartPlay(StageRequest()));
  Tasks().AddTask(new stagetest::ProbeTask("top", &probes.log), 1004, 3, 6);
  Tasks().AddTask(new stagetest::ProbeTask("bottom", &probes.log), 1005, 3, 1);
  if (!condition.absentIds) {
    Tasks().AddTask(new stagetest::ProbeTask("spellBackground", &probes.log), 1003, 3, 0);
    Tasks().AddTask(new stagetest::ProbeTask("event", &probes.log), 1012, 0, 8);
  }
  if (condition.extraHolds) {
    for (int32_t id : {1002, 1006, 1008, 1003}) Tasks().SetWorkEnable(id, 0);
  }
  driver.Step(5);
  const std::map<int32_t, Task> before = Counters(driver);
  Tap(driver, kDikEscape);
  ASSERT_NE(Pause(), nullptr);
  EXPECT_EQ(Pause()->frameCount, 0);  // made in the post-frame pass of the release's frame

  // Construction held the work of the whole set; drawing still runs.
  std::map<int32_t, Task> held = Counters(driver);
  for (int32_t id : stg::menu::kPauseWork) {
    if (!before.count(id)) continue;
    EXPECT_EQ(held[id].workCounter, before.at(id).workCounter - 1) << id;
    EXPECT_EQ(held[id].renderCounter, before.at(id).renderCounter) << id;
  }
  // OK pressed and released within the first four Works does nothing.
  std::vector<float> brightness;
  const int32_t f = driver.FramesRun();
  driver.Press(kDikZ, f);
  driver.Release(kDikZ, f + 1);
  for (int i = 0; i < 3; ++i) {
    if (row.item == -2 && i == 2) break;
    driver.Step(1);
    ASSERT_NE(Pause(), nullptr);
    brightness.push_back(Pause()->GetBrightness());
  }
  if (row.item == -2) {
    // A scene clear before the fourth Work: the pause goes with the stage.
    stg::GetSystemServices()->ReturnToMenu(0);
    driver.Step(1);
    EXPECT_EQ(TaskIds(driver), (std::vector<int32_t>{0, 4}));
    return;
  }
  driver.Step(1);
  brightness.push_back(Pause()->GetBrightness());
  EXPECT_EQ(Pause()->frameCount, 4);
  held = Counters(driver);
  for (int32_t id : stg::menu::kPauseRender) {
    if (!before.count(id)) continue;
    EXPECT_EQ(held[id].renderCounter, before.at(id).renderCounter - 1) << id;
  }
  EXPECT_EQ(held[1001].renderCounter, before.at(1001).renderCounter);  // the score board stays
  EXPECT_EQ(held[1010].renderCounter, before.at(1010).renderCounter);

  for (int i = 0; i < row.item; ++i) {
    Tap(driver, kDikDown);
    driver.Step(1);
  }
  if (row.item >= 0) {
    EXPECT_EQ(Pause()->row, row.item);
  }
  Tap(driver, row.item >= 0 ? kDikZ : row.key);
  EXPECT_EQ(Pause(), nullptr);
  const std::string name = row.name;
  if (name == "title") {
    EXPECT_EQ(TaskIds(driver), (std::vector<int32_t>{0, 4}));
    return;
  }
  if (name == "scriptList") {
    EXPECT_EQ(TaskIds(driver), (std::vector<int32_t>{0}));  // the list, when it exists, is kept and shown
    EXPECT_EQ(GetSTGSystem(), nullptr);
    return;
  }
  if (name == "restart") {
    EXPECT_EQ(probes.players, 2);  // the game started again in the closing frame
    ASSERT_NE(GetSTGSystem(), nullptr);
    EXPECT_EQ(GetSTGSystem()->retryRequest, 0);
    return;
  }
  const std::map<int32_t, Task> after = Counters(driver);
  for (const auto& [id, task] : before) {
    ASSERT_TRUE(after.count(id)) << id;
    EXPECT_EQ(after.at(id).workCounter, task.workCounter) << id;
    EXPECT_EQ(after.at(id).renderCounter, task.renderCounter) << id;
  }
  // Darkening: the greys of the first Works, in f32.
  const std::vector<int32_t> greys = ExpectedGreys(static_cast<int>(brightness.size()));
  for (size_t i = 0; i < brightness.size(); ++i) EXPECT_EQ(static_cast<int32_t>(brightness[i] * 255.0f), greys[i]);
}

INSTANTIATE_TEST_SUITE_P(
    Exits, PauseExitE2E,
    ::testing::Combine(::testing::Values(ExitRow{"continue", 0, 0}, ExitRow{"cancel", -1, kDikX},
                                         ExitRow{"pauseKey", -1, kDikEscape}, ExitRow{"restart", 3, 0},
                                         ExitRow{"title", 1, 0}, ExitRow{"scriptList", 2, 0},
                                         ExitRow{"sceneClear", -2, 0}),
                       ::testing::Values(Condition{true, false}, Condition{false, true})),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param).extraHolds ? "_Held" : "_Absent");
    });

TEST(PauseE2E, TheGreysFallToPointFourInTwelveWorksAndStay) {
  Probes probes;
  HeadlessDriver driver(StageOptions(&probes));
  ASSERT_TRUE(driver.StartPlay(StageRequest()));
  driver.Step(5);
  Tap(driver, kDikEscape);
  std::vector<int32_t> greys;
  for (int i = 0; i < 14; ++i) {
    driver.Step(1);
    greys.push_back(static_cast<int32_t>(Pause()->GetBrightness() * 255.0f));
  }
  EXPECT_EQ(greys, (std::vector<int32_t>{242, 229, 216, 203, 191, 178, 165, 152, 140, 127, 114, 102, 102, 102}));
}

// During a playback "从头开始" only sets the retry request and closes the pause: the play goes on
// without a restart.
TEST(PauseE2E, ARestartChosenDuringAPlaybackGoesOnWithoutRestarting) {
  Probes probes;
  HeadlessDriver driver(StageOptions(&probes));
  ASSERT_TRUE(driver.StartPlay(StageRequest()));
  GetSTGSystem()->playbackFlag = 1;
  driver.Step(5);
  Tap(driver, kDikEscape);
  ASSERT_NE(Pause(), nullptr);
  driver.Step(4);
  for (int i = 0; i < 3; ++i) {
    Tap(driver, kDikDown);
    driver.Step(1);
  }
  ASSERT_EQ(Pause()->row, 3);
  const int32_t stageFrame = GetSTGSystem()->stageFrameCounter;
  Tap(driver, kDikZ);
  EXPECT_EQ(Pause(), nullptr);
  driver.Step(10);
  EXPECT_EQ(probes.players, 1);
  EXPECT_EQ(GetSTGSystem()->retryRequest, 1);
  EXPECT_GE(GetSTGSystem()->stageFrameCounter, stageFrame + 10);  // the same stage, playing on
}

// A play over a vertical gradient image, so a flipped or shifted picture shows.
HeadlessDriver::Options GradientOptions(Probes* probes) {
  HeadlessDriver::Options options = StageOptions(probes);
  UseImageBackground(options, VerticalGradient());
  return options;
}

// The field shows the picture of the moment of pausing, darkening, from the third Work on; the frame
// beside it keeps its colours. Also while the stage start's fade-in (0x10000, 60 frames) runs: it
// selects the main target for its drawing, which resets the viewport, and gives the field clip back.
class FrozenPictureE2E : public ::testing::TestWithParam<int32_t> {};

TEST_P(FrozenPictureE2E, TheFrozenPictureDarkensOverTheFieldWhileTheFrameStays) {
  Probes probes;
  HeadlessDriver driver(GradientOptions(&probes));
  ASSERT_TRUE(driver.StartPlay(StageRequest()));
  const int32_t openAt = GetParam();
  driver.Step(openAt);
  ASSERT_EQ(Tasks().GetTask(kScreenEffectTaskId) != nullptr, openAt < 60);
  const int32_t f = driver.FramesRun();
  driver.Press(kDikEscape, f);
  driver.Release(kDikEscape, f + 1);
  driver.Step(2);
  ASSERT_NE(Pause(), nullptr);
  const std::vector<uint32_t> live = driver.ReadPicture();  // the frame whose pass opened the pause
  const int ys[] = {20, 100, 200, 300, 450};
  ASSERT_NE(At(live, 300, 20), At(live, 300, 300));  // the gradient is there
  driver.Step(2);
  const std::vector<int32_t> greys = ExpectedGreys(12);
  for (int work = 3; work <= 12; ++work) {
    driver.Step(1);
    const std::vector<uint32_t> picture = driver.ReadPicture();
    for (int y : ys) {
      for (int shift : {0, 8, 16}) {
        const int expected = static_cast<int>((At(live, 300, y) >> shift & 0xFF) * greys[work - 1] / 255.0);
        EXPECT_NEAR(static_cast<int>(At(picture, 300, y) >> shift & 0xFF), expected, 1)
            << "work " << work << " y " << y << " shift " << shift;
      }
    }
    EXPECT_EQ(At(picture, 10, 240), At(live, 10, 240)) << "work " << work;  // the frame beside the field
  }
  Tap(driver, kDikX);
  ASSERT_EQ(Pause(), nullptr);
  driver.Step(1);
  EXPECT_EQ(At(driver.ReadPicture(), 300, 200), At(live, 300, 200));  // the stage draws again
}

INSTANTIATE_TEST_SUITE_P(OpenedAt, FrozenPictureE2E, ::testing::Values(20, 65),
                         [](const auto& info) { return "Frame" + std::to_string(info.param); });

// HOME seen in the frame whose pass opens the pause: the next scene is the pause's still and the
// snapshot's picture at once, and both hold it.
TEST(PauseE2E, ASnapshotOfTheFrameThePauseCapturesHoldsItsPictureAndSoDoesTheStill) {
  constexpr int32_t kDikHome = 0xC7;
  Probes probes;
  HeadlessDriver driver(GradientOptions(&probes));
  ASSERT_TRUE(driver.StartPlay(StageRequest()));
  driver.Step(65);
  const int32_t f = driver.FramesRun();
  driver.Press(kDikEscape, f);
  driver.Release(kDikEscape, f + 1);
  driver.Press(kDikHome, f + 1);
  driver.Step(2);
  ASSERT_NE(Pause(), nullptr);
  const std::vector<uint32_t> live = driver.ReadPicture();
  driver.Step(3);  // the captured scene, then the third Work draws the still
  const std::vector<uint32_t> still = driver.ReadPicture();
  const std::string file = testsupport::ReadFileBytes(driver.dir().path() / "snapshot" / "snapshot000a.bmp");
  platform::DecodedImage shot;
  ASSERT_TRUE(platform::DecodeImage(reinterpret_cast<const uint8_t*>(file.data()), file.size(), &shot));
  ASSERT_EQ(shot.width, 640);
  ASSERT_EQ(shot.height, 480);
  const int32_t grey = ExpectedGreys(3)[2];
  for (int y : {20, 100, 200, 300, 450}) {
    EXPECT_EQ(shot.argb[size_t(y) * 640 + 300] & 0xFFFFFF, At(live, 300, y)) << "snapshot, y " << y;
    ExpectScaled(At(still, 300, y), At(live, 300, y), grey / 255.0, "still, y " + std::to_string(y));
  }
  EXPECT_EQ(shot.argb[240 * 640 + 10] & 0xFFFFFF, At(live, 10, 240));  // the frame is in the snapshot
}

// Draws a small marker in the left strip of the frame in its next Render only; it sets the
// whole-screen viewport itself and gives the one it found back, so what draws after it is clipped
// as before.
struct FrameMarker : CTaskWorkSpace {
  static constexpr uint32_t kColour = 0xFFE02010;
  void Render() override {
    if (!armed) return;
    armed = false;
    platform::GraphicsDevice* device = GetDirectGraphics()->GetDevice();
    const platform::D3DVIEWPORT8 found = device->GetViewport();
    GetDirectGraphics()->SetViewport(0, 0, 640, 480);
    platform::D3DRECT rect;
    rect.x1 = 6, rect.y1 = 230, rect.x2 = 20, rect.y2 = 250;
    device->Clear(1, &rect, platform::D3DCLEAR_TARGET, kColour, 1.0f);
    device->SetViewport(found);
  }
  bool armed = false;
};

// Past its first 90 frames the background leaves the frame alone, so a marker drawn over it stays,
// unless the "Device" setting item 7 has the frame repainted every frame; the pause opening and its
// closing each have the frame repainted.
class FrameRepaintE2E : public ::testing::TestWithParam<bool> {};

TEST_P(FrameRepaintE2E, AMarkerOnTheFrameStaysUntilTheFrameIsRepainted) {
  const bool item7 = GetParam();
  constexpr uint32_t kFrame = 0xFF3070B0;
  Probes probes;
  HeadlessDriver::Options options = GradientOptions(&probes);
  UseFlatFrame(options, kFrame);
  if (item7)
    options.files.emplace_back("config.dat", stagetest::ConfigDat({{"Device", stagetest::DeviceRecord(0, 1)}}));
  HeadlessDriver driver(options);
  ASSERT_TRUE(driver.StartPlay(StageRequest()));
  auto* marker = new FrameMarker;
  Tasks().AddTask(marker, 60, 0, 7);
  driver.Step(100);
  auto seen = [&driver] { return At(driver.ReadPicture(), 12, 240); };
  ASSERT_EQ(seen(), kFrame & 0xFFFFFF);
  marker->armed = true;
  driver.Step(1);
  ASSERT_EQ(seen(), FrameMarker::kColour & 0xFFFFFF);
  driver.Step(1);
  EXPECT_EQ(seen(), (item7 ? kFrame : FrameMarker::kColour) & 0xFFFFFF) << "the frame after, item 7 " << item7;
  if (item7) return;
  Tap(driver, kDikEscape);
  ASSERT_NE(Pause(), nullptr);
  driver.Step(1);
  EXPECT_EQ(seen(), kFrame & 0xFFFFFF) << "repainted as the pause opens";
  driver.Step(5);  // the stage is no longer drawn
  marker->armed = true;
  driver.Step(3);
  ASSERT_EQ(seen(), FrameMarker::kColour & 0xFFFFFF);  // nothing repaints the frame while paused
  Tap(driver, kDikX);
  ASSERT_EQ(Pause(), nullptr);
  driver.Step(1);
  EXPECT_EQ(seen(), kFrame & 0xFFFFFF) << "repainted as the pause closes";
}

INSTANTIATE_TEST_SUITE_P(DeviceItem7, FrameRepaintE2E, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "On" : "Off"); });

}  // namespace

namespace {

// A stage script that plays on the recorded keys: left, right and shot move a value that, with a
// draw from the play's generator, goes into the score every frame; drawing draws from whatever
// generator drawing gets.
struct KeyedStage : CTaskWorkSpace {
  void Work() override {
    CDirectInput* input = GetDirectInput();
    if (input->GetVirtualKeyState(0) == KEY_HOLD) value -= 1;
    if (input->GetVirtualKeyState(1) == KEY_HOLD) value += 2;
    if (input->GetVirtualKeyState(5) == KEY_PUSH) value += 100;
    GetSTGSystem()->AddScore(value + static_cast<int32_t>(GetGameApp()->GetRandReal(0, 100)));
  }
  void Render() override { drawn += GetGameApp()->GetRandReal(0, 1); }
  int32_t value = 0;
  double drawn = 0;
};

// The keyed stage as a stage file that ends in a stage clear at its frame 150, slowed down to one
// logic frame in three from its start or not.
std::string KeyedStageFile(bool slow) {
  return std::string("#Sorvane[Stage]\n#Title[Probe stage]\n#ScriptVersion[2]\n#BackGround[Default]\n"
                     "script_stage_main {\n"
                     "  let value = 0;\n"
                     "  let frame = 0;\n"
                     "  @Initialize { ") +
         (slow ? "Slow(2); " : "") +
         "}\n"
         "  @MainLoop {\n"
         "    frame++;\n"
         "    if (GetKeyState(VK_LEFT) == KEY_HOLD) { value = value - 1; }\n"
         "    if (GetKeyState(VK_RIGHT) == KEY_HOLD) { value = value + 2; }\n"
         "    if (GetKeyState(VK_SHOT) == KEY_PUSH) { value = value + 100; }\n"
         "    AddScore(value + truncate(rand(0, 100)));\n"
         "    if (frame == 150) { Clear; }\n"
         "  }\n"
         "  @DrawTopObject { let r = rand(0, 1); }\n"
         "}\n";
}

// How a play runs: SPACE held in its playback; the stage file in place of the keyed probe stage,
// with its Slow(2) or without.
struct PlayVariant {
  const char* name;
  bool spaceHeld;
  bool stageFile;
  bool slow;
};

int32_t Pace(const PlayVariant& variant) { return variant.slow ? 3 : 1; }

HeadlessDriver::Options KeyedOptions(Probes* probes, const PlayVariant& variant) {
  HeadlessDriver::Options options = StageOptions(probes);
  if (variant.stageFile) options.files[0].second = KeyedStageFile(variant.slow);
  auto base = options.beforeStart;
  options.beforeStart = [base, stageFile = variant.stageFile](CTALVERNApp& app) {
    const auto fileStage = app.GetTaskCreators().stageScript;
    base(app);
    if (stageFile) {
      app.GetTaskCreators().stageScript = fileStage;
      return;
    }
    app.GetTaskCreators().stageScript = [](const std::string&) {
      return stg::StageScriptTask{new KeyedStage, false};
    };
  };
  return options;
}

HeadlessDriver::Options KeyedOptions(Probes* probes) {
  return KeyedOptions(probes, PlayVariant{"Probe", false, false, false});
}

GameStartRequest KeyedRequest(const PlayVariant& variant) {
  GameStartRequest request = StageRequest();
  if (variant.stageFile) request.scriptVersion = 2;
  return request;
}

int32_t StageFrame() { return GetSTGSystem()->stageFrameCounter; }

// Steps one frame at a time until the stage has worked to `frame`, keeping the logic hash (or
// another of the driver's hashes) of every frame in which the stage worked and no pause was open at
// its end.
void StepTo(HeadlessDriver& driver, int32_t frame, std::map<int32_t, uint64_t>& hashes,
            uint64_t (HeadlessDriver::*hashOf)() const = &HeadlessDriver::StateHash) {
  while (StageFrame() < frame) {
    const int32_t before = StageFrame();
    ASSERT_EQ(driver.Step(1), 1);
    if (StageFrame() != before && Pause() == nullptr) hashes[StageFrame()] = (driver.*hashOf)();
  }
}

// Opens the pause by the pause key; the stage does not work while it is open.
void OpenPause(HeadlessDriver& driver, int32_t pace = 1) {
  Tap(driver, kDikEscape, pace);
  ASSERT_NE(Pause(), nullptr);
}

// The frames the play takes for the stage's next ten frames.
int32_t FramesForTenStageFrames(HeadlessDriver& driver, std::map<int32_t, uint64_t>& hashes) {
  const int32_t from = driver.FramesRun();
  StepTo(driver, StageFrame() + 10, hashes);
  return driver.FramesRun() - from;
}

struct Event {
  int32_t frame, id, state;
};

// The events of the recording so far, from its replay block.
std::vector<Event> RecordedEvents() {
  CDirectInput* input = GetDirectInput();
  std::vector<uint8_t> block(input->GetReplayDataSize());
  input->GetReplayData(block.data());
  auto u32 = [&](size_t at) {
    uint32_t v = 0;
    std::memcpy(&v, block.data() + at, 4);
    return static_cast<int32_t>(v);
  };
  const size_t keys = static_cast<size_t>(u32(11));
  const size_t countAt = 15 + 4 * keys;
  std::vector<Event> events;
  for (int32_t i = 0; i < u32(countAt); ++i) {
    const size_t at = countAt + 4 + 12 * static_cast<size_t>(i);
    events.push_back({u32(at), u32(at + 4), u32(at + 8)});
  }
  return events;
}

class PauseReplayE2E : public ::testing::TestWithParam<PlayVariant> {};

TEST_P(PauseReplayE2E, APausedRecordingAndAPausedPlaybackStayFrameForFrameAlike) {
  const PlayVariant variant = GetParam();
  const int32_t pace = Pace(variant);
  std::map<int32_t, uint64_t> recorded;
  std::string replay;
  {
    Probes probes;
    HeadlessDriver driver(KeyedOptions(&probes, variant));
    ASSERT_TRUE(driver.StartPlay(KeyedRequest(variant)));
    StepTo(driver, 5, recorded);
    driver.Press(kDikLeft, driver.FramesRun());
    StepTo(driver, 6, recorded);
    const int32_t leftSeenAt = StageFrame();
    StepTo(driver, 10, recorded);
    EXPECT_EQ(FramesForTenStageFrames(driver, recorded), 10 * pace);
    const std::vector<Event> atOpen = RecordedEvents();
    // The recording's frame runs level with the stage's, except while paused.
    const int32_t recordOffset = GetDirectInput()->GetRecordFrame() - StageFrame();
    OpenPause(driver, pace);
    const int32_t pausedAt = StageFrame();
    const int32_t recordFrameAtOpen = GetDirectInput()->GetRecordFrame();
    driver.Release(kDikLeft, driver.FramesRun());
    driver.Press(kDikRight, driver.FramesRun());
    driver.Step(5 * pace);
    Tap(driver, kDikZ, pace);  // OK released on the first item
    ASSERT_EQ(Pause(), nullptr);
    EXPECT_EQ(StageFrame(), pausedAt);  // the stage did not work while paused
    EXPECT_EQ(GetDirectInput()->GetRecordFrame(), recordFrameAtOpen);
    EXPECT_EQ(GetDirectInput()->GetRecordFrame() - StageFrame(), recordOffset);
    EXPECT_EQ(RecordedEvents().size(), atOpen.size());  // nothing recorded while paused
    driver.Release(kDikRight, driver.FramesRun() + 10 * pace);
    StepTo(driver, pausedAt + 1, recorded);
    const int32_t firstAfter = StageFrame();
    EXPECT_EQ(FramesForTenStageFrames(driver, recorded), 10 * pace);  // the same pace after the pause
    StepTo(driver, 100, recorded);
    EXPECT_EQ(GetDirectInput()->GetRecordFrame() - StageFrame(), recordOffset);

    // No OK from the pause; Right's first event comes after the close, as HOLD (its PUSH fell in the
    // pause), as many recorded frames after Left's PUSH as stage frames.
    const std::vector<Event> events = RecordedEvents();
    const Event* left = nullptr;
    const Event* right = nullptr;
    for (const Event& e : events) {
      EXPECT_NE(e.id, 5);
      EXPECT_NE(e.id, 8);
      if (e.id == 0 && left == nullptr) left = &e;
      if (e.id == 1 && right == nullptr) right = &e;
    }
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(left->state, KEY_PUSH);
    EXPECT_EQ(right->state, KEY_HOLD);
    EXPECT_EQ(right->frame - left->frame, firstAfter - leftSeenAt);

    if (variant.stageFile) {
      // The stage file's Clear: the stage clear closes the stage record.
      StepTo(driver, 149, recorded);
      for (int i = 0; i < 6 * pace && Tasks().GetTask(CSTGStageClear::kTaskId) == nullptr; ++i) driver.Step(1);
      ASSERT_NE(Tasks().GetTask(CSTGStageClear::kTaskId), nullptr);
      EXPECT_EQ(GetSTGSystem()->clearedFlag, 1);
    } else {
      ASSERT_EQ(GetSTGSystem()->EndStage(1), 1);
    }
    ASSERT_EQ(GetSTGSystem()->SaveReplay("replay\\paused.dat", "tester"), 1);
    replay = testsupport::ReadFileBytes(driver.dir().path() / "replay" / "paused.dat");
    EXPECT_TRUE(driver.Boxes().empty());
  }
  ASSERT_FALSE(replay.empty());

  Probes probes;
  HeadlessDriver::Options options = KeyedOptions(&probes, variant);
  options.files.emplace_back("replay/paused.dat", replay);
  HeadlessDriver driver(options);
  driver.clock().now += 98765;
  GameStartRequest request = KeyedRequest(variant);
  request.replayPath = "replay\\paused.dat";
  ASSERT_TRUE(driver.StartPlay(request));
  if (variant.spaceHeld) driver.SetHeld({stagetest::kDikSpace});
  std::map<int32_t, uint64_t> played;
  StepTo(driver, 60, played);
  OpenPause(driver, pace);
  const int32_t pausedAt = StageFrame();
  const int32_t replayFrameAtOpen = GetDirectInput()->GetReplayFrame();
  driver.SetHeld({kDikLeft, kDikRight});  // live keys while paused reach nothing of the play
  driver.Step(15 * pace);
  driver.SetHeld(variant.spaceHeld ? std::vector<int32_t>{stagetest::kDikSpace} : std::vector<int32_t>{});
  driver.Step(pace);
  Tap(driver, kDikX, pace);  // cancel closes
  ASSERT_EQ(Pause(), nullptr);
  EXPECT_EQ(StageFrame(), pausedAt);
  EXPECT_EQ(GetDirectInput()->GetReplayFrame(), replayFrameAtOpen);  // the playback waited
  StepTo(driver, pausedAt + 1, played);
  EXPECT_EQ(FramesForTenStageFrames(driver, played), 10 * pace);
  StepTo(driver, variant.stageFile ? 149 : 100, played);
  if (variant.stageFile) {
    for (int i = 0; i < 6 * pace && Tasks().GetTask(CSTGStageClear::kTaskId) == nullptr; ++i) driver.Step(1);
    EXPECT_NE(Tasks().GetTask(CSTGStageClear::kTaskId), nullptr);  // the Clear comes back too
  }

  size_t compared = 0;
  for (const auto& [frame, hash] : played) {
    auto it = recorded.find(frame);
    if (it == recorded.end()) continue;
    ASSERT_EQ(hash, it->second) << "stage frame " << frame;
    ++compared;
  }
  EXPECT_GE(compared, 95u);  // every stage frame but the two where a pause opened
  EXPECT_TRUE(driver.Boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Playback, PauseReplayE2E,
                         ::testing::Values(PlayVariant{"Normal", false, false, false},
                                           PlayVariant{"SpaceHeld", true, false, false},
                                           PlayVariant{"StageFile", false, true, false},
                                           PlayVariant{"SlowStageFile", false, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Plays the replay back from the menus (with options given the file "replay/restarted.dat") and
// checks that every recorded stage frame comes back with the same PlayHash.
void ExpectPlaybackAlike(HeadlessDriver::Options options, GameStartRequest request, const std::string& replay,
                         const std::map<int32_t, uint64_t>& recorded) {
  ASSERT_FALSE(replay.empty());
  options.files.emplace_back("replay/restarted.dat", replay);
  HeadlessDriver driver(options);
  driver.clock().now += 4321;
  request.replayPath = "replay\\restarted.dat";
  ASSERT_TRUE(driver.StartPlay(request));
  std::map<int32_t, uint64_t> played;
  StepTo(driver, recorded.rbegin()->first, played, &HeadlessDriver::PlayHash);
  for (const auto& [frame, hash] : recorded) {
    auto it = played.find(frame);
    ASSERT_NE(it, played.end()) << "stage frame " << frame;
    ASSERT_EQ(it->second, hash) << "stage frame " << frame;
  }
  EXPECT_TRUE(driver.Boxes().empty());
}

// Ends the play's stage and saves its replay as "replay\restarted.dat"; the file's bytes.
std::string SaveRestartedReplay(HeadlessDriver& driver) {
  EXPECT_EQ(GetSTGSystem()->EndStage(1), 1);
  EXPECT_EQ(driver.GetState().scene->presentStageRecords, 1u);  // one stage: the play from the restart
  EXPECT_EQ(GetSTGSystem()->SaveReplay("replay\\restarted.dat", "tester"), 1);
  return testsupport::ReadFileBytes(driver.dir().path() / "replay" / "restarted.dat");
}

// "从头开始" chosen in a recording's pause starts the game again: the replay saved at the end covers
// the play from the restart, and its playback matches that play frame for frame.
TEST(PauseRestartE2E, ARestartFromThePauseIsRecordedFromTheRestartAndPlaysBackAlike) {
  std::map<int32_t, uint64_t> recorded;
  std::string replay;
  {
    Probes probes;
    HeadlessDriver driver(KeyedOptions(&probes));
    ASSERT_TRUE(driver.StartPlay(StageRequest()));
    ScriptKeys(driver, driver.FramesRun(), 12, 11);
    StepTo(driver, 20, recorded);
    OpenPause(driver);
    driver.Step(4);
    for (int i = 0; i < 3; ++i) {
      Tap(driver, kDikDown);
      driver.Step(1);
    }
    ASSERT_EQ(Pause()->row, 3);
    Tap(driver, kDikZ);
    ASSERT_EQ(Pause(), nullptr);
    ASSERT_EQ(probes.players, 2);  // the game started again in the closing frame
    const int32_t restartedAt = StageFrame();
    EXPECT_LE(restartedAt, 1);
    recorded.clear();
    ScriptKeys(driver, driver.FramesRun(), 90, 12);
    // The scene lives on from before the restart: its own frame count and the places of the tasks in
    // its list are not the replay's to give back.
    StepTo(driver, 100, recorded, &HeadlessDriver::PlayHash);
    EXPECT_GE(recorded.size(), 99u);
    replay = SaveRestartedReplay(driver);
    EXPECT_TRUE(driver.Boxes().empty());
  }
  Probes probes;
  ExpectPlaybackAlike(KeyedOptions(&probes), StageRequest(), replay, recorded);
}

// The real game: a stage file and the first built-in player.
constexpr const char* kScoringStage =
    "#Sorvane[Stage]\n#Title[Scoring]\n#ScriptVersion[2]\n"
    "script_stage_main { @MainLoop { AddScore(truncate(rand(0, 100))); } }\n";

HeadlessDriver::Options RealStageOptions() { return {{{"script/stage.txt", kScoringStage}}, nullptr, true, 0}; }

GameStartRequest RealStageRequest() {
  GameStartRequest request = StageRequest();
  request.scriptVersion = 2;
  return request;
}

bool PlayerCutInShows(const HeadlessDriver& driver) {
  const std::vector<int32_t> ids = driver.GetState().effectIds;
  return std::find(ids.begin(), ids.end(), 0x10000) != ids.end();
}

// BACKSPACE at stage frame 30, while the start's fade-in still runs, then a bomb with its cut-in:
// the restarted play and the playback of its replay run alike, the fade-in included.
TEST(PauseRestartE2E, AnEarlyBackspaceRetryWithACutInPlaysBackAlike) {
  std::map<int32_t, uint64_t> recorded;
  std::string replay;
  {
    HeadlessDriver driver(RealStageOptions());
    ASSERT_TRUE(driver.StartPlay(RealStageRequest()));
    StepTo(driver, 30, recorded);
    ASSERT_NE(Tasks().GetTask(kScreenEffectTaskId), nullptr) << "the start's fade-in runs";
    driver.Press(kDikBackspace, driver.FramesRun());
    driver.Release(kDikBackspace, driver.FramesRun() + 1);
    driver.Step(2);
    ASSERT_LE(StageFrame(), 1) << "retried";
    recorded.clear();
    StepTo(driver, 10, recorded, &HeadlessDriver::PlayHash);
    driver.Press(kDikX, driver.FramesRun());
    driver.Release(kDikX, driver.FramesRun() + 2);
    StepTo(driver, 13, recorded, &HeadlessDriver::PlayHash);
    EXPECT_TRUE(PlayerCutInShows(driver));
    StepTo(driver, 100, recorded, &HeadlessDriver::PlayHash);
    replay = SaveRestartedReplay(driver);
    EXPECT_TRUE(driver.Boxes().empty());
  }
  ExpectPlaybackAlike(RealStageOptions(), RealStageRequest(), replay, recorded);
}

}  // namespace
