// The game task manager: its passes with the effect manager's layers, the scene clear, the factory
// and the return to a menu, deferred while a pass runs.
#include "front/game_task_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/graphics/direct_graphics.h"
#include "front/system_task.h"
#include "platform/message_box.h"
#include "script/script_services.h"
#include "stg/stage/system_services.h"
#include "stg/stage/task_creators.h"
#include "tests/stage/probe_tasks.h"

namespace {

using stagetest::Log;
using stagetest::ProbeEffectManager;
using stagetest::ProbeEnemyManager;
using stagetest::ProbeShotManager;
using stagetest::ProbeTask;

// Exposes the length of tasks_ so a test can see entries that outlive their task: a deleted task's
// entry still counts until a work pass unlinks it.
struct InspectableManager : CTTaskManager {
  size_t EntryCount() const { return tasks_.size(); }
};

// Gives each test a fresh manager and records what happens in two places: log receives the probes'
// calls and destructions, boxes receives the message boxes. The probes hold a raw pointer to log
// and write to it even from their destructors, so log has to outlive the manager.
class GameTaskManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    stg::ResetTaskCreators();
    // The hook answers OK at once, so a box cannot stall the run. It is set before the manager
    // exists and removed after the manager is gone, so boxes from either end are recorded too.
    platform::SetMessageBoxHook([this](std::string_view caption, std::string_view text, unsigned) {
      boxes.emplace_back(std::string(caption), std::string(text));
      return platform::IDOK;
    });
    manager = std::make_unique<InspectableManager>();
  }
  void TearDown() override {
    // The manager goes first, while the log, the hook and the creators are all still in place for
    // whatever its destruction sets off.
    manager.reset();
    platform::SetMessageBoxHook(nullptr);
    // Creators filled by the tests capture the fixture, so none may stay in the global table after
    // the test.
    stg::ResetTaskCreators();
  }
  // The manager takes the task over, so the returned pointer is good only until that task is
  // deleted. Log entries start with the name, as in "a.work" or "a.dtor".
  ProbeTask* Add(const std::string& name, int id, int work, int render) {
    auto* task = new ProbeTask(name, &log);
    EXPECT_EQ(manager->AddTask(task, id, work, render), 1);
    return task;
  }
  // Id 1011 is the one the factory gives the effect manager, and 3 and 3 are its usual layers. Its
  // calls are logged as "fx." entries.
  ProbeEffectManager* AddEffects(int work = 3, int render = 3) {
    auto* fx = new ProbeEffectManager(&log);
    EXPECT_EQ(manager->AddTask(fx, 1011, work, render), 1);
    return fx;
  }
  Log Without(const std::string& suffix) const {
    Log out;
    for (const std::string& entry : log) {
      if (entry.size() < suffix.size() || entry.compare(entry.size() - suffix.size(), suffix.size(), suffix) != 0) {
        out.push_back(entry);
      }
    }
    return out;
  }

  Log log;
  std::vector<std::pair<std::string, std::string>> boxes;
  // Declared after log, so even plain member destruction would end the manager before the log its
  // probes write to.
  std::unique_ptr<InspectableManager> manager;
};

TEST_F(GameTaskManagerTest, InstallsTheSystemServicesWhileItLives) {
  ASSERT_EQ(GetGameTaskManager(), manager.get());
  stg::SystemServices* services = stg::GetSystemServices();
  ASSERT_NE(services, nullptr);
  EXPECT_EQ(stg::GetGameTaskManager(), manager.get());
  // No task with id 0 was added, so there is no system task; the services still answer, with 0.
  EXPECT_FALSE(services->HasSystemTask());
  EXPECT_EQ(services->SetSlow(0, 2), 0);
  EXPECT_EQ(services->PlaySystemSE(0), 0);
  manager.reset();
  EXPECT_EQ(GetGameTaskManager(), nullptr);
  EXPECT_EQ(stg::GetSystemServices(), nullptr);
}

TEST_F(GameTaskManagerTest, WorkPassRunsTheEffectLayerAfterEachLayersTasksButNeverTheEffectManagersOwnWork) {
  Add("a", 10, 2, 0);
  AddEffects(3, 3);
  Add("b", 11, 0, 0);
  Add("c", 12, 3, 0);
  manager->WorkAll();
  // In each layer the tasks come first, then the effects of that layer: b and fx.work0 in layer 0,
  // a and fx.work2 in layer 2, c and fx.work3 in layer 3. The effect manager is itself listed in
  // work layer 3, yet adds no entry there besides fx.work3.
  EXPECT_EQ(log, (Log{"b.work", "fx.work0", "fx.work1", "a.work", "fx.work2", "c.work", "fx.work3", "fx.work4",
                      "fx.work5", "fx.work6", "fx.work7"}));
}

