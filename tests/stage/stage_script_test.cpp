// The stage script task on its own: loading from disk and from packs with the load errors in their
// boxes, the top level, "Initialize", "MainLoop" and "Finalize", the drawing layers it makes, a
// run-time error, the retry that finds its blocks cached, and the files of one pack kept apart.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "framework/file/pack_writer.h"
#include "framework/task/task_ids.h"
#include "stg/stage/stage_script.h"
#include "tests/enemy/script_enemy_world.h"
#include "tests/support/play_boxes.h"

namespace {


// Puts the text of a stage script on disk or in a pack, makes the script task over it and watches
// what it does. The scripts report mostly through AddGraze, so a routine that ran shows as a sum
// in the scene's score; errors show in boxes_, and log_ holds the returns to the list and the
// lines of Log. Loading already runs the top level and "Initialize", so their effects are there
// when Load returns. After that the tests drive the task by hand: a call of Work is one frame, and
// deleting the task is what can run "Finalize".
class StageScriptTest : public enemytest::ScriptEnemyWorld {
 protected:
  // The tasks go before the base fixture does: deleting a stage script can still run its
  // "Finalize", and that writes to the scene's score.
  void TearDown() override {
    services_->tasks.DeleteAllTasks();
    enemytest::ScriptEnemyWorld::TearDown();
  }

