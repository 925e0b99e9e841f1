// The boxes a play's scripts can make the user dismiss: a loop of failing loads shows each file's box
// once and at most three and goes on, the rest going to the status log; after a run-time error box no
// script box is shown in the play; an error that reaches the frame shows its box once in a play;
// outside a play every box is shown.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/app/error_log.h"
#include "platform/message_box.h"
#include "script/run_budget.h"
#include "script/script_boxes.h"
#include "script/script_services.h"
#include "tests/script/script_harness.h"

namespace {

using namespace script;

// A load of the named file that fails, as the loaders report one.
script_value* failing_load(script_value* result, script_machine*, int, script_value* argv) {
  const std::u16string name = argv[0].as_string();
  std::string file;
  for (char16_t c : name) file += static_cast<char>(c);  // the tests' names are ASCII
  show_load_failure_box(file, "ScriptError", "文件未找到\n(" + file + ")");
  return result;
}

class ScriptBoxesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetMessageBoxHook([this](std::string_view, std::string_view text, unsigned) {
      boxes_.emplace_back(text);
      return platform::IDOK;
    });
    begin_play_boxes();
  }
  void TearDown() override {
    end_play_boxes();
    platform::SetMessageBoxHook({});
  }

  // One run of the program on a machine of its own (the harness's run would play it twice).
  script_test::outcome Run(const std::string& text) {
    static type_registry types;
    const std::vector<builtin_row> rows = script_test::harness_rows({{"failing_load", failing_load, 1}});
    auto engine = std::make_shared<script_engine>(&types, text.c_str(), static_cast<int>(rows.size()), rows.data());
    script_test::outcome out;
    EXPECT_FALSE(engine->get_error()) << engine->get_error_message();
    script_machine machine(engine);
    machine.set_owner(&out.output);
    machine.run();
    out.runtime_error = machine.get_error();
    if (out.runtime_error) out.message = machine.get_error_message();
    return out;
  }

  std::vector<std::string> boxes_;
};

TEST_F(ScriptBoxesTest, ALoopOfFailingLoadsShowsEachFileOnceAtMostThreeAndGoesOn) {
  struct Case {
    const char* what;
    const char* script;
    size_t boxes;
    const char* printed;
    const char* lastLogged;  // how the status log's last text begins: the last box held back
  };
  const Case cases[] = {
      {"one file in a loop", "loop(3) { failing_load(\"a.png\"); print(1); }", 1, "1.000000\n1.000000\n1.000000\n",
       "ScriptError: 文件未找到\n(a.png)"},
      {"a new file each time", "ascent(i in 0..5) { failing_load(i); print(i); }", 3,
       "0.000000\n1.000000\n2.000000\n3.000000\n4.000000\n", "ScriptError: 文件未找到"},
      {"two files, then the first again",
       "failing_load(\"a\"); failing_load(\"b\"); print(2); failing_load(\"a\"); print(3);", 2,
       "2.000000\n3.000000\n", "ScriptError: 文件未找到\n(a)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CError log;
    SetErrorLog(&log);
    boxes_.clear();
    begin_play_boxes();
    const script_test::outcome out = Run(c.script);
    SetErrorLog(nullptr);
    EXPECT_EQ(boxes_.size(), c.boxes);
    EXPECT_FALSE(out.runtime_error) << out.message;
    EXPECT_EQ(out.output, c.printed);
    EXPECT_EQ(std::string(log.GetLastText()).rfind(c.lastLogged, 0), 0u) << log.GetLastText();
  }
}

TEST_F(ScriptBoxesTest, AnErrorThatReachesTheFrameShowsItsBoxOnceInAPlay) {
  CError log;
  SetErrorLog(&log);
  for (int i = 0; i < 5; ++i) show_frame_error_box("error", "frame " + std::to_string(i));
  EXPECT_EQ(boxes_, std::vector<std::string>{"frame 0"});
  EXPECT_STREQ(log.GetLastText(), "error: frame 4");
  // A run-time error box closes the play's boxes, that one's too; held-back run-time errors are logged.
  end_play_boxes();
  begin_play_boxes();
  show_run_time_error_box("ScriptError", "first");
  show_run_time_error_box("ScriptError", "second");
  show_frame_error_box("error", "frame");
  EXPECT_EQ(boxes_, (std::vector<std::string>{"frame 0", "first"}));
  EXPECT_STREQ(log.GetLastText(), "error: frame");
  // Outside a play each is shown.
  end_play_boxes();
  show_frame_error_box("error", "menu 1");
  show_frame_error_box("error", "menu 2");
  EXPECT_EQ(boxes_, (std::vector<std::string>{"frame 0", "first", "menu 1", "menu 2"}));
  SetErrorLog(nullptr);
}

TEST_F(ScriptBoxesTest, AfterARunTimeErrorBoxNoScriptBoxIsShownInThatPlay) {
  // Many scripts failing in one frame: the first box only.
  for (int i = 0; i < 50; ++i) show_run_time_error_box("ScriptError「e" + std::to_string(i) + "」", "error");
  show_load_failure_box("x.png", "ScriptError", "文件未找到");
  show_script_message_box("ScriptError", "other");
  EXPECT_EQ(boxes_, std::vector<std::string>{"error"});
  EXPECT_TRUE(script_boxes_closed());

  // The next play starts with every box open again.
  end_play_boxes();
  begin_play_boxes();
  show_load_failure_box("x.png", "ScriptError", "missing x");
  show_run_time_error_box("ScriptError", "second play");
  EXPECT_EQ(boxes_, (std::vector<std::string>{"error", "missing x", "second play"}));
}

TEST_F(ScriptBoxesTest, OutsideAPlayAndWhileTheBudgetIsSpent) {
  end_play_boxes();
  for (int i = 0; i < 5; ++i) show_load_failure_box("same", "ScriptError", "again");
  for (int i = 0; i < 2; ++i) show_run_time_error_box("ScriptError", "error");
  EXPECT_EQ(boxes_.size(), 7u) << "outside a play every box is shown";

  boxes_.clear();
  begin_play_boxes();
  {
    run_budget::entry entry;
    run_budget::fail(kRanTooLongMessage);
    show_load_failure_box("spent.png", "ScriptError", "missing");
    EXPECT_TRUE(boxes_.empty()) << "the entry's own error comes instead";
  }
  // The failure was not counted: the file still has its one box.
  show_load_failure_box("spent.png", "ScriptError", "missing");
  EXPECT_EQ(boxes_, std::vector<std::string>{"missing"});
  // Outside an entry a repeated failure shows nothing, and ends nothing.
  show_load_failure_box("spent.png", "ScriptError", "missing");
  EXPECT_EQ(boxes_.size(), 1u);
  EXPECT_FALSE(script_boxes_closed());
}

}  // namespace