TEST_F(GameTaskManagerTest, EffectLayersStopAtOnceWhenATaskDeletesTheEffectManagerMidPass) {
  AddEffects();
  ProbeTask* killer = Add("k", 10, 2, 0);
  // Destroys the effect manager during layer 2, after its layers 0 and 1 have run. The pass must
  // therefore check that it still exists before each layer's effects instead of relying on a
  // pointer taken at the start.
  killer->onWork = [this] { manager->DeleteTask(1011); };
  Add("after", 11, 2, 0);
  manager->WorkAll();
  // The task behind the killer in the same layer still runs; fx.work2 and everything later from
  // the effects is gone.
  EXPECT_EQ(log, (Log{"fx.work0", "fx.work1", "k.work", "fx.dtor", "after.work"}));
  EXPECT_EQ(stg::GetEffectManagerTask(), nullptr);
}

TEST_F(GameTaskManagerTest, EffectLayersFollowTheirCountersAndSkipWhenSuspended) {
  AddEffects();
  // Work and render are suspended separately: with work off, the eight effect work layers are
  // silent while the nine render layers still run.
  manager->SetWorkEnable(1011, 0);
  manager->WorkAll();
  EXPECT_TRUE(log.empty());
  manager->Render();
  EXPECT_EQ(log.size(), 9u);  // render layers 0 to 8
  log.clear();
  manager->SetRenderEnable(1011, 0);
  manager->Render();
  EXPECT_TRUE(log.empty());
}

TEST_F(GameTaskManagerTest, WorkPassUnlinksTheEntriesOfDeletedTasks) {
  ProbeTask* a = Add("a", 10, 0, 0);
  Add("b", 11, 1, 0);
  Add("c", 12, 1, 0);
  // Outside a pass the task is destroyed at once, hence "b.dtor" first in the log, but its entry
  // stays in the list with no task.
  manager->DeleteTask(11);
  manager->Render();  // skips the empty entry and leaves it
  EXPECT_EQ(manager->EntryCount(), 3u);
  // Layer 0 runs before layer 1, so c is already destroyed when the pass gets to its entry. The
  // same pass then drops both empty entries, b's and c's, taking the count from 3 to 1.
  a->onWork = [this] { manager->DeleteTask(12); };
  manager->WorkAll();  // c, deleted earlier in the pass, is skipped
  EXPECT_EQ(log, (Log{"b.dtor", "a.render", "c.render", "a.work", "c.dtor"}));
  EXPECT_EQ(manager->EntryCount(), 1u);
}

TEST_F(GameTaskManagerTest, RenderPassDrawsNineLayersAndResetsTheViewportOnlyBeforeTheLastLayersEffects) {
  CDirectGraphics graphics;
  if (!graphics.InitHeadless(640, 480)) GTEST_SKIP() << "no headless device";
  // Writes the viewport as text so that it can go into the same log as the calls, which shows
  // between which two calls it changed.
  auto viewport = [&graphics] {
    const platform::D3DVIEWPORT8& v = graphics.GetRememberedViewport();
    return std::to_string(v.X) + "," + std::to_string(v.Y) + "," + std::to_string(v.Width) + "," +
           std::to_string(v.Height);
  };
  ProbeEffectManager* fx = AddEffects(3, 3);
  // Reports only layers 7 and 8, the two sides of the reset.
  fx->onRenderLayer = [&](int32_t layer) {
    if (layer >= 7) log.push_back("fx@" + viewport());
  };
  ProbeTask* top = Add("top", 10, 0, 8);
  top->onRender = [&] { log.push_back("top@" + viewport()); };
  Add("field", 11, 0, 0);
  graphics.SetViewport(32, 16, 384, 448);
  manager->Render();
  // The task in layer 8 still draws in the 384 by 448 field at 32,16. The full 640 by 480 viewport
  // is set after it and before fx.render8, so only the last effects get the whole screen.
  EXPECT_EQ(log, (Log{"field.render", "fx.render0", "fx.render1", "fx.render2", "fx.render3", "fx.render4",
                      "fx.render5", "fx.render6", "fx.render7", "fx@32,16,384,448", "top.render",
                      "top@32,16,384,448", "fx.render8", "fx@0,0,640,480"}));
}