  // The stage file written under the program directory (a '/'-separated name) and its script made
  // and added as task 1009.
  CSTGStageScriptVosk* Load(const std::string& name, const std::string& text) {
    // The name is used in two spellings: "stage/s.txt" for writing the file, and "stage\s.txt"
    // under the program directory for the script.
    Write(name, text);
    return LoadPath(Path(Internal(name)));
  }
  // For paths that have no file of their own on disk: a missing file, the empty path, an entry of
  // a pack. The task manager deletes the script, so the returned pointer must not be used after
  // DeleteTask.
  CSTGStageScriptVosk* LoadPath(const std::string& path) {
    auto* script = new CSTGStageScriptVosk(path);
    services_->tasks.AddTask(script, kStageScriptTaskId, CSTGStageScriptVosk::kWorkLayer,
                             CSTGStageScriptVosk::kRenderLayer);
    return script;
  }
  static std::string Internal(std::string name) {
    for (char& c : name)
      if (c == '/') c = '\\';
    return name;
  }
  // A failed ASSERT in here leaves only this helper, not the test that called it; the test would
  // go on without the pack.
  void WritePack(const std::string& name, std::vector<PackWriterEntry> entries) {
    std::vector<uint8_t> image;
    std::string error;
    ASSERT_TRUE(BuildPackArchive(entries, &image, &error)) << error;
    dir_->dir().Write(name, std::vector<unsigned char>(image.begin(), image.end()));
  }
  static PackWriterEntry Entry(const std::string& name, const std::string& text) {
    return {name, std::vector<uint8_t>(text.begin(), text.end())};
  }
  int32_t Graze() const { return scene_->GetScore().graze; }
  // Counts over the whole log, so a test with several cases has to clear log_ before each of them.
  int ReturnsToList() const {
    int n = 0;
    for (const std::string& line : log_) n += line == "returnToMenu 1" ? 1 : 0;
    return n;
  }
};

// Each routine adds its own power of ten, so the sum tells which ran and how often: 1 + 10 on
// loading, 2 * 100 for two calls of Work, 1000 on deletion, 1211 in the end.
TEST_F(StageScriptTest, RunsTopLevelInitializeEveryMainLoopAndFinalize) {
  // "Finalize" runs on deletion only while the application is running; without this the last sum
  // would stay 211.
  dir_->app().SetRunning(1);
  CSTGStageScriptVosk* stage = Load("stage/s.txt",
                                    "script_stage_main {\n"
                                    "  AddGraze(1);\n"
                                    "  @Initialize { AddGraze(10); }\n"
                                    "  @MainLoop { AddGraze(100); }\n"
                                    "  @Finalize { AddGraze(1000); }\n"
                                    "}\n");
  EXPECT_FALSE(stage->HasError());
  EXPECT_EQ(Graze(), 11);
  stage->Work();
  stage->Work();
  EXPECT_EQ(Graze(), 211);
  EXPECT_TRUE(boxes_.empty());
  // Recorded as a loaded script under the path it was given.
  const std::vector<LoadedResourceList::Entry>& loaded = scene_->GetLoadedResources().GetEntries();
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_EQ(loaded[0].kind, LoadedResourceList::kScript);
  EXPECT_EQ(loaded[0].path, Path("stage\\s.txt"));
  services_->tasks.DeleteTask(kStageScriptTaskId);
  EXPECT_EQ(Graze(), 1211);
}

TEST_F(StageScriptTest, LoadFailuresShowTheirBoxSetTheErrorAndReturnToTheList) {
  struct Case {
    const char* text;  // null: no file
    const char* caption;
    std::string message;
  };
  const std::string missing = Path("stage\\none.txt");
  // The name script_stage_main2 must not pass for script_stage_main, so the name is matched whole.
  // An unclosed block is reported apart for the main block and for an enemy block, and a name
  // defined twice is the one case with the caption of the enemy scripts.
  const Case cases[] = {
      {nullptr, "ScriptError", "文件未找到\n(" + missing + ")"},
      {"script_stage_main2 { @MainLoop { } }", "ScriptError", "script_stage_main不存在。"},
      {"script_stage_main { @MainLoop { }", "ScriptError", "script_stage_main中的\n「{...}」没有对应。"},
      {"script_stage_main { } script_enemy A { } script_enemy A { }", "ScriptError(Enemy)", "定义了同名的脚本(A)。"},
      {"script_stage_main { } script_enemy B { @MainLoop { }", "ScriptError", "script(B)中\n「{...}」没有对应。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    boxes_.clear();
    testsupport::StartPlayBoxesAfresh();  // each case a play of its own
    log_.clear();
    CSTGStageScriptVosk* stage =
        c.text != nullptr ? Load("stage/bad.txt", c.text) : LoadPath(missing);
    EXPECT_TRUE(stage->HasError());
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].first, c.caption);
    EXPECT_EQ(boxes_[0].second, c.message);
    stage->Work();
    stage->Work();
    // Each Work of a failed script asks for the return again, two calls giving two lines, while
    // the box of the load is not shown a second time.
    EXPECT_EQ(ReturnsToList(), 2);
    EXPECT_EQ(boxes_.size(), 1u);
    // A failed load leaves nothing in the cache and no loaded script.
    EXPECT_FALSE(scene_->GetScriptCache().Contains(Path("stage\\bad.txt")));
    EXPECT_TRUE(scene_->GetLoadedResources().GetEntries().empty());
    services_->tasks.DeleteTask(kStageScriptTaskId);
  }
}

// The file does exist while the script loads, so the "missing" box comes from where the path leads
// and not from an absent file. Had it been read, its "Initialize" would have left 5 graze.
TEST_F(StageScriptTest, AStageFileOutsideTheProgramDirectoryIsMissing) {
  const std::filesystem::path outside = dir_->dir().path().parent_path() / "escaping_stage_file.txt";
  { std::ofstream(outside) << "script_stage_main { @Initialize { AddGraze(5); } }"; }
  const std::string path = Path("..\\escaping_stage_file.txt");
  CSTGStageScriptVosk* stage = LoadPath(path);
  // Removed before the first check, so a failing ASSERT can't leave the file behind outside the
  // test's directory.
  std::filesystem::remove(outside);
  EXPECT_TRUE(stage->HasError());
  EXPECT_EQ(Graze(), 0);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].second, "文件未找到\n(" + path + ")");
}

