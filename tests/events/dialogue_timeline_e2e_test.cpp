// A boss starts a second-generation dialogue and follows it, in the whole program headless: the
// window opening, the first "MainLoop" after the wait, a text box paged by the skip key, a Wait, a
// Select taken by the shot key or by itself, the End, the step the boss reads, the player's state
// and the bullets turned into items.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stg/event/event_script_vosk_select.h"
#include "stg/event/event_script_vosk_text_box.h"
#include "stg/item/item_manager.h"
#include "stg/shot/task_shot.h"
#include "tests/events/dialogue_play.h"

namespace eventstest {
namespace {

constexpr const char* kTalk = R"(
script_event talk {
  @Initialize { SetStep(1); }
  @MainLoop {
    SetStep(2);
    TextOut("a\nb\nc");
    SetStep(3);
    Wait(3);
    SetStep(4);
    let answer = Select("yes", "\c[RED]no");
    SetStep(10 + answer);
    End();
    SetStep(20 + answer);
  }
}
)";

struct Answer {
  const char* what;
  bool shot;       // the shot key on the choice's 32nd Work (and once before, on its 20th)
  bool moveDown;   // one down press on its 5th Work
  int32_t takenAt;  // the choice's Work that takes the answer
  int32_t answer;
};

class DialogueTimelineE2E : public ::testing::TestWithParam<Answer> {};

TEST_P(DialogueTimelineE2E, TheDialogueRunsItsFramesAndTheBossFollows) {
  const Answer& c = GetParam();
  HeadlessDriver driver(stagetest::probeplay::BossStageOptions(BossScript("talk", kTalk).c_str()));
  StartBossPlay(driver);
  ASSERT_TRUE(StepToDialogue(driver));
  CSTGEventScriptVosk* event = RunningDialogue();
  // Frame 0: "Initialize" ran, the bullets became items, the player cannot be hit.
  EXPECT_EQ(event->step, 1);
  EXPECT_EQ(event->windowHeight, 0);
  EXPECT_EQ(event->wait, 20);
  EXPECT_EQ(PlayerParam(driver), 2);
  ASSERT_NE(GetShotManager(), nullptr);
  EXPECT_EQ(GetShotManager()->GetEnemyShotCount(), 0);
  ASSERT_NE(GetItemManager(), nullptr);
  EXPECT_GE(GetItemManager()->GetItemCount(), 4);
  // Frames 1-20: the wait; the window grows to 48 by frame 12.
  std::vector<int32_t> heights;
  for (int32_t f = 1; f <= 20; ++f) {
    driver.Step(1);
    heights.push_back(event->windowHeight);
    ASSERT_EQ(event->step, 1) << f;
  }
  EXPECT_EQ(heights[0], 4);
  EXPECT_EQ(heights[10], 44);
  EXPECT_EQ(heights[11], 48);
  EXPECT_EQ(heights[19], 48);
  EXPECT_EQ(Boss()->x, 101.0f);  // the boss reads the step
  EXPECT_EQ(Boss()->y, 50.0f);
  // Frame 21: "MainLoop" runs to the TextOut.
  // The next frame runs the TextOut; skip is held through the box's Works 1-7 after it.
  driver.Hold(kDikCtrl, driver.FramesRun() + 1, 7);
  driver.Step(1);
  EXPECT_EQ(event->step, 2);
  ASSERT_NE(event->textBox, nullptr);
  // The box: pages turn on Works 4 and 7 (gone), the resting lines follow the pages.
  driver.Step(1);
  EXPECT_EQ(event->line1.text, "a");
  EXPECT_EQ(event->line2.text, "b");
  driver.Step(3);
  EXPECT_EQ(event->line1.text, "c");
  EXPECT_EQ(event->line2.text, "");
  driver.Step(3);
  EXPECT_EQ(event->textBox, nullptr);
  EXPECT_EQ(event->step, 2);
  // The frame after the box is gone the script goes on to the Wait(3), resuming on its 4th frame.
  driver.Step(1);
  EXPECT_EQ(event->step, 3);
  driver.Step(3);
  EXPECT_EQ(event->step, 3);
  driver.Step(1);
  EXPECT_EQ(event->step, 4);
  ASSERT_NE(event->choice, nullptr);
  EXPECT_EQ(event->line1.text, "yes");
  EXPECT_EQ(event->line2.text, "no");
  EXPECT_EQ(event->line2.code, 2);
  const int32_t first = driver.FramesRun();  // the next frame is the choice's first Work
  if (c.shot) {
    driver.Hold(kDikZ, first + 19, 1);
    driver.Hold(kDikZ, first + 31, 1);
  }
  if (c.moveDown) driver.Hold(kDikDown, first + 4, 1);
  for (int32_t work = 1; work < c.takenAt; ++work) {
    driver.Step(1);
    ASSERT_NE(event->choice, nullptr) << work;
  }
  driver.Step(1);
  EXPECT_EQ(event->choice, nullptr);
  EXPECT_EQ(event->choiceResult, c.answer);
  EXPECT_EQ(event->line1.text, "yes");  // the answers stay as the resting lines
  // The next frame resumes: the answer, the End and the rest of that run.
  driver.Step(1);
  EXPECT_EQ(event->step, 20 + c.answer);
  EXPECT_EQ(event->endRequest, 1);
  EXPECT_EQ(Boss()->x, 100.0f + 20 + c.answer);
  EXPECT_EQ(PlayerParam(driver), 2);
  // The frame after, the dialogue ends at the start of its Work.
  driver.Step(1);
  EXPECT_EQ(RunningDialogue(), nullptr);
  EXPECT_EQ(PlayerParam(driver), 0);
  EXPECT_EQ(Boss()->y, 150.0f);
  EXPECT_TRUE(driver.Boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Answers, DialogueTimelineE2E,
                         ::testing::Values(Answer{"shot key", true, false, 32, 1},
                                           Answer{"by itself", false, false, 602, 1},
                                           Answer{"by itself after a down press", false, true, 602, 2}));

}  // namespace
}  // namespace eventstest
