// Errors of shot scripts through the message-box seam: a compile error (its file line), a run-time
// error in the top level or "Initialize" (the shot removed at its first work, play goes on), and one
// in "MainLoop" or "DrawLoop" (the return to the script list; the shot manager's walk stops there).
#include <gtest/gtest.h>

#include <string>

#include "tests/scriptobj/shot_script_world.h"
#include "tests/support/play_boxes.h"

namespace scriptobjtest {
namespace {

class ShotScriptErrors : public ShotScriptWorld {};

TEST_F(ShotScriptErrors, EachErrorShowsItsBoxAndEndsWhereItShould) {
  struct Case {
    const char* what;
    const char* block;  // the file's line 5 opens it
    const char* message;  // the box text starts with it
    bool inDrawing;       // the error comes from "DrawLoop"
    bool returns;         // the scene returns to the script list
  };
  const Case cases[] = {
      {"compile error", "\n@MainLoop {\n  let x = ;\n}\n", nullptr, false, false},
      {"top level", "\nlet a = [1];\nlet b = a[5];\n", "配列のサイズを超えています", false, false},
      {"Initialize, a missing block", "\n@Initialize { CreateShotFromScript(\"Nope\", 0, 0, 0, 0, 0, 0); }\n",
       "未定义的子弹脚本(Nope)。", false, false},
      {"MainLoop, endless recursion", "\nfunction f() { f(); }\n@MainLoop { f(); }\n", "関数の呼び出しが深すぎます",
       false, true},
      {"DrawLoop", "\n@DrawLoop { let a = [1]; let b = a[3]; }\n", "配列のサイズを超えています", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    shots_->DeleteAllShots();
    scene_->ClearAllByteCodeCache();
    manager_->DeleteAllEnemy();
    boxes_.clear();
    testsupport::StartPlayBoxesAfresh();  // each case a play of its own
    log_.clear();
    services_->pending = false;
    // The failing shot first, a healthy one after it.
    ASSERT_NE(Fire("CreateShotFromScript(\"Bad\", 10, 10, 1, 0, 0, 0); CreateShotFromScript(\"Good\", 10, 10, 1, 0, "
                   "0, 0);",
                   std::string("script_shot Bad {") + c.block + "}\nscript_shot Good { @DrawLoop { Log(\"good draws\"); } }\n"),
              nullptr);
    ASSERT_EQ(ScriptShots().size(), 2u);
    CSTGShotScriptVosk* good = ScriptShots()[1];
    const bool atConstruction = !c.returns;
    if (atConstruction) {
      ASSERT_EQ(boxes_.size(), 1u);
      EXPECT_TRUE(ScriptShots()[0]->HasError());
      shots_->Work();
      shots_->Render();
      // Removed by its first work; the other shot goes on.
      ASSERT_EQ(ScriptShots().size(), 1u);
      EXPECT_EQ(ScriptShots()[0], good);
      EXPECT_FLOAT_EQ(good->x, 11.0f);
      EXPECT_EQ(Starting("good draws").size(), 1u);
    } else {
      EXPECT_TRUE(boxes_.empty());
      if (c.inDrawing) shots_->Work();
      const float goodX = good->x;
      if (c.inDrawing) {
        shots_->Render();
      } else {
        shots_->Work();
      }
      ASSERT_EQ(boxes_.size(), 1u);
      // The walk stopped at the failing shot: the later one neither moved nor drew.
      EXPECT_FLOAT_EQ(good->x, goodX);
      EXPECT_TRUE(Starting("good draws").empty());
      EXPECT_EQ(log_.back(), "returnToMenu 1");
    }
    EXPECT_EQ(Starting("returnToMenu").size(), c.returns ? 1u : 0u);
    EXPECT_EQ(boxes_[0].first, "ScriptError「" + Path("e.txt") + "」");
    if (c.message != nullptr) {
      EXPECT_EQ(boxes_[0].second.rfind(c.message, 0), 0u) << boxes_[0].second;
    } else {
      // The file's line: the block's line offset (4) and its own line (3).
      EXPECT_NE(boxes_[0].second.find("(7行目)"), std::string::npos) << boxes_[0].second;
    }
  }
}

TEST_F(ShotScriptErrors, ABlockWithACompileErrorIsStoredAndItsBoxShownOnce) {
  ASSERT_NE(Fire("CreateShotFromScript(\"Bad\", 0, 0, 0, 0, 0, 0); CreateShotFromScript(\"Bad\", 0, 0, 0, 0, 0, 0);",
                 "script_shot Bad { @MainLoop { let = ; } }\n"),
            nullptr);
  CompiledScriptCache::Record record = scene_->GetScriptCache().Find(Path("e.txt"), "Bad");
  ASSERT_NE(record, nullptr);
  ASSERT_NE(record->engine, nullptr);
  EXPECT_TRUE(record->engine->get_error());
  // The second spawn fails as its file's load again: the box rule holds its box back.
  EXPECT_EQ(boxes_.size(), 1u);
  shots_->Work();
  EXPECT_TRUE(ScriptShots().empty());
}

}  // namespace
}  // namespace scriptobjtest