// A "BackGround" routine only sets a flag on the script, while the bottom and top routines each
// get a task of their own. The two tasks share work layer 3 and differ in the render layer, 1 for
// the bottom and 6 for the top.
TEST_F(StageScriptTest, TheDrawingRoutinesItDefinesGetTheirLayers) {
  struct Case {
    const char* routines;
    bool background, bottom, top;
  };
  const Case cases[] = {
      {"", false, false, false},
      {"@BackGround { }", true, false, false},
      {"@DrawBottomObject { }", false, true, false},
      {"@DrawTopObject { } @DrawBottomObject { }", false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.routines);
    CSTGStageScriptVosk* stage =
        Load("stage/layers.txt", std::string("script_stage_main { @MainLoop { } ") + c.routines + " }");
    // All cases write their text under the same path, and a path that is still cached keeps the
    // blocks of its first scan.
    scene_->GetScriptCache().ClearAll();
    EXPECT_EQ(stage->HasBackgroundRoutine(), c.background);
    CTaskWorkSpace* bottom = services_->tasks.GetTask(kStageBottomLayerTaskId);
    CTaskWorkSpace* top = services_->tasks.GetTask(kStageTopLayerTaskId);
    EXPECT_EQ(bottom != nullptr, c.bottom);
    EXPECT_EQ(top != nullptr, c.top);
    if (bottom != nullptr) {
      EXPECT_EQ(bottom->GetWorkLayer(), 3);
      EXPECT_EQ(bottom->GetRenderLayer(), 1);
    }
    if (top != nullptr) {
      EXPECT_EQ(top->GetWorkLayer(), 3);
      EXPECT_EQ(top->GetRenderLayer(), 6);
    }
    // The layers go with the script.
    services_->tasks.DeleteTask(kStageScriptTaskId);
    EXPECT_EQ(services_->tasks.GetTask(kStageBottomLayerTaskId), nullptr);
    EXPECT_EQ(services_->tasks.GetTask(kStageTopLayerTaskId), nullptr);
  }
}

// No block named Nobody exists, so the call fails in the middle of "MainLoop": the graze of 1
// before it counts, the 10 after it doesn't. The error appears only in Work; the load itself
// succeeds.
TEST_F(StageScriptTest, ARunTimeErrorInMainLoopShowsOneBoxReturnsToTheListAndSkipsFinalize) {
  // With the application running, the skipped "Finalize" at the end can only be due to the error.
  dir_->app().SetRunning(1);
  CSTGStageScriptVosk* stage = Load("stage/err.txt",
                                    "script_stage_main {\n"
                                    "  @MainLoop { AddGraze(1); CreateEnemyFromScript(\"Nobody\", 0, 0, 0, 0, 0); "
                                    "AddGraze(10); }\n"
                                    "  @Finalize { AddGraze(1000); }\n"
                                    "}\n");
  ASSERT_FALSE(stage->HasError());
  stage->Work();
  EXPECT_TRUE(stage->HasError());
  EXPECT_EQ(Graze(), 1) << "the machine stops at the error";
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(boxes_[0].second.find("未定义敌方脚本(Nobody)。"), std::string::npos) << boxes_[0].second;
  EXPECT_EQ(ReturnsToList(), 1);
  stage->Work();
  EXPECT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(Graze(), 1) << "MainLoop never runs again";
  services_->tasks.DeleteTask(kStageScriptTaskId);
  EXPECT_EQ(Graze(), 1);
}

// The counterpart of the first test: the same kind of deletion, but with the running flag at 0 the
// 1000 is never added.
TEST_F(StageScriptTest, FinalizeDoesNotRunOnceTheApplicationStopped) {
  dir_->app().SetRunning(0);
  Load("stage/s.txt", "script_stage_main { @Finalize { AddGraze(1000); } }");
  services_->tasks.DeleteTask(kStageScriptTaskId);
  EXPECT_EQ(Graze(), 0);
}

