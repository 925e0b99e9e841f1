// The first-generation dialogue through its start routine on a real task list: its timeline, its
// statements, the stage script standing still while it lives, a failed load, a second start while
// one runs, and argument texts read with the variables' names rather than their tokens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stg/event/event_script.h"
#include "stg/event/event_script_char_graphic.h"
#include "stg/event/event_script_text_box.h"
#include "stg/shot/firstgen_block_index.h"
#include "tests/events/event_task_world.h"

namespace eventstest {
namespace {

const std::string kHan = "\xB0\xA1";  // a GBK character

// An enemy file whose script_event block `talk` has the given declarations and routines.
std::string EnemyFile(const std::string& block) {
  return "script_enemy_main { @Initialize { } @MainLoop { } }\n"
         "script_event talk {\n" + block + "\n}\n";
}

class FirstGenerationEventTest : public EventTaskWorld {
 protected:
  // Starts the file's block "talk"; the dialogue, or null when none runs.
  CSTGEventScript* Start(const std::string& file) {
    file_ = file;
    stg::FirstGenBlockIndex index;
    stg::IndexFirstGenBlocks(file_, "script_event", index, [](size_t) {});
    EXPECT_TRUE(index.count("talk"));
    const stg::FirstGenBlock& block = index["talk"];
    CSTGEventScript::Start(file_, block.start, block.end);
    return Running();
  }
  CSTGEventScript* Running() const { return dynamic_cast<CSTGEventScript*>(tasks_.GetTask(1012)); }
  void Frames(int32_t n) {
    for (int32_t i = 0; i < n; ++i) Frame();
  }
  std::string file_;
};

TEST_F(FirstGenerationEventTest, StatementsRunOnTheirFramesAndTheStageScriptStandsStill) {
  CSTGEventScript* event = Start(EnemyFile(
      "@Initialize { SetChar(LEFT, img\\face.png); SetStep(1); }\n"
      "@MainLoop { SetStep(2); SetGraphicRect(LEFT, 0, 0, 64, 1.9 * 50); SetStep(3);"
      " SetGraphicRect(RIGHT, 0, 0, 1, 1); MoveChar(LEFT, BACK); SetStep(4);"
      " TextOut(a); TextOut(b); SetStep(5); End; }\n"
      "@Finalize { PlaySE(se\\end.wav); }"));
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(event->step, 1);
  ASSERT_NE(event->left, nullptr);
  EXPECT_EQ(event->left->textureName, "img\\face.png");
  EXPECT_EQ(event->left->state, 2);  // hidden
  EXPECT_EQ(Param(1006), 2);
  EXPECT_EQ(WorkCounter(1009), 0);
  const int32_t stageWorks = stageScript_->works;
  Frames(20);  // the opening wait
  EXPECT_EQ(event->step, 1);
  EXPECT_EQ(event->windowHeight, 48);
  Frame();  // 21: the body up to the rectangle, which ends the frame's run
  EXPECT_EQ(event->step, 2);
  EXPECT_EQ(event->left->bottom, 95);
  Frame();  // 22: no right portrait, so its rectangle goes straight on, to the first TextOut
  EXPECT_EQ(event->step, 4);
  EXPECT_EQ(event->left->state, 1);
  ASSERT_NE(event->textBox, nullptr);
  EXPECT_EQ(event->textBox->GetPages().GetLines().front().text, "a");
  Frames(181);  // the box's Works 1-181
  ASSERT_NE(event->textBox, nullptr);
  Frame();  // Work 182: the page turns past the last line
  EXPECT_EQ(event->textBox, nullptr);
  EXPECT_EQ(event->step, 4);
  Frame();  // the next statement starts the frame after the box is gone
  ASSERT_NE(event->textBox, nullptr);
  EXPECT_EQ(event->textBox->GetPages().GetLines().front().text, "b");
  EXPECT_EQ(event->step, 4);
  for (int32_t work = 1; work <= 4; ++work) {
    Keys({kSkip});  // held: the page turns on the box's fourth Work
    Frame();
  }
  EXPECT_EQ(event->textBox, nullptr);
  Frame();  // SetStep(5) and End: the dialogue goes
  EXPECT_EQ(Running(), nullptr);
  EXPECT_EQ(WorkCounter(1009), 1);
  EXPECT_EQ(Param(1006), 0);
  EXPECT_TRUE(boxes_.empty());
  // The stage script stood still through the dialogue and works again in the frame that ended it
  // (its layer comes after the dialogue's).
  EXPECT_EQ(stageScript_->works, stageWorks + 1);
}

TEST_F(FirstGenerationEventTest, MoveCharPutsThePortraitInFrontOnlyForFront) {
  struct Case {
    const char* statement;
    int32_t state;
  };
  const Case cases[] = {{"MoveChar(LEFT, BACK);", 1},     {"MoveChar(LEFT, X);", 1},
                        {"MoveChar(LEFT, FRONT);", 0},    {"MoveChar( LEFT ,  FRONT );", 0},
                        {"MoveChar(LEFT, FRONTS);", 1},   {"MoveChar(RIGHT, FRONT);", 2}};
  for (const Case& c : cases) {
    CSTGEventScript* event =
        Start(EnemyFile(std::string("@Initialize { SetChar(LEFT, a); ") + c.statement + " } @MainLoop { }"));
    ASSERT_NE(event, nullptr) << c.statement;
    ASSERT_NE(event->left, nullptr) << c.statement;
    EXPECT_EQ(event->left->state, c.state) << c.statement;
    tasks_.DeleteTask(1012);
  }
}

TEST_F(FirstGenerationEventTest, TextsAndSidesReadVariableNamesNotTheirTokens) {
  CSTGEventScript* event = Start(EnemyFile(
      "real n; real LEFT;\n"
      "@Initialize { SetChar(LEFT, img\\face.png); TextOut(\\n" + kHan + " TRUE); }\n"
      "@MainLoop { }"));
  ASSERT_NE(event, nullptr);
  ASSERT_NE(event->left, nullptr);
  EXPECT_EQ(event->right, nullptr);
  EXPECT_EQ(event->left->textureName, "img\\face.png");
  ASSERT_NE(event->textBox, nullptr);
  const std::vector<stg::event::TextLine>& lines = event->textBox->GetPages().GetLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text, "");
  EXPECT_EQ(lines[1].text, kHan + " TRUE");
  EXPECT_EQ(lines[1].code, 6);
}

TEST_F(FirstGenerationEventTest, AFailedLoadEndsTheDialogueAtItsFirstWork) {
  CSTGEventScript* event = Start(EnemyFile("@Initialize { SetStep((1); } @MainLoop { }"));
  ASSERT_NE(event, nullptr);
  EXPECT_TRUE(event->IsFailed());
  EXPECT_EQ(WorkCounter(1009), 0);
  Frame();
  EXPECT_EQ(Running(), nullptr);
  EXPECT_EQ(WorkCounter(1009), 1);
  EXPECT_EQ(Param(1006), 0);
  EXPECT_FALSE(boxes_.empty());
  EXPECT_NE(boxes_.front().first.find("0"), std::string::npos);
}

TEST_F(FirstGenerationEventTest, ASecondStartWhileOneRunsDoesNothing) {
  CSTGEventScript* first = Start(EnemyFile("@Initialize { SetStep(7); } @MainLoop { } @Finalize { }"));
  ASSERT_NE(first, nullptr);
  for (int32_t attempt = 0; attempt < 2; ++attempt) {
    Frames(3);
    // A second block that would take the player's state back, and the stage script's switch.
    Start(EnemyFile("@Initialize { SetStep(8); } @MainLoop { } @Finalize { SetStep(9); }"));
    EXPECT_EQ(Running(), first);
    EXPECT_EQ(first->step, 7);
    EXPECT_EQ(Param(1006), 2);
    EXPECT_EQ(WorkCounter(1009), 0);
  }
  tasks_.DeleteTask(1012);
  EXPECT_EQ(WorkCounter(1009), 1);
  EXPECT_EQ(Param(1006), 0);
}

}  // namespace
}  // namespace eventstest
