// How a boss starts dialogues, in the whole program headless: a missing block is the boss's script
// error, a script_enemy block runs as a dialogue, a file dropped from the cache starts nothing,
// errors inside a dialogue end only the dialogue, and the dialogue's StageClear clears the stage
// once, whichever clear comes first.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "framework/file/pack_writer.h"
#include "stg/menu/stg_stage_clear.h"
#include "stg/stage/stg_system.h"
#include "tests/events/dialogue_play.h"

namespace eventstest {
namespace {

using Task = HeadlessDriver::TaskState;

std::optional<Task> TaskOf(const HeadlessDriver& driver, int32_t id) {
  for (const Task& t : driver.GetState().tasks)
    if (t.id == id) return t;
  return std::nullopt;
}

bool BoxSays(const HeadlessDriver& driver, const std::string& words) {
  for (const auto& [caption, text] : driver.Boxes())
    if (text.find(words) != std::string::npos) return true;
  return false;
}

TEST(DialogueCreatorsE2E, AMissingBlockIsTheCallersScriptError) {
  HeadlessDriver driver(stagetest::probeplay::BossStageOptions(BossScript("nope", "").c_str()));
  StartBossPlay(driver);
  driver.Step(30);
  EXPECT_TRUE(BoxSays(driver, "未定义的运动脚本(nope)。"));
  EXPECT_EQ(RunningDialogue(), nullptr);
  driver.Step(30);
  EXPECT_EQ(GetSTGSystem(), nullptr);  // back to the script list, as for any error of the boss
}

TEST(DialogueCreatorsE2E, AnyKindOfBlockIsAccepted) {
  const char* kEnemyBlock = "script_enemy other {\n  @Initialize { SetStep(3); }\n  @MainLoop { }\n}\n";
  HeadlessDriver driver(stagetest::probeplay::BossStageOptions(BossScript("other", kEnemyBlock).c_str()));
  StartBossPlay(driver);
  ASSERT_TRUE(StepToDialogue(driver));
  EXPECT_EQ(RunningDialogue()->step, 3);
  driver.Step(1);
  EXPECT_EQ(Boss()->x, 103.0f);
  EXPECT_TRUE(driver.Boxes().empty());
}

TEST(DialogueCreatorsE2E, AFileDroppedFromTheCacheStartsNothing) {
  const char* kTalk = "script_event talk {\n  @Initialize { }\n  @MainLoop { }\n}\n";
  HeadlessDriver driver(stagetest::probeplay::BossStageOptions(BossScript("talk", kTalk).c_str()));
  StartBossPlay(driver);
  driver.Step(2);
  ASSERT_NE(Boss(), nullptr);
  GetSTGSystem()->GetScriptCache().Erase(dynamic_cast<CSTGEnemyScriptVosk*>(Boss())->GetCachePath());
  driver.Step(30);
  EXPECT_EQ(RunningDialogue(), nullptr);
  EXPECT_TRUE(driver.Boxes().empty());
  EXPECT_NE(Boss(), nullptr);
}

TEST(DialogueCreatorsE2E, ABossReadFromAPackFindsItsDialogue) {
  const char* kTalk = "script_event talk {\n  @Initialize { SetStep(4); }\n  @MainLoop { }\n}\n";
  const std::string file = BossScript("talk", kTalk);
  std::vector<uint8_t> image;
  std::string error;
  ASSERT_TRUE(BuildPackArchive({{"packed.txt", std::vector<uint8_t>(file.begin(), file.end())}}, &image, &error))
      << error;
  HeadlessDriver::Options options = stagetest::probeplay::BossStageOptions("");
  options.files.emplace_back("boss.pak", std::string(image.begin(), image.end()));
  HeadlessDriver driver(options);
  ASSERT_TRUE(driver.Started());
  GameStartRequest request = stagetest::probeplay::StageRequest();
  request.scriptVersion = 2;
  ASSERT_TRUE(driver.StartPlay(request));
  GetSTGSystem()->SetScriptPackPath("boss.pak");
  CSTGEnemySpawnRecord record;
  record.scriptPath = driver.app().GetCurrentDirectory() + "script\\packed.txt";
  GetSTGTaskEnemy()->AddBoss(std::make_unique<CSTGEnemyScriptVosk>(std::move(record)));
  ASSERT_TRUE(StepToDialogue(driver));
  CSTGEventScriptVosk* event = RunningDialogue();
  EXPECT_EQ(event->step, 4);
  // Captions name the pack the file came from; the dialogue runs on the file's registered path.
  EXPECT_NE(event->GetPath().find("boss.pak"), std::string::npos) << event->GetPath();
  EXPECT_NE(event->GetCachePath().find("packed.txt"), std::string::npos);
  EXPECT_TRUE(driver.Boxes().empty());
}

struct ErrorCase {
  const char* what;
  std::string events;
  int32_t blockLine;  // the line of the block the box names (counted from its "{"), 0: any
};

TEST(DialogueCreatorsE2E, AnErrorInADialogueEndsOnlyTheDialogue) {
  const std::vector<ErrorCase> cases = {
      {"compile error", "script_event talk {\n  @Initialize { }\n  let = ;\n  @MainLoop { }\n}\n", 3},
      {"run-time error in MainLoop", "script_event talk {\n  @MainLoop { let a = [1]; SetStep(a[3]); }\n}\n", 0},
  };
  for (const ErrorCase& c : cases) {
    const std::string boss = BossScript("talk", c.events);
    // The file's line of the block's "{", and the line the box must name.
    const auto braceLine = std::count(boss.begin(), boss.begin() + boss.find("script_event"), '\n') + 1;
    const std::string words = c.blockLine > 0 ? "(" + std::to_string(braceLine + c.blockLine - 1) + "行目)" : "行目";
    HeadlessDriver driver(stagetest::probeplay::BossStageOptions(boss.c_str()));
    StartBossPlay(driver);
    for (int32_t i = 0; i < 60; ++i) driver.Step(1);
    ASSERT_EQ(driver.Boxes().size(), 1u) << c.what;
    EXPECT_NE(driver.Boxes()[0].second.find(words), std::string::npos) << c.what << driver.Boxes()[0].second;
    EXPECT_NE(driver.Boxes()[0].first.find("boss.txt"), std::string::npos) << c.what;
    EXPECT_EQ(RunningDialogue(), nullptr) << c.what;
    ASSERT_NE(GetSTGSystem(), nullptr) << c.what;  // the play goes on
    EXPECT_NE(Boss(), nullptr) << c.what;
    EXPECT_EQ(PlayerParam(driver), 0) << c.what;
  }
}

constexpr const char* kClearing = R"(
script_event talk {
  @Initialize { }
  @MainLoop { SetStep(1); StageClear(); SetStep(2); }
}
)";

TEST(DialogueCreatorsE2E, StageClearStopsTheStageAndClearsItOnce) {
  for (bool stageClearsFirst : {false, true}) {
    HeadlessDriver driver(stagetest::probeplay::BossStageOptions(BossScript("talk", kClearing).c_str()));
    StartBossPlay(driver);
    ASSERT_TRUE(StepToDialogue(driver));
    driver.Step(20);  // the opening wait
    const std::vector<Task> before = driver.GetState().tasks;
    const int32_t stageIndex = GetSTGSystem()->stageIndex;
    if (stageClearsFirst) CSTGStageClear::Start();  // the stage script's end, the frame before
    ASSERT_NE(RunningDialogue(), nullptr);
    driver.Step(1);  // "MainLoop": StageClear
    CSTGEventScriptVosk* event = RunningDialogue();
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->step, 1);
    const std::optional<Task> clear = TaskOf(driver, CSTGStageClear::kTaskId);
    ASSERT_TRUE(clear.has_value());
    EXPECT_EQ(clear->workLayer, 7);
    EXPECT_EQ(clear->renderLayer, 6);
    const std::vector<int32_t> stopped =
        stageClearsFirst ? std::vector<int32_t>{1012} : std::vector<int32_t>{1012, 1002, 1006, 1007, 1008, 1013, 1009};
    for (const Task& was : before) {
      const std::optional<Task> now = TaskOf(driver, was.id);
      if (!now || std::find(stopped.begin(), stopped.end(), was.id) == stopped.end()) continue;
      EXPECT_EQ(now->workCounter, was.workCounter - 1) << "task " << was.id;
    }
    // Idle but drawn until the clear deletes it; the stage ends once.
    driver.Step(1);
    ASSERT_EQ(RunningDialogue(), event);
    EXPECT_EQ(event->step, 1);
    EXPECT_EQ(TaskOf(driver, 1012)->renderCounter, 1);
    for (int32_t i = 0; i < 10 && RunningDialogue() != nullptr; ++i) driver.Step(1);
    EXPECT_EQ(RunningDialogue(), nullptr);
    EXPECT_EQ(GetSTGSystem()->stageIndex, stageIndex + 1);
    int32_t clears = 0;
    for (const Task& t : driver.GetState().tasks) clears += t.id == CSTGStageClear::kTaskId ? 1 : 0;
    EXPECT_EQ(clears, 1);
    EXPECT_TRUE(driver.Boxes().empty());
  }
}

}  // namespace
}  // namespace eventstest
