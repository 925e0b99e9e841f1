// The two ends of a stage in a running play: the continue menu after the last life (continue, end,
// no continue allowed, a key held from before) and the stage clear (its timeline with and without
// the clear effect, in recording and in playback, and a second start that must change nothing).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "framework/input/direct_input.h"
#include "framework/task/task_manager.h"
#include "stg/menu/stage_task_sets.h"
#include "stg/menu/stg_continue.h"
#include "stg/menu/stg_stage_clear.h"
#include "stg/player/player_base.h"
#include "stg/stage/stage_clear_effect.h"
#include "stg/stage/stg_system.h"
#include "framework/graphics/texture_manager.h"
#include "stg/stage/system_services.h"
#include "tests/stage/probe_play.h"

namespace {

using namespace stagetest::probeplay;

CTaskManager& Tasks() { return *stg::GetGameTaskManager(); }
CSTGContinue* Continue() { return dynamic_cast<CSTGContinue*>(Tasks().GetTask(CSTGContinue::kTaskId)); }
CSTGStageClear* Clear() { return dynamic_cast<CSTGStageClear*>(Tasks().GetTask(CSTGStageClear::kTaskId)); }

std::map<int32_t, Task> Counters(const HeadlessDriver& driver) {
  std::map<int32_t, Task> out;
  for (const Task& t : driver.GetState().tasks) out[t.id] = t;
  return out;
}

std::vector<std::string> Lines(const stagetest::Log& log, size_t from) {
  return std::vector<std::string>(log.begin() + static_cast<std::ptrdiff_t>(from), log.end());
}

// A stage script that may turn the clear effect off.
struct StageWithClearEffect : stagetest::ProbeTask, stg::StageClearEffectSource {
  StageWithClearEffect(bool effect, stagetest::Log* log) : ProbeTask("stage", log), effect(effect) {}
  bool GetClearEffect() const override { return effect; }
  bool effect;
};

struct EndProbes : Probes {
  bool clearEffect = true;
};

HeadlessDriver::Options EndOptions(EndProbes* probes) {
  HeadlessDriver::Options options = StageOptions(probes);
  auto base = options.beforeStart;
  options.beforeStart = [base, probes](CTALVERNApp& app) {
    base(app);
    stg::TaskCreators& c = app.GetTaskCreators();
    c.replaySave = [probes] { return new stagetest::ProbeTask("replaySave", &probes->log); };
    c.stageScript = [probes](const std::string&) {
      return stg::StageScriptTask{new StageWithClearEffect(probes->clearEffect, &probes->log), false};
    };
  };
  return options;
}

// The player's game over as it asks for the continue menu: from inside a task's Work on layer 1.
void GameOver(HeadlessDriver& driver, stagetest::Log* log) {
  auto* over = new stagetest::ProbeTask("gameOver", log);
  over->onWork = [] {
    stg::GetSystemServices()->AddTaskById(CSTGContinue::kTaskId);
    Tasks().DeleteTask(50);
  };
  Tasks().AddTask(over, 50, 1, 0);
  driver.Step(1);
}

void Tap(HeadlessDriver& driver, int32_t key) {
  const int32_t f = driver.FramesRun();
  driver.Press(key, f);
  driver.Release(key, f + 1);
  driver.Step(2);
}

class ContinueE2E : public ::testing::Test {
 protected:
  void Start() {
    driver_ = std::make_unique<HeadlessDriver>(EndOptions(&probes_));
    ASSERT_TRUE(driver_->StartPlay(StageRequest()));
    Tasks().AddTask(new stagetest::ProbeTask("spellBackground", &probes_.log), 1003, 3, 0);
    Tasks().AddTask(new stagetest::ProbeTask("event", &probes_.log), 1012, 0, 8);
    driver_->Step(3);
    CSTGSystem* scene = GetSTGSystem();
    scene->AddScore(12345);
    scene->AddGraze(7);
    scene->GetScore().point = 9;
    scene->GetScore().rate = 3.5f;
    player_ = scene->GetPlayer();
    player_->lives = 0;
    player_->bombs = 0;
    before_ = Counters(*driver_);
  }
  EndProbes probes_;
  std::unique_ptr<HeadlessDriver> driver_;
  CSTGPlayerBase* player_ = nullptr;
  std::map<int32_t, Task> before_;
};

TEST_F(ContinueE2E, OkOnContinueRefillsTheGameAndGivesBackEveryTask) {
  Start();
  const int32_t continues = GetSTGSystem()->allowedContinues;
  GameOver(*driver_, &probes_.log);
  ASSERT_NE(Continue(), nullptr);
  EXPECT_EQ(Continue()->GetFrameCounter(), 1);  // its first Work ran in the game over's frame
  std::map<int32_t, Task> held = Counters(*driver_);
  for (int32_t id : stg::menu::kContinueWork)
    if (before_.count(id)) EXPECT_EQ(held[id].workCounter, before_[id].workCounter - (id == 1006 ? 2 : 1)) << id;
  EXPECT_EQ(held[1006].renderCounter, before_[1006].renderCounter - 1);
  EXPECT_EQ(held[0x10000].renderCounter, before_[0x10000].renderCounter - 1);
  driver_->Step(3);
  EXPECT_EQ(Continue()->GetFrameCounter(), 4);
  held = Counters(*driver_);
  for (int32_t id : stg::menu::kContinueRenderHold)
    if (before_.count(id)) EXPECT_EQ(held[id].renderCounter, before_[id].renderCounter - (id == 1006 ? 2 : 1)) << id;
  Tap(*driver_, kDikZ);
  ASSERT_EQ(Continue(), nullptr);
  const CSTGSystem* scene = GetSTGSystem();
  EXPECT_EQ(scene->allowedContinues, continues - 1);
  EXPECT_EQ(scene->continued, 1);
  EXPECT_EQ(scene->recordingFlag, 0);
  EXPECT_EQ(scene->GetScore().score, 0);
  EXPECT_EQ(scene->GetScore().rate, 1.0f);
  EXPECT_EQ(scene->GetScore().graze, 0);
  EXPECT_EQ(scene->GetScore().point, 0);
  EXPECT_EQ(player_->lives, player_->initialLives);
  EXPECT_EQ(player_->bombs, static_cast<float>(player_->initialBombs));
  const std::map<int32_t, Task> after = Counters(*driver_);
  for (const auto& [id, task] : before_) {
    ASSERT_TRUE(after.count(id)) << id;
    EXPECT_EQ(after.at(id).workCounter, task.workCounter) << id;
    EXPECT_EQ(after.at(id).renderCounter, task.renderCounter) << id;
  }
}

TEST_F(ContinueE2E, EndingTheGameDeletesTheStageInOrderAndAsksToSaveTheReplay) {
  Start();
  GameOver(*driver_, &probes_.log);
  driver_->Step(3);
  Tap(*driver_, kDikDown);
  const size_t from = probes_.log.size();
  driver_->Step(1);
  Tap(*driver_, kDikZ);
  EXPECT_EQ(Continue(), nullptr);
  std::vector<std::string> deleted;
  for (const std::string& line : Lines(probes_.log, from))
    if (line.find(".dtor") != std::string::npos || line.find("deleteAll") != std::string::npos) deleted.push_back(line);
  EXPECT_EQ(deleted, (std::vector<std::string>{"fx.deleteAll", "shots.deleteAll", "enemies.deleteAll", "background.dtor",
                                               "spellBackground.dtor", "shots.dtor", "enemies.dtor", "stage.dtor",
                                               "hit.dtor", "fx.dtor"}));
  // What stays is held until the scene ends; the replay-save question follows.
  EXPECT_EQ(TaskIds(*driver_), (std::vector<int32_t>{0, 1001, 1013, 0x10000, 1012, 2}));
  const std::map<int32_t, Task> after = Counters(*driver_);
  for (int32_t id : {1001, 1013, 0x10000, 1012}) EXPECT_EQ(after.at(id).workCounter, before_.at(id).workCounter - 1) << id;
  EXPECT_EQ(GetSTGSystem()->clearedFlag, 0);
  EXPECT_EQ(GetSTGSystem()->GetScore().score, 12345);
}

TEST_F(ContinueE2E, WithNoContinueAllowedTheGameEndsByItselfAtTheFifthWork) {
  Start();
  GetSTGSystem()->allowedContinues = 0;
  GameOver(*driver_, &probes_.log);  // Work 1
  driver_->Step(3);    // Works 2-4
  ASSERT_NE(Continue(), nullptr);
  driver_->Step(1);    // Work 5
  EXPECT_EQ(Continue(), nullptr);
  EXPECT_NE(Tasks().GetTask(2), nullptr);
  EXPECT_EQ(Tasks().GetTask(1006), nullptr);
  EXPECT_EQ(GetSTGSystem()->allowedContinues, 0);
  EXPECT_EQ(GetSTGSystem()->continued, 0);
}

TEST_F(ContinueE2E, OkHeldFromBeforeTheMenuOpenedChoosesNothing) {
  Start();
  driver_->Hold(kDikZ, driver_->FramesRun(), 30);
  driver_->Step(2);
  GameOver(*driver_, &probes_.log);
  driver_->Step(20);
  ASSERT_NE(Continue(), nullptr);  // HOLD all along, never PUSH
  driver_->Step(10);               // released
  ASSERT_NE(Continue(), nullptr);
  Tap(*driver_, kDikZ);
  EXPECT_EQ(Continue(), nullptr);
  EXPECT_EQ(GetSTGSystem()->continued, 1);
}

// The stage clear, started as the stage script's end does, in recording or in playback.
struct ClearRow {
  const char* name;
  bool clearEffect;
  bool playback;
};

class StageClearE2E : public ::testing::TestWithParam<ClearRow> {};

TEST_P(StageClearE2E, TheStageEndsClearedDeletesTheStageAndWaitsForOk) {
  const ClearRow row = GetParam();
  EndProbes probes;
  probes.clearEffect = row.clearEffect;
  HeadlessDriver driver(EndOptions(&probes));
  ASSERT_TRUE(driver.StartPlay(StageRequest()));
  driver.Step(3);
  CSTGSystem* scene = GetSTGSystem();
  if (row.playback) scene->playbackFlag = 1;
  const int32_t stageIndex = scene->stageIndex;
  const size_t from = probes.log.size();
  auto* starter = new stagetest::ProbeTask("clearStarter", &probes.log);
  starter->onWork = [] {
    CSTGStageClear::Start();
    Tasks().DeleteTask(51);
  };
  Tasks().AddTask(starter, 51, 4, 0);
  driver.Step(1);  // the clear made and worked once
  ASSERT_NE(Clear(), nullptr);
  EXPECT_EQ(scene->stageIndex, stageIndex + 1);
  EXPECT_EQ(scene->clearedFlag, 1);
  EXPECT_EQ(scene->playbackFlag, 0);
  EXPECT_EQ(Clear()->GetLastStage(), 1);
  EXPECT_EQ(Tasks().GetTask(1001)->GetWorkCounter(), 0);
  const bool deletedYet = Tasks().GetTask(1006) == nullptr;
  EXPECT_EQ(deletedYet, !row.clearEffect);  // without the effect the first Work deletes the stage
  if (row.clearEffect) {
    driver.Step(2);  // Work 3 finds the counter at 2
  }
  EXPECT_EQ(Tasks().GetTask(1006), nullptr);
  std::vector<std::string> deleted;
  for (const std::string& line : Lines(probes.log, from))
    if (line.find(".dtor") != std::string::npos || line.find("deleteAll") != std::string::npos) deleted.push_back(line);
  EXPECT_EQ(deleted, (std::vector<std::string>{"clearStarter.dtor", "fx.deleteAll", "shots.deleteAll", "enemies.deleteAll",
                                               "background.dtor", "enemies.dtor", "shots.dtor", "items.dtor",
                                               "stage.dtor", "hit.dtor", "fx.dtor"}));
  // The picture shrinks and fades over counts 3 to 59, then rests.
  while (Clear()->GetFrameCounter() <= 60) driver.Step(1);
  if (row.clearEffect) {
    EXPECT_NEAR(Clear()->GetPictureX(), 148.0f, 1e-3);  // 57 steps of 4/3 in f32
    EXPECT_NEAR(Clear()->GetPictureAlpha(), 0.525f, 1e-5);
    EXPECT_NEAR(Clear()->GetScale(), 0.525f, 1e-5);
    EXPECT_EQ(static_cast<int>(Clear()->GetPictureAlpha() * 255.0f), 133);
    driver.Step(5);
    ASSERT_NE(Clear(), nullptr);  // waits for OK, the picture at rest
    EXPECT_NEAR(Clear()->GetPictureX(), 148.0f, 1e-3);  // 57 steps of 4/3 in f32
    EXPECT_NEAR(Clear()->GetScale(), 0.525f, 1e-5);
    Tap(driver, kDikZ);
  } else {
    driver.Step(1);  // leaves at count 61 without a key
  }
  EXPECT_EQ(Clear(), nullptr);
  if (row.playback) {
    EXPECT_EQ(TaskIds(driver), (std::vector<int32_t>{0}));  // back to the script list
  } else {
    EXPECT_NE(Tasks().GetTask(2), nullptr);  // the replay-save question
  }
}

INSTANTIATE_TEST_SUITE_P(Timelines, StageClearE2E,
                         ::testing::Values(ClearRow{"Effect", true, false}, ClearRow{"NoEffect", false, false},
                                           ClearRow{"EffectPlayback", true, true},
                                           ClearRow{"NoEffectPlayback", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// An event's StageClear right after the stage script's end: the second start changes nothing.
TEST(StageClearE2E2, ASecondStartLeavesTheFirstClearAlone) {
  EndProbes probes;
  HeadlessDriver driver(EndOptions(&probes));
  ASSERT_TRUE(driver.StartPlay(StageRequest()));
  driver.Step(3);
  CSTGSystem* scene = GetSTGSystem();
  CSTGStageClear::Start();
  driver.Step(1);
  CSTGStageClear* first = Clear();
  ASSERT_NE(first, nullptr);
  const int32_t index = scene->stageIndex;
  const size_t records = driver.GetState().scene->presentStageRecords;
  const std::map<int32_t, Task> counters = Counters(driver);
  CSTGStageClear::Start();
  EXPECT_EQ(stg::GetSystemServices()->AddTaskById(CSTGStageClear::kTaskId), 0);  // the factory's way too
  EXPECT_EQ(Clear(), first);
  EXPECT_EQ(scene->stageIndex, index);
  EXPECT_EQ(driver.GetState().scene->presentStageRecords, records);
  const std::map<int32_t, Task> now = Counters(driver);
  for (const auto& [id, task] : counters) EXPECT_EQ(now.at(id), task) << id;
  EXPECT_NE(GetTextureManager()->FindTexture(CSTGStageClear::kCaptureName), nullptr);
  driver.Step(1);
  EXPECT_EQ(Clear(), first);
  EXPECT_NE(GetTextureManager()->FindTexture(CSTGStageClear::kCaptureName), nullptr);  // not deleted by the second
}

}  // namespace

namespace {

// "Clear" is drawn from count 61: the text's rectangle changes then and not before.
TEST(StageClearE2E2, ClearIsWrittenOverTheFrameFromCountSixtyOne) {
  EndProbes probes;
  probes.clearEffect = false;
  HeadlessDriver driver(EndOptions(&probes));
  ASSERT_TRUE(driver.StartPlay(StageRequest()));
  driver.Step(3);
  CSTGStageClear::Start();
  auto changedInText = [](const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    int changed = 0;
    for (int y = 210; y < 242; ++y)
      for (int x = 256; x < 340; ++x) changed += (a[y * 640 + x] & 0xFFFFFF) != (b[y * 640 + x] & 0xFFFFFF) ? 1 : 0;
    return changed;
  };
  driver.Step(2);
  const std::vector<uint32_t> early = driver.ReadPicture();
  while (Clear()->GetFrameCounter() < 60) driver.Step(1);
  const std::vector<uint32_t> before = driver.ReadPicture();
  EXPECT_EQ(changedInText(early, before), 0);  // the frame image alone
  driver.Step(1);                               // count 61: the last frame, with "Clear"
  EXPECT_GT(changedInText(before, driver.ReadPicture()), 40);
}

}  // namespace

namespace {

constexpr uint32_t kFlatFrame = 0xFF3070B0;

// The continue's still: from its fourth Work the whole screen, field and frame alike, is the picture
// of the game over's frame at grey g, while the fps corner is drawn live over it.
TEST(ContinueE2E2, FromTheFourthWorkTheWholeScreenIsTheDarkeningStill) {
  EndProbes probes;
  HeadlessDriver::Options options = EndOptions(&probes);
  UseImageBackground(options, VerticalGradient());
  UseFlatFrame(options, kFlatFrame);
  HeadlessDriver driver(options);
  ASSERT_TRUE(driver.StartPlay(StageRequest()));
  driver.Step(65);  // past the stage start's fade-in
  GameOver(driver, &probes.log);
  ASSERT_NE(Continue(), nullptr);
  const std::vector<uint32_t> still = driver.ReadPicture();  // the captured frame
  ASSERT_NE(At(still, 300, 20), At(still, 300, 50));         // the gradient is there
  ASSERT_EQ(At(still, 10, 240), kFlatFrame & 0xFFFFFF);
  driver.Step(2);  // Works 2 and 3: the stage is still drawn
  const std::vector<int32_t> greys = ExpectedGreys(12);
  // Field pixels clear of the two items, and the frame on three sides.
  const std::pair<int, int> points[] = {{300, 20}, {300, 50}, {300, 300}, {400, 450}, {10, 240}, {500, 100}, {300, 470}};
  for (int work = 4; work <= 12; ++work) {
    driver.Step(1);
    ASSERT_NE(Continue(), nullptr);
    const std::vector<uint32_t> picture = driver.ReadPicture();
    for (auto [x, y] : points) {
      ExpectScaled(At(picture, x, y), At(still, x, y), greys[work - 1] / 255.0,
                   "work " + std::to_string(work) + " at " + std::to_string(x) + "," + std::to_string(y));
    }
    EXPECT_EQ(At(picture, 632, 472), kFlatFrame & 0xFFFFFF) << "work " << work;  // the fps corner, undimmed
  }
}

// After count 60 the stage clear shows the frame image whole, the flat capture of the field scaled
// at (148, 240) over it at alpha 133/255, and "Clear".
TEST(StageClearE2E2, ThePictureRestsAtAlpha133OverTheFrameImage) {
  constexpr uint32_t kField = 0xFFE0C020;
  EndProbes probes;
  HeadlessDriver::Options options = EndOptions(&probes);
  UseImageBackground(options, std::vector<uint32_t>(64 * 64, kField));
  UseFlatFrame(options, kFlatFrame);
  HeadlessDriver driver(options);
  ASSERT_TRUE(driver.StartPlay(StageRequest()));
  driver.Step(65);
  ASSERT_EQ(At(driver.ReadPicture(), 200, 240), kField & 0xFFFFFF);
  CSTGStageClear::Start();
  while (Clear()->GetFrameCounter() <= 60) driver.Step(1);
  const std::vector<uint32_t> picture = driver.ReadPicture();
  for (int shift : {0, 8, 16}) {
    const int frame = kFlatFrame >> shift & 0xFF, field = kField >> shift & 0xFF;
    EXPECT_NEAR(static_cast<int>(At(picture, 148, 240) >> shift & 0xFF), frame + (field - frame) * 133 / 255.0, 1)
        << "shift " << shift;
  }
  // The scaled picture spans about 47..249 by 122..358; beyond it the frame image alone.
  for (auto [x, y] : {std::pair{300, 240}, std::pair{148, 100}, std::pair{148, 380}, std::pair{30, 240}})
    EXPECT_EQ(At(picture, x, y), kFlatFrame & 0xFFFFFF) << x << "," << y;
  int lit = 0;
  for (int y = 210; y < 242; ++y)
    for (int x = 256; x < 340; ++x) lit += At(picture, x, y) != (kFlatFrame & 0xFFFFFF) ? 1 : 0;
  EXPECT_GT(lit, 40);  // "Clear"
}

}  // namespace
