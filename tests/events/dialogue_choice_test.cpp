// The dialogue's choice, name plates and portraits as its builtins make them: the cursor wrapping
// over the two answers, their places and colours, the resting lines, plates replaced at once, the
// choice's textures gone with the dialogue, and dialogues deleted mid-way (the sanitizers watch).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "framework/graphics/texture_manager.h"
#include "stg/event/event_script_vosk_char_graphic.h"
#include "stg/event/event_script_vosk_name_plate.h"
#include "stg/event/event_script_vosk_select.h"
#include "tests/events/dialogue_world.h"

namespace eventstest {
namespace {

// Answer places are measured from these two edges: x is 32 + 42 = 74, and the rows lie at 464 - 72
// = 392 and 464 - 53 = 411.
constexpr float L = 32, B = 16 + 448;

class DialogueChoiceTest : public DialogueWorld {
 protected:
  // Starts a dialogue that waits at a two-answer Select and runs 21 frames, by which time the
  // choice is open. Null means that the dialogue or its choice is missing, so callers must check
  // before using it.
  CSTGEventScriptVosk* StartChoice() {
    CSTGEventScriptVosk* event = Start(Block("", "Select(\"\\c[GREEN]one\\n\", \"two\");"));
    if (event == nullptr) return nullptr;
    Frames(21);
    return event->choice ? event : nullptr;
  }
  // The set is everything held down during this one frame, so an empty set releases all keys.
  void KeyFrame(const std::set<int32_t>& down) {
    Keys(down);
    Frame();
  }
};

TEST_F(DialogueChoiceTest, TheCursorWrapsOverTheTwoAnswers) {
  CSTGEventScriptVosk* event = StartChoice();
  ASSERT_NE(event, nullptr);
  // Each pair is a key and the row expected after it, starting from row 0: down goes to 1, down
  // again wraps to 0, and up wraps back to 1. The last move leaves the cursor on row 1, which the
  // result at the end relies on.
  const std::vector<std::pair<int32_t, int32_t>> moves = {{kDown, 1}, {kDown, 0}, {kUp, 1}, {kUp, 0}, {kUp, 1}};
  for (const auto& [key, row] : moves) {
    KeyFrame({key});
    KeyFrame({});  // let go: a press the frame after would read as held
    KeyFrame({});
    ASSERT_NE(event->choice, nullptr);
    EXPECT_EQ(event->choice->row, row);
    EXPECT_EQ(event->choice->column, 0);
  }
  KeyFrame({0});  // left and right leave the column
  KeyFrame({});
  KeyFrame({});
  EXPECT_EQ(event->choice->column, 0);
  for (int32_t i = 0; i < 30; ++i) KeyFrame({});
  KeyFrame({kShot});
  // Confirming closes the choice but leaves the dialogue alive to hold the result.
  EXPECT_EQ(event->choice, nullptr);
  // The result counts answers from 1, so row 1 gives 2.
  EXPECT_EQ(event->choiceResult, 2);
}

TEST_F(DialogueChoiceTest, AnswersStandInTheWindowInTheirColoursAndStayAsRestingLines) {
  CSTGEventScriptVosk* event = StartChoice();
  ASSERT_NE(event, nullptr);
  const std::vector<MenuItem>& items = event->choice->GetItems();
  ASSERT_EQ(items.size(), 2u);
  // The colour tag and the line break written in the script are not part of the answer's text. The
  // tag shows up as code 3 below, while the untagged second answer has code 4.
  EXPECT_EQ(items[0].text, "one");
  EXPECT_EQ(items[0].x, L + 42);
  EXPECT_EQ(items[0].y, B - 72);
  EXPECT_EQ(items[1].text, "two");
  EXPECT_EQ(items[1].y, B - 53);
  EXPECT_EQ(items[0].style, 1);
  EXPECT_EQ(event->choice->GetAnswer(0).code, 3);
  EXPECT_EQ(event->choice->GetAnswer(1).code, 4);
  // The dialogue's own two lines hold the same answers, so the text can stay on screen after the
  // choice has closed.
  EXPECT_EQ(event->line1.text, "one");
  EXPECT_EQ(event->line1.code, 3);
  EXPECT_EQ(event->line2.text, "two");
  EXPECT_EQ(GradientBottom(), StandardBottom());
  // Its drawing leaves the field's clip and the standard gradient.
  Frame();
  EXPECT_EQ(int32_t(graphics_->GetRememberedViewport().Width), 384);
  EXPECT_EQ(GradientBottom(), StandardBottom());
}

TEST_F(DialogueChoiceTest, TheChoicesTexturesGoWithTheDialogue) {
  CSTGEventScriptVosk* event = StartChoice();
  ASSERT_NE(event, nullptr);
  std::vector<std::string> names;
  // The names are copied because the items belong to the choice and go with it when the dialogue
  // is deleted.
  for (const MenuItem& item : event->choice->GetItems()) names.push_back(item.textureName);
  // Shows that the textures exist beforehand, so that a failed lookup after the deletion means
  // they were released.
  for (const std::string& name : names) EXPECT_NE(manager_->FindTexture(name), nullptr) << name;
  tasks_.DeleteTask(1012);
  for (const std::string& name : names) EXPECT_EQ(manager_->FindTexture(name), nullptr) << name;
}

TEST_F(DialogueChoiceTest, PlatesArePlacedReplacedAndClosedByTheirBuiltins) {
  CSTGEventScriptVosk* event = Start(Block(
      "SetNameFromText(LEFT, TEXT_RED, \"a\", \"b\"); SetNameFromText(LEFT, 99, \"cc\", \"dd\");"
      " SetNameFromTexture(RIGHT, \"img\\plate.png\"); DeleteName(RIGHT); DeleteName(LEFT);"
      " SetChar(RIGHT, \"img\\face.png\"); SetChar(RIGHT, \"img\\other.png\"); MoveChar(RIGHT, 1);"
      " SetGraphicRect(RIGHT, 1.9, -2.5, 64, 9999999999); SetGraphicRect(LEFT, 0, 0, 1, 1); MoveChar(LEFT, FRONT);",
      ""));
  ASSERT_NE(event, nullptr);
  EXPECT_TRUE(boxes_.empty());
  ASSERT_NE(event->leftName, nullptr);
  EXPECT_EQ(event->leftName->kind, 0);
  ASSERT_NE(event->leftName->upperText, nullptr);
  // DeleteName only marks the plate as closing. The object stays until its closing has run, so it
  // can still be inspected here.
  EXPECT_EQ(event->leftName->closing, 1);
  ASSERT_NE(event->rightName, nullptr);
  EXPECT_EQ(event->rightName->kind, 1);
  EXPECT_EQ(event->rightName->textureName, "img\\plate.png");
  // The rectangle and move calls for the left side had no portrait to act on. They create none and
  // raise no error box.
  EXPECT_EQ(event->left, nullptr);
  ASSERT_NE(event->right, nullptr);
  // The second SetChar has taken the place of the first portrait at once.
  EXPECT_EQ(event->right->textureName, "img\\other.png");
  EXPECT_EQ(event->right->state, 3);
  // Script numbers are cut toward zero and held to the 32-bit range: 1.9 gives 1, -2.5 gives -2
  // and 9999999999 gives INT32_MAX.
  EXPECT_EQ(event->right->left, 1);
  EXPECT_EQ(event->right->top, -2);
  EXPECT_EQ(event->right->bottom, INT32_MAX);
  EXPECT_EQ(GradientBottom(), StandardBottom());
  // Both closing plates are gone on their 61st Work.
  Frames(60);
  EXPECT_NE(event->leftName, nullptr);
  Frame();
  EXPECT_EQ(event->leftName, nullptr);
  EXPECT_EQ(event->rightName, nullptr);
}

TEST_F(DialogueChoiceTest, DialoguesDeletedMidWayLeaveNothingBehind) {
  const std::string setUp =
      "SetNameFromText(LEFT, TEXT_BLUE, \"a\", \"b\"); SetNameFromTexture(RIGHT, \"x\");"
      " SetChar(LEFT, \"x\"); SetChar(RIGHT, \"y\");";
  // Each statement leaves the dialogue waiting in a different way, at a choice, at text or at a
  // timed wait, so the deletion meets different live objects along with the plates and portraits.
  for (const char* pending : {"Select(\"a\", \"b\");", "TextOut(\"a\\nb\\nc\");", "Wait(50);"}) {
    CSTGEventScriptVosk* event = Start(Block(setUp, pending));
    ASSERT_NE(event, nullptr) << pending;
    Frames(25);
    tasks_.DeleteTask(1012);
    EXPECT_EQ(Running(), nullptr) << pending;
  }
  // Boxes and choices a "Finalize" makes go with the dialogue.
  ASSERT_NE(Start("@Initialize { } @MainLoop { End(); } @Finalize { TextOut(\"x\"); Select(\"a\", \"b\"); StageClear(); }"),
            nullptr);
  Frames(30);
  EXPECT_EQ(Running(), nullptr);
  // The scene cleared with a dialogue in it.
  ASSERT_NE(Start(Block(setUp, "Select(\"a\", \"b\");")), nullptr);
  Frames(25);
  // The tasks go before the scene, so the dialogue is destroyed while the scene still exists.
  tasks_.DeleteAllTasks();
  scene_.reset();
  EXPECT_EQ(Param(1006), -99);
}

}  // namespace
}  // namespace eventstest