// The first script is deleted without a call of Work, so it spawns nothing and logs nothing. The
// one "first" line therefore comes from the second script, which spawned its Fairy from the cached
// block although the file already said "second".
TEST_F(StageScriptTest, ARetryFindsTheBlocksCachedAndDoesNotScanAgain) {
  const char* main = "script_stage_main { @MainLoop { CreateEnemyFromScript(\"Fairy\", 10, 20, 0, 0, 0); } }\n";
  Load("stage/s.txt", std::string(main) + "script_enemy Fairy { @Initialize { Log(\"first\"); } }");
  services_->tasks.DeleteTask(kStageScriptTaskId);
  // The file changes; a stage started again on it keeps the blocks of its first scan.
  CSTGStageScriptVosk* again =
      Load("stage/s.txt", std::string(main) + "script_enemy Fairy { @Initialize { Log(\"second\"); } }");
  again->Work();
  EXPECT_EQ(Starting("first").size(), 1u);
  EXPECT_TRUE(Starting("second").empty());
  EXPECT_EQ(manager_->GetEnemyNum(), 1);
}

// An empty path with stageScriptFlag at 0 selects the entry stage0.txt of sorvan.dat. The loaded
// resources still record the path as it was given, which is empty.
TEST_F(StageScriptTest, TheBuiltInStageFileComesFromTheBuiltInPackForASinglePlay) {
  WritePack("sorvan.dat", {Entry("stage0.txt", "script_stage_main { @Initialize { AddGraze(3); } }")});
  scene_->stageScriptFlag = 0;
  CSTGStageScriptVosk* stage = LoadPath("");
  EXPECT_FALSE(stage->HasError());
  EXPECT_EQ(Graze(), 3);
  // The archive is its path; the cache key names the entry.
  EXPECT_EQ(stage->GetPath(), Path("sorvan.dat"));
  EXPECT_EQ(stage->GetCachePath(), ScriptCacheKey(Path("sorvan.dat"), "stage0.txt"));
  EXPECT_TRUE(scene_->GetScriptCache().Contains(stage->GetCachePath()));
  ASSERT_EQ(scene_->GetLoadedResources().GetEntries().size(), 1u);
  EXPECT_EQ(scene_->GetLoadedResources().GetEntries()[0].path, "");
}

// Both scripts report the archive as their path and both define an enemy E. A cache keyed by the
// archive alone would give the second script the block of the first, and "one" would be logged
// twice.
TEST_F(StageScriptTest, TwoStageFilesOfTheMainScriptsPackKeepTheirOwnBlocks) {
  WritePack("script/stages.dat",
            {Entry("one.txt", "script_stage_main { @MainLoop { CreateEnemyFromScript(\"E\", 0, 0, 0, 0, 0); } }\n"
                              "script_enemy E { @Initialize { Log(\"one\"); } }"),
             Entry("two.txt", "script_stage_main { @MainLoop { CreateEnemyFromScript(\"E\", 0, 0, 0, 0, 0); } }\n"
                              "script_enemy E { @Initialize { Log(\"two\"); } }")});
  scene_->stageScriptFlag = 1;
  scene_->SetScriptPackPath("script\\stages.dat");
  for (const char* name : {"one.txt", "two.txt"}) {
    // No such file is on disk: with the pack path set, script\one.txt is found as the entry
    // one.txt of script\stages.dat.
    CSTGStageScriptVosk* stage = LoadPath(Path(std::string("script\\") + name));
    ASSERT_FALSE(stage->HasError()) << name;
    EXPECT_EQ(stage->GetPath(), Path("script\\stages.dat"));
    stage->Work();
    services_->tasks.DeleteTask(kStageScriptTaskId);
  }
  EXPECT_EQ(Starting("one").size(), 1u);
  EXPECT_EQ(Starting("two").size(), 1u);
  // One cache entry for each stage file of the pack, both still there after their scripts were
  // deleted.
  EXPECT_EQ(scene_->GetScriptCache().GetEntryCount(), 2u);
}

}  // namespace
