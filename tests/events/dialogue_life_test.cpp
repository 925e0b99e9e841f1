// The second-generation dialogue on a real task list with a stage scene: when "Finalize" runs, the
// end, errors, a missing source, the player's state, and GetEventStep over the script version and
// the kind of dialogue running.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "stg/builtin/builtin_tables.h"
#include "stg/event/event_script.h"
#include "stg/event/event_script_vosk.h"
#include "stg/stage/stg_system.h"
#include "tests/events/dialogue_world.h"

namespace eventstest {
namespace {

// DialogueWorld gives each test its own scene and deletes the tasks before that scene at the end,
// so a "Finalize" run by the deletion still has a score to add to.
class DialogueLifeTest : public DialogueWorld {};

struct FinalizeCase {
  const char* what;
  std::string initialize, mainLoop;
  int32_t framesBeforeDeletion;  // -1: it ends by itself
  int64_t score;                 // MainLoop runs + 1000 when "Finalize" ran
  size_t boxes;
};

// The score tells which parts ran: 1001 is one "MainLoop" run and "Finalize", 1000 is "Finalize"
// alone, 1 is a "MainLoop" run without "Finalize". The opening wait does not count as something
// pending, while a text box, a choice or a Wait begun by "MainLoop" suppresses "Finalize".
TEST_F(DialogueLifeTest, FinalizeRunsUnlessSomethingIsPendingOrTheScriptErred) {
  const std::vector<FinalizeCase> cases = {
      {"End in MainLoop", "", "End();", -1, 1001, 0},
      {"End in Initialize: MainLoop never runs", "End();", "", -1, 1000, 0},
      {"deleted during the opening wait", "", "", 5, 1000, 0},
      {"deleted during a text box", "", "TextOut(\"a\");", 25, 1, 0},
      {"deleted during a choice", "", "Select(\"a\", \"b\");", 25, 1, 0},
      {"deleted during a Wait", "", "Wait(100);", 25, 1, 0},
      {"a run-time error in MainLoop", "", "let a = [1]; AddScore(a[5]);", -1, 1, 1},
  };
  for (const FinalizeCase& c : cases) {
    // The cases share one scene, so the score and the boxes start over for each.
    scene_->GetScore().score = 0;
    boxes_.clear();
    CSTGEventScriptVosk* event = Start(Block(c.initialize, c.mainLoop));
    ASSERT_NE(event, nullptr) << c.what;
    EXPECT_EQ(Param(1006), 2) << c.what;
    if (c.framesBeforeDeletion >= 0) {
      // Frame 5 lies inside the 20-frame opening wait; by frame 25 "MainLoop" has run once and its
      // box, choice or Wait is still open.
      Frames(c.framesBeforeDeletion);
      ASSERT_EQ(Running(), event) << c.what;
      tasks_.DeleteTask(1012);
    } else {
      // Forty frames cover the opening wait and the run after it; the limit turns a dialogue that
      // never ends into a failure, not a hang.
      for (int32_t i = 0; i < 40 && Running() != nullptr; ++i) Frame();
    }
    EXPECT_EQ(Running(), nullptr) << c.what;
    EXPECT_EQ(Score(), c.score) << c.what;
    EXPECT_EQ(boxes_.size(), c.boxes) << c.what << (boxes_.empty() ? "" : boxes_[0].second);
    EXPECT_EQ(Param(1006), 0) << c.what;
  }
}

TEST_F(DialogueLifeTest, ACompileErrorShowsItsBoxAndEndsTheDialogueAtItsFirstWork) {
  // The block fails to compile inside Start, yet the dialogue stays listed as a task until its
  // first frame removes it.
  CSTGEventScriptVosk* event = Start("@Initialize {\n\n  let = ;\n}\n");
  ASSERT_NE(event, nullptr);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(boxes_[0].first.find("script\\a\\b.txt"), std::string::npos) << boxes_[0].first;
  EXPECT_EQ(Param(1006), 0);  // "Initialize" never ran
  Frame();
  EXPECT_EQ(Running(), nullptr);
  EXPECT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(Score(), 0);
}

TEST_F(DialogueLifeTest, AnUnreadableSourceEndsTheDialogueSilently) {
  // The null pointer is the file's text. The block itself is valid, and its "Finalize" would show
  // as 1000 in the score if it ran.
  CSTGEventScriptVosk::Start("script\\missing.txt", nullptr, std::make_shared<const std::string>(Block("", "")), 0,
                             "script\\missing.txt");
  ASSERT_NE(Running(), nullptr);
  EXPECT_EQ(Running()->endRequest, 1);
  Frame();
  EXPECT_EQ(Running(), nullptr);
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(Score(), 0);
}

TEST_F(DialogueLifeTest, ASecondStartWhileOneRunsDoesNothing) {
  CSTGEventScriptVosk* first = Start(Block("SetStep(1);", ""));
  ASSERT_NE(first, nullptr);
  Start(Block("AddScore(50);", ""));
  CSTGEventScript::Start("script_event x { @Initialize { } @MainLoop { } }", 14, 48);
  EXPECT_EQ(Running(), first);
  EXPECT_EQ(Score(), 0);  // neither block's start ran
  EXPECT_EQ(Param(1006), 2);
  EXPECT_EQ(WorkCounter(1009), 1);  // a first-generation start would have stopped the stage script
}

TEST_F(DialogueLifeTest, TheScriptDirectoryIsTheCallersRelativeToTheProgram) {
  const std::string program = CSTGScriptVoskBase::ProgramDirectory();
  // SetStep takes a number, so the directory is compared by its length: "script\a\" gives 9, and a
  // leading program directory would give more.
  CSTGEventScriptVosk* event =
      Start(Block("SetStep(length(GetCurrentScriptDirectory()));", ""), nullptr, program + "script\\a\\b.txt");
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(event->step, static_cast<int32_t>(std::string("script\\a\\").size()));
}

// GetEventStep as the enemy and stage tables have it, called on a machine of the running dialogue.
std::optional<double> EventStepRow(script::script_machine* machine) {
  for (const script::builtin_row& row : stg::BuiltinTable(script::script_kind::stage)) {
    if (std::string(row.name) != "GetEventStep") continue;
    script::script_value result;
    row.function(&result, machine, 0, nullptr);
    if (result.is_empty()) return std::nullopt;
    return result.as_real();
  }
  // An empty optional is also an expected answer below, so a row that cannot be found has to fail
  // the test by itself.
  ADD_FAILURE() << "no GetEventStep row";
  return std::nullopt;
}

TEST_F(DialogueLifeTest, GetEventStepAnswersOnlyForTheGenerationOfTheScriptVersion) {
  // This local enum hides the fixture's Running(), so the plain call is not available in this
  // test.
  enum Running { kNone, kFirst, kSecond };
  // A dialogue whose machine the row is called on, not listed as a task.
  CSTGEventScriptVosk caller("script\\c.txt", std::make_shared<const std::string>(""),
                             std::make_shared<const std::string>(Block("", "")), 0, "script\\c.txt");
  for (int32_t version : {0, 1, 2, 3}) {
    for (Running running : {kNone, kFirst, kSecond}) {
      scene_->scriptVersion = version;
      if (running == kFirst) CSTGEventScript::Start("script_event x { @Initialize { SetStep(5); } @MainLoop { } }", 14, 59);
      if (running == kSecond) Start(Block("SetStep(7);", ""));
      std::optional<double> expected;
      if (version == 1 && running == kFirst) expected = 5;
      if (version == 2 && running == kSecond) expected = 7;
      EXPECT_EQ(EventStepRow(caller.GetMachine()), expected) << "version " << version << ", running " << running;
      // A start does nothing while a dialogue runs, so each combination removes its own before the
      // next.
      tasks_.DeleteTask(1012);
    }
  }
  // With nothing running the first generation's GetStep gives 0, where the table's row gives an
  // empty value.
  EXPECT_EQ(CSTGEventScript::GetStep(), 0);
}

}  // namespace
}  // namespace eventstest