// ---- scene clear

struct ClearCase {
  const char* name;
  int mode;
  // The system task's "t0.dtor" is in none of the lists, because every mode here keeps id 0.
  Log expected;
};

class SceneClearTest : public GameTaskManagerTest, public ::testing::WithParamInterface<ClearCase> {};

// The clear has three steps: deleteAll on the effects, shots and enemies; then ids 1006, 1009,
// 1002, 1007, 1011 and 1008 in that fixed order; then whatever is left in the order it was added.
TEST_P(SceneClearTest, EmptiesTheManagersThenTheStageTasksInOrderThenTheRestInListOrder) {
  // The list order differs from the stage order on purpose.
  Add("t1008", 1008, 3, 4);
  Add("t6", 6, 3, 3);
  Add("t0", 0, 3, 7);
  manager->AddTask(new ProbeEnemyManager(&log), 1007, 2, 2);
  Add("t1001", 1001, 0, 7);
  Add("t1006", 1006, 1, 3);
  Add("t7", 7, 7, 3);
  AddEffects();
  // Listed under 5000 while a plain probe holds 1008. Its deleteAll still comes, so the clear does
  // not find the shot manager by that id, and its destruction falls among the rest, between t7 and
  // t4.
  manager->AddTask(new ProbeShotManager(&log), 5000, 3, 4);
  Add("t1009", 1009, 4, 8);
  Add("t4", 4, 3, 3);
  Add("t1002", 1002, 3, 0);
  manager->ClearTasks(GetParam().mode);
  EXPECT_EQ(log, GetParam().expected);
  EXPECT_NE(manager->GetTask(0), nullptr);
  // Ids 6 and 7, the list and its panel, survive in mode 1 alone; id 4 is destroyed in all three
  // modes.
  EXPECT_EQ(manager->GetTask(6) != nullptr, GetParam().mode == 1);
  EXPECT_EQ(manager->GetTask(7) != nullptr, GetParam().mode == 1);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, SceneClearTest,
    ::testing::Values(
        ClearCase{"Title", 0,
                  {"fx.deleteAll", "shots.deleteAll", "enemies.deleteAll", "t1006.dtor", "t1009.dtor", "t1002.dtor",
                   "enemies.dtor", "fx.dtor", "t1008.dtor", "t6.dtor", "t1001.dtor", "t7.dtor", "shots.dtor",
                   "t4.dtor"}},
        ClearCase{"List", 1,
                  {"fx.deleteAll", "shots.deleteAll", "enemies.deleteAll", "t1006.dtor", "t1009.dtor", "t1002.dtor",
                   "enemies.dtor", "fx.dtor", "t1008.dtor", "t1001.dtor", "shots.dtor", "t4.dtor"}},
        ClearCase{"OtherModeKeepsOnlyTheSystemTask", 2,
                  {"fx.deleteAll", "shots.deleteAll", "enemies.deleteAll", "t1006.dtor", "t1009.dtor", "t1002.dtor",
                   "enemies.dtor", "fx.dtor", "t1008.dtor", "t6.dtor", "t1001.dtor", "t7.dtor", "shots.dtor",
                   "t4.dtor"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- factory

struct FactoryCase {
  int id, work, render;
  // A pointer to member, so each row names the one slot of the creator table that the loop fills
  // for its id.
  stg::TaskCreator stg::TaskCreators::*creator;
};

TEST_F(GameTaskManagerTest, FactoryMakesEachKnownIdWithItsClassAndLayers) {
  const FactoryCase cases[] = {
      {0, 3, 7, &stg::TaskCreators::system},          {2, 3, 3, &stg::TaskCreators::replaySave},
      {3, 3, 5, &stg::TaskCreators::replaySaveSelect}, {4, 3, 3, &stg::TaskCreators::title},
      {1001, 0, 7, &stg::TaskCreators::stageScene},    {1007, 2, 2, &stg::TaskCreators::enemyManager},
      {1008, 3, 4, &stg::TaskCreators::shotManager},   {1010, 5, 5, &stg::TaskCreators::hitManager},
      {1011, 3, 3, &stg::TaskCreators::effectManager}, {1013, 4, 3, &stg::TaskCreators::itemManager},
      {1015, 3, 5, &stg::TaskCreators::continueMenu},  {1016, 3, 6, &stg::TaskCreators::stageClear},
  };
  for (const FactoryCase& c : cases) {
    SCOPED_TRACE(c.id);
    // Unfilled: nothing, silently.
    EXPECT_EQ(manager->AddTaskById(c.id), 0);
    EXPECT_EQ(manager->GetTask(c.id), nullptr);
    const std::string name = "made" + std::to_string(c.id);
    stg::GetTaskCreators().*c.creator = [this, name] { return new ProbeTask(name, &log); };
    EXPECT_EQ(manager->AddTaskById(c.id), 1);
    CTaskWorkSpace* task = manager->GetTask(c.id);
    ASSERT_NE(task, nullptr);
    // The cast holds because the creator set just above makes a ProbeTask for every id, whatever
    // class the slot is meant for.
    EXPECT_EQ(static_cast<ProbeTask*>(task)->name, name);
    EXPECT_EQ(task->GetWorkLayer(), c.work);
    EXPECT_EQ(task->GetRenderLayer(), c.render);
    // A second one is refused and destroyed.
    EXPECT_EQ(manager->AddTaskById(c.id), 0);
    EXPECT_EQ(log.back(), name + ".dtor");
  }
  // Neither an empty slot nor an id already in use shows a box; both just give 0.
  EXPECT_TRUE(boxes.empty());
  // A creator that makes nothing.
  stg::GetTaskCreators().title = [] { return nullptr; };
  // Frees id 4 first, so that the 0 below comes from the creator's null and not from a duplicate
  // id.
  manager->DeleteTask(4);
  EXPECT_EQ(manager->AddTaskById(4), 0);
}

TEST_F(GameTaskManagerTest, FactoryRefusesUnknownIdsWithItsMessage) {
  struct Case {
    int id;
    const char* text;
  };
  // Ids 6 and 1006 get a box with empty text. The others get the message with the id added as a
  // signed number, so -3 keeps its minus.
  const Case cases[] = {{6, ""}, {1006, ""}, {5, "不明装备5"}, {1, "不明装备1"}, {1014, "不明装备1014"}, {-3, "不明装备-3"}};
  for (const Case& c : cases) {
    boxes.clear();
    EXPECT_EQ(manager->AddTaskById(c.id), 0);
    ASSERT_EQ(boxes.size(), 1u) << c.id;
    EXPECT_EQ(boxes[0].first, "ERROR(STGTaskManager)");
    EXPECT_EQ(boxes[0].second, c.text);
    EXPECT_EQ(manager->GetTask(c.id), nullptr);
  }
}

// ---- return to a menu

TEST_F(GameTaskManagerTest, ReturnToTheTitleClearsAndMakesTheTitle) {
  stg::GetTaskCreators().title = [this] { return new ProbeTask("title", &log); };
  Add("t0", 0, 3, 7);
  Add("t6", 6, 3, 3);
  Add("t1001", 1001, 0, 7);
  // No pass is running, so the whole return happens inside this call and its results can be
  // checked on the next lines.
  manager->ReturnToMenu(0);
  EXPECT_EQ(log, (Log{"t6.dtor", "t1001.dtor"}));
  ASSERT_NE(manager->GetTask(4), nullptr);
  EXPECT_EQ(manager->GetTask(4)->GetWorkLayer(), 3);
  EXPECT_FALSE(manager->IsReturnToMenuPending());
}

TEST_F(GameTaskManagerTest, ReturnToTheListResumesItOnceAndRaisesTheCountersOfTheListAndItsPanel) {
  Add("t0", 0, 3, 7);
  ProbeTask* list = Add("t6", 6, 3, 3);
  ProbeTask* panel = Add("t7", 7, 7, 3);
  Add("t1001", 1001, 0, 7);
  // The list and its panel were suspended for the play.
  manager->SetWorkEnable(6, 0);
  manager->SetRenderEnable(6, 0);
  manager->SetRenderEnable(7, 0);
  manager->SetWorkEnable(7, 0);
  log.clear();
  manager->ReturnToMenu(1);
  // One resume only, although both counters of the list and the panel's render counter were
  // raised.
  EXPECT_EQ(log, (Log{"t1001.dtor", "t6.resume"}));
  EXPECT_EQ(list->GetWorkCounter(), 1);
  EXPECT_EQ(list->GetRenderCounter(), 1);
  EXPECT_EQ(panel->GetRenderCounter(), 1);
  EXPECT_EQ(panel->GetWorkCounter(), 0);  // the panel's work is its own business
  EXPECT_EQ(manager->GetTask(4), nullptr);
}

TEST_F(GameTaskManagerTest, ReturnToTheListWithoutAListOnlyClears) {
  // The title could be made here, so a missing id 4 below means that it was not asked for.
  stg::GetTaskCreators().title = [this] { return new ProbeTask("title", &log); };
  Add("t0", 0, 3, 7);
  Add("t1001", 1001, 0, 7);
  manager->ReturnToMenu(1);
  EXPECT_EQ(log, (Log{"t1001.dtor"}));
  EXPECT_EQ(manager->GetTask(4), nullptr);
  manager->ReturnToMenu(2);  // any other mode: the clear alone
  EXPECT_EQ(manager->GetTask(4), nullptr);
  EXPECT_NE(manager->GetTask(0), nullptr);
}

// A manager of its own objects that asks for the return from inside its walk and then touches its
// own state, as an enemy manager running enemy scripts does.
struct WalkingManager : CTaskWorkSpace {
  // Holds five objects and asks for the return at index askAt; a secondMode of -1 means no second
  // request.
  WalkingManager(Log* log, bool* sawPending, int askAt, int mode, int secondMode = -1)
      : log(log), sawPending(sawPending), askAt(askAt), mode(mode), secondMode(secondMode), objects(5, 0) {}
  ~WalkingManager() override { log->push_back("walker.dtor"); }
  void Walk(const char* pass) {
    for (size_t i = 0; i < objects.size(); ++i) {
      // Needs a system task, so the tests add a CSystem before the walker. With askAt 1, objects 0
      // and 1 are visited and the loop stops before 2.
      if (GetSystemTask()->IsReturnToMenuPending()) break;
      ++objects[i];
      log->push_back(std::string(pass) + std::to_string(i));
      if (static_cast<int>(i) == askAt) {
        GetSystemTask()->ReturnToMenu(mode);
        if (secondMode >= 0) GetSystemTask()->ReturnToMenu(secondMode);
        *sawPending = GetSystemTask()->IsReturnToMenuPending();
      }
    }
    // If ReturnToMenu cleared the scene on the spot, this would write to a walker already
    // destroyed.
    ++walks;  // touches its own state after the request
  }
  void Work() override { Walk("w"); }
  void Render() override { Walk("r"); }
  void PostFrame() override { Walk("p"); }

  Log* log;
  // Points to a variable of the test, because the walker is destroyed before the test can look at
  // the result.
  bool* sawPending;
  int askAt, mode, secondMode;
  std::vector<int> objects;
  int walks = 0;
};

struct DeferCase {
  const char* name;
  int pass;  // 0 work, 1 render, 2 post-frame
  const char* prefix;
};

class DeferredReturnTest : public GameTaskManagerTest, public ::testing::WithParamInterface<DeferCase> {};

TEST_P(DeferredReturnTest, IsPerformedWhenTheAskingCallReturnsAndASecondRequestIsDropped) {
  stg::GetTaskCreators().title = [this] { return new ProbeTask("title", &log); };
  manager->AddTask(new CSystem, 0, 3, 7);
  // All on work and render layer 3, the walker first: the next task's calls would run if the
  // clear came late.
  bool sawPending = false;
  manager->AddTask(new WalkingManager(&log, &sawPending, 1, /*mode*/ 1, /*second*/ 0), 1007, 3, 3);
  Add("next", 1008, 3, 3);
  ProbeTask* list = Add("t6", 6, 3, 3);
  // Suspends the list, so that its work counter of 1 at the end can only come from the return.
  manager->SetWorkEnable(6, 0);
  log.clear();
  switch (GetParam().pass) {
    case 0: manager->WorkAll(); break;
    case 1: manager->Render(); break;
    default: manager->PostFrame(); break;
  }
  const std::string p = GetParam().prefix;
  // The walker stopped after the asking object; nothing of the scene ran after it; the list was
  // resumed and, in the passes the list takes part in, called afterwards.
  ASSERT_GE(log.size(), 5u);
  EXPECT_EQ(Log(log.begin(), log.begin() + 5), (Log{p + "0", p + "1", "walker.dtor", "next.dtor", "t6.resume"}));
  // The resumed list sits behind the walker in the same layer, so the rest of the pass may still
  // call it; rfind at position 0 tests that an entry begins with "t6.".
  for (size_t i = 5; i < log.size(); ++i) EXPECT_EQ(log[i].rfind("t6.", 0), 0u) << log[i];
  EXPECT_TRUE(sawPending);
  EXPECT_EQ(manager->GetTask(4), nullptr);  // the second request (title) was dropped
  EXPECT_EQ(list->GetWorkCounter(), 1);
  EXPECT_FALSE(manager->IsReturnToMenuPending());
}

INSTANTIATE_TEST_SUITE_P(Passes, DeferredReturnTest,
                         ::testing::Values(DeferCase{"Work", 0, "w"}, DeferCase{"Render", 1, "r"},
                                           DeferCase{"PostFrame", 2, "p"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameTaskManagerTest, NothingOfTheEndingSceneRunsAfterTheAskingCall) {
  manager->AddTask(new CSystem, 0, 3, 7);
  bool sawPending = false;
  manager->AddTask(new WalkingManager(&log, &sawPending, 2, 0), 1007, 3, 3);
  bool probeRan = false;
  ProbeTask* probe = Add("probe", 1002, 3, 3);
  probe->onWork = [&] { probeRan = true; };  // never runs: the walker's request clears it first
  manager->WorkAll();
  EXPECT_TRUE(sawPending);
  EXPECT_FALSE(probeRan);
  // The walker's own Work call finishes before anything is destroyed, and the probe behind it in
  // layer 3 is cleared without having run.
  EXPECT_EQ(log, (Log{"w0", "w1", "w2", "probe.dtor", "walker.dtor"}));  // 1002 goes before 1007
  EXPECT_FALSE(manager->IsReturnToMenuPending());
  EXPECT_EQ(manager->GetTask(1007), nullptr);
}

TEST_F(GameTaskManagerTest, AReturnAskedByAnEffectLayerWaitsForThatLayerCall) {
  manager->AddTask(new CSystem, 0, 3, 7);
  ProbeEffectManager* fx = AddEffects();
  bool pendingInside = false;
  fx->onWorkLayer = [&](int32_t layer) {
    if (layer != 1) return;
    GetSystemTask()->ReturnToMenu(2);
    pendingInside = GetSystemTask()->IsReturnToMenuPending();
    log.push_back("fx.after");  // still alive here
  };
  Add("later", 1009, 2, 0);
  manager->WorkAll();
  EXPECT_TRUE(pendingInside);
  // The request in layer 1 is carried out once that layer's call returns, so the task in layer 2
  // and the remaining effect layers do not run. Task 1009 goes before the effect manager, although
  // it was added later.
  EXPECT_EQ(log, (Log{"fx.work0", "fx.work1", "fx.after", "fx.deleteAll", "later.dtor", "fx.dtor"}));
}

TEST_F(GameTaskManagerTest, AReturnAskedWhileASceneClearRunsIsDropped) {
  stg::GetTaskCreators().title = [this] { return new ProbeTask("title", &log); };
  manager->AddTask(new CSystem, 0, 3, 7);
  // Asks for the title from inside the clear that is destroying it. The request is dropped, not
  // kept for later: no title is made and nothing stays pending.
  struct AskingOnDestruction : CTaskWorkSpace {
    ~AskingOnDestruction() override { GetSystemTask()->ReturnToMenu(0); }
  };
  manager->AddTask(new AskingOnDestruction, 1009, 4, 8);
  manager->ClearTasks(0);
  EXPECT_EQ(manager->GetTask(4), nullptr);
  EXPECT_FALSE(manager->IsReturnToMenuPending());
}

TEST_F(GameTaskManagerTest, TheScriptListReturnOfScriptsIsTheDeferredReturnAndEndsWithTheSystemTask) {
  manager->AddTask(new CSystem, 0, 3, 7);
  Add("t6", 6, 3, 3);
  ProbeTask* script = Add("script", 1009, 4, 8);
  bool alive = false;
  script->onWork = [&] {
    script::return_to_script_list();
    // Reading the flag here, after the request, shows that the script's task is still running
    // while the return waits.
    alive = manager->IsReturnToMenuPending();
  };
  manager->WorkAll();
  EXPECT_TRUE(alive);
  EXPECT_EQ(manager->GetTask(1009), nullptr);
  EXPECT_NE(manager->GetTask(6), nullptr);
  // The list in layer 3 had its work before the script in layer 4 asked, so no further call of it
  // follows the resume.
  EXPECT_EQ(log.back(), "t6.resume");

  // With the system task gone the script function does nothing: t1001 survives and the log stays
  // empty.
  manager->DeleteTask(0);
  log.clear();
  Add("t1001", 1001, 0, 7);
  script::return_to_script_list();
  EXPECT_NE(manager->GetTask(1001), nullptr);
  EXPECT_TRUE(log.empty());
}

}  // namespace
