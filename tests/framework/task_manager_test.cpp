/*
 * Checks how CTaskManager owns, orders, suspends and deletes tasks. ProbeTask objects write their
 * calls to a shared log, so a test can compare the exact sequence a pass produced, and their
 * onWork actions change the manager in the middle of a pass. Deleting a task destroys it at once
 * but leaves an emptied list entry, which the next completed work pass unlinks. Logs and counters
 * are declared before the manager because its destructor still destroys tasks that refer to them.
 */
#include "framework/task/task_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// A task that logs every call as "<name>.<operation>" and can run an action from inside its Work.
struct ProbeTask : CTaskWorkSpace {
  // The manager takes ownership of the probe, while log and destroyed stay with the test and must
  // outlive it. A null destroyed turns off destruction counting.
  ProbeTask(std::string name, std::vector<std::string>* log, int* destroyed = nullptr)
      : name(std::move(name)), log(log), destroyed(destroyed) {}
  ~ProbeTask() override {
    if (destroyed) ++*destroyed;
  }
  void Work() override {
    // Logged before the action runs, because the action may delete this task and no member may be
    // touched after that.
    log->push_back(name + ".work");
    // A copy: the action may delete this task, and with it the stored function.
    if (std::function<void()> action = onWork) action();
  }
  void Render() override { log->push_back(name + ".render"); }
  // The one operation that accepts a null log. A probe built without a log may go through
  // post-frame walks but not through Work or Render.
  void PostFrame() override {
    ++postFrames;
    if (log) log->push_back(name + ".post");
  }
  void OnSuspend() override { log->push_back(name + ".suspend"); }
  void OnResume() override { log->push_back(name + ".resume"); }

  std::string name;
  std::vector<std::string>* log;
  int* destroyed;
  int postFrames = 0;
  std::function<void()> onWork;
};

// Exposes the list length and counts the manager's own suspend/resume hooks.
struct InspectableManager : CTaskManager {
  // Counts emptied entries as well as live tasks, which makes delayed unlinking visible.
  size_t EntryCount() const { return tasks_.size(); }
  void OnSuspend() override { ++suspends; }
  void OnResume() override { ++resumes; }
  int suspends = 0;
  int resumes = 0;
};

TEST(TaskManager, PassesVisitLayersInOrderThenListOrderAndSkipRenderLayerEight) {
  std::vector<std::string> log;
  CTaskManager manager;
  // name, id, work layer, render layer
  struct Row { const char* name; int id, work, render; };
  const Row rows[] = {{"a", 10, 2, 8}, {"b", 11, 0, 7}, {"c", 12, 2, 0}, {"d", 13, 7, 0}, {"e", 14, 0, 3}};
  for (const Row& r : rows) ASSERT_EQ(manager.AddTask(new ProbeTask(r.name, &log), r.id, r.work, r.render), 1);

  manager.Work();  // reaches WorkAll
  // Layer 0 holds b and e, layer 2 holds a and c, layer 7 holds d; within a layer the order of
  // adding decides. Rendering sorts by the other layer number and leaves out a, whose render layer
  // is 8, although its render counter stays at 1.
  EXPECT_EQ(log, (std::vector<std::string>{"b.work", "e.work", "a.work", "c.work", "d.work"}));
  log.clear();
  manager.Render();
  EXPECT_EQ(log, (std::vector<std::string>{"c.render", "d.render", "e.render", "b.render"}));

  const CTaskWorkSpace* a = manager.GetTask(10);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->GetTaskId(), 10);
  EXPECT_EQ(a->GetWorkLayer(), 2);
  EXPECT_EQ(a->GetRenderLayer(), 8);
  EXPECT_EQ(a->GetWorkCounter(), 1);
  EXPECT_EQ(a->GetRenderCounter(), 1);
  EXPECT_EQ(a->GetTaskParam(), 0);
}

TEST(TaskManager, DuplicateIdDestroysTheNewTaskAndKeepsTheListedOne) {
  std::vector<std::string> log;
  int destroyed = 0;
  CTaskManager manager;
  ASSERT_EQ(manager.AddTask(new ProbeTask("first", &log, &destroyed), 5, 1, 1), 1);
  // AddTask owns the pointer even when it returns 0: the refused task is already destroyed, so the
  // caller must neither use nor delete it.
  EXPECT_EQ(manager.AddTask(new ProbeTask("second", &log, &destroyed), 5, 3, 4), 0);
  EXPECT_EQ(destroyed, 1);
  CTaskWorkSpace* listed = manager.GetTask(5);
  ASSERT_NE(listed, nullptr);
  EXPECT_EQ(static_cast<ProbeTask*>(listed)->name, "first");
  EXPECT_EQ(listed->GetWorkLayer(), 1);
  manager.WorkAll();
  EXPECT_EQ(log, (std::vector<std::string>{"first.work"}));
}

TEST(TaskManager, CountersNestAndOnlyTheManagersHooksFire) {
  std::vector<std::string> log;
  InspectableManager manager;
  auto* task = new ProbeTask("t", &log);
  ASSERT_EQ(manager.AddTask(task, 3, 0, 0), 1);

  EXPECT_EQ(manager.SetWorkEnable(3, 0), 1);  // 1 -> 0: suspend
  EXPECT_EQ(manager.SetWorkEnable(3, 0), 1);  // 0 -> -1
  // The hook goes by the value reached, not by the direction: arriving at 0 suspends, whether from
  // 1 or from -1. A task runs only while its counter is above 0, so two disables need two enables
  // before it works again.
  EXPECT_EQ(manager.SetWorkEnable(3, 1), 1);  // -1 -> 0: suspend again
  EXPECT_EQ(task->GetWorkCounter(), 0);
  EXPECT_EQ(manager.suspends, 2);
  EXPECT_EQ(manager.resumes, 0);
  manager.WorkAll();
  manager.PostFrame();
  EXPECT_EQ(task->postFrames, 0);

  EXPECT_EQ(manager.SetWorkEnable(3, 7), 1);  // any non-zero enables: 0 -> 1: resume
  EXPECT_EQ(manager.resumes, 1);
  EXPECT_EQ(manager.SetWorkEnable(3, 1), 1);  // 1 -> 2: no hook
  EXPECT_EQ(manager.resumes, 1);
  EXPECT_EQ(manager.suspends, 2);

  EXPECT_EQ(manager.SetRenderEnable(3, 0), 1);
  EXPECT_EQ(manager.SetRenderEnable(3, 0), 1);
  EXPECT_EQ(manager.SetRenderEnable(3, 1), 1);
  EXPECT_EQ(task->GetRenderCounter(), 0);
  manager.Render();
  manager.WorkAll();
  // The single entry comes from the second WorkAll, when the work counter was 2. The first ran at
  // 0 and was skipped, and Render drew nothing because the render counter had gone 1, 0, -1, 0.
  EXPECT_EQ(log, (std::vector<std::string>{"t.work"}));  // the task's own hooks never ran

  EXPECT_EQ(manager.SetTaskParam(3, 42), 1);
  EXPECT_EQ(task->GetTaskParam(), 42);
}

// An unknown id gives -1, apart from the 0 with which AddTask refuses a duplicate. DeleteTask
// ignores such an id silently.
TEST(TaskManager, MissingIdsReportMinusOneAndChangeNothing) {
  std::vector<std::string> log;
  int destroyed = 0;
  InspectableManager manager;
  manager.AddTask(new ProbeTask("t", &log, &destroyed), 1, 0, 0);
  EXPECT_EQ(manager.SetWorkEnable(2, 0), -1);
  EXPECT_EQ(manager.SetRenderEnable(2, 0), -1);
  EXPECT_EQ(manager.SetTaskParam(2, 9), -1);
  EXPECT_EQ(manager.GetTask(2), nullptr);
  manager.DeleteTask(2);
  EXPECT_EQ(destroyed, 0);
  EXPECT_EQ(manager.suspends, 0);
  EXPECT_EQ(manager.EntryCount(), 1u);
}

TEST(TaskManager, DeletionDuringAPassLeavesAnEntryUntilTheWorkPassEnds) {
  std::vector<std::string> log;
  int destroyed = 0;
  InspectableManager manager;
  auto* self = new ProbeTask("self", &log, &destroyed);
  auto* killer = new ProbeTask("killer", &log, &destroyed);
  manager.AddTask(self, 1, 0, 0);
  manager.AddTask(killer, 2, 0, 0);
  manager.AddTask(new ProbeTask("victim", &log, &destroyed), 3, 0, 0);
  manager.AddTask(new ProbeTask("late", &log, &destroyed), 4, 1, 0);
  self->onWork = [&] { manager.DeleteTask(1); };
  killer->onWork = [&] {
    // Deleted entries are no longer found, though they stay in the list for now.
    EXPECT_EQ(manager.GetTask(1), nullptr);
    // Task 1 is already destroyed, but its entry remains so that the walk in progress is not
    // disturbed. Deleting task 3 here, before its turn, keeps "victim.work" out of the log. When
    // the pass ends both emptied entries go, and 4 becomes 2.
    EXPECT_EQ(manager.EntryCount(), 4u);
    manager.DeleteTask(3);
  };

  manager.WorkAll();
  EXPECT_EQ(log, (std::vector<std::string>{"self.work", "killer.work", "late.work"}));
  EXPECT_EQ(destroyed, 2);
  EXPECT_EQ(manager.EntryCount(), 2u);

  // Render and post-frame walks skip emptied entries without unlinking them.
  killer->onWork = [&] { manager.DeleteTask(2); };
  log.clear();
  manager.WorkAll();
  EXPECT_EQ(manager.EntryCount(), 1u);
  manager.DeleteTask(4);
  manager.Render();
  manager.PostFrame();
  // Task 4 is gone, yet its entry survives both walks; the work pass below is what brings the
  // count to 0.
  EXPECT_EQ(manager.EntryCount(), 1u);
  EXPECT_EQ(log, (std::vector<std::string>{"killer.work", "late.work"}));
  manager.WorkAll();
  EXPECT_EQ(manager.EntryCount(), 0u);
}

TEST(TaskManager, TaskAddedDuringAPassRunsWhenItsLayerIsStillAhead) {
  std::vector<std::string> log;
  InspectableManager manager;
  auto* spawner = new ProbeTask("spawner", &log);
  manager.AddTask(spawner, 1, 1, 0);
  spawner->onWork = [&] {
    manager.AddTask(new ProbeTask("same", &log), 2, 1, 0);   // same layer, appended after: this pass
    manager.AddTask(new ProbeTask("later", &log), 3, 4, 0);  // a later layer: this pass
    manager.AddTask(new ProbeTask("early", &log), 4, 0, 0);  // layer 0 is done: next frame
    // Without this the second pass would spawn again. Clearing the stored function while it runs
    // is possible because Work calls a copy.
    spawner->onWork = nullptr;
  };
  manager.WorkAll();
  EXPECT_EQ(log, (std::vector<std::string>{"spawner.work", "same.work", "later.work"}));
  log.clear();
  manager.WorkAll();
  EXPECT_EQ(log, (std::vector<std::string>{"early.work", "spawner.work", "same.work", "later.work"}));
}

TEST(TaskManager, TaskMayDeleteItselfAndAddASuccessorUnderItsOwnId) {
  std::vector<std::string> log;
  int destroyed = 0;
  CTaskManager manager;
  auto* menu = new ProbeTask("menu", &log, &destroyed);
  manager.AddTask(menu, 6, 0, 0);
  menu->onWork = [&manager, &log] {
    manager.DeleteTask(6);
    // The emptied entry no longer counts as id 6, so the id is free again at once. The successor
    // is appended behind it in the same layer and therefore works in this very pass. It gets no
    // destroyed pointer, so the count of 1 below is the menu's alone.
    EXPECT_EQ(manager.AddTask(new ProbeTask("next", &log), 6, 0, 0), 1);
  };
  manager.WorkAll();
  EXPECT_EQ(destroyed, 1);
  ASSERT_NE(manager.GetTask(6), nullptr);
  EXPECT_EQ(static_cast<ProbeTask*>(manager.GetTask(6))->name, "next");
  EXPECT_EQ(log, (std::vector<std::string>{"menu.work", "next.work"}));
}

TEST(TaskManager, PostFrameWalksEightTimesOverEveryWorkingTask) {
  std::vector<std::string> log;
  CTaskManager manager;
  auto* low = new ProbeTask("low", nullptr);
  auto* high = new ProbeTask("high", nullptr);
  auto* stopped = new ProbeTask("stopped", nullptr);
  manager.AddTask(low, 1, 0, 0);
  manager.AddTask(high, 2, 7, 8);
  manager.AddTask(stopped, 3, 3, 0);
  manager.SetWorkEnable(3, 0);
  manager.PostFrame();
  // One PostFrame call makes eight walks, and neither layer number matters: low on layer 0 and
  // high on 7 and 8 both get 8 calls. A work counter of 0 keeps a task out.
  EXPECT_EQ(low->postFrames, 8);
  EXPECT_EQ(high->postFrames, 8);
  EXPECT_EQ(stopped->postFrames, 0);
  manager.PostFrame();
  EXPECT_EQ(low->postFrames, 16);

  // The walks interleave: each walk visits every task once, in list order.
  auto* a = new ProbeTask("a", &log);
  auto* b = new ProbeTask("b", &log);
  CTaskManager second;
  second.AddTask(a, 1, 5, 0);
  second.AddTask(b, 2, 0, 0);
  second.PostFrame();
  ASSERT_EQ(log.size(), 16u);
  // Eight walks over two tasks give 16 entries in pairs. a comes first although its work layer 5
  // is above b's 0, so list order rules here.
  for (size_t i = 0; i < log.size(); i += 2) {
    EXPECT_EQ(log[i], "a.post");
    EXPECT_EQ(log[i + 1], "b.post");
  }
}

TEST(TaskManager, DestructionDeletesEveryListedTask) {
  std::vector<std::string> log;
  int destroyed = 0;
  {
    CTaskManager manager;
    for (int id = 0; id < 5; ++id) manager.AddTask(new ProbeTask("t", &log, &destroyed), id, id, id);
    manager.DeleteTask(2);
    EXPECT_EQ(destroyed, 1);
  }
  // One from DeleteTask and four from the destructor: the emptied entry of id 2 is not destroyed a
  // second time.
  EXPECT_EQ(destroyed, 5);

  CTaskManager manager;
  manager.AddTask(new ProbeTask("t", &log, &destroyed), 1, 0, 0);
  manager.DeleteAllTasks();
  EXPECT_EQ(destroyed, 6);
  EXPECT_EQ(manager.GetTask(1), nullptr);
}

// The game's manager replaces the work pass; Work must reach the replacement.
TEST(TaskManager, WorkCallsTheDerivedWorkPass) {
  struct Derived : CTaskManager {
    void WorkAll() override { ++calls; }
    int calls = 0;
  } manager;
  manager.Work();
  EXPECT_EQ(manager.calls, 1);
}

}  // namespace

namespace {

// The version moves exactly when a lookup by id may answer differently, and never repeats, not even
// for a new manager made where an old one was.
TEST(TaskManager, VersionMovesWhenLookupsMayChangeAndNeverRepeats) {
  std::vector<std::string> log;
  std::optional<CTaskManager> tasks;
  tasks.emplace();
  std::vector<uint64_t> seen{tasks->GetVersion()};
  // Compares with every version seen so far, not just the last, so a number that comes back counts
  // as not moved. Each call also records the current version, so it must run exactly once per
  // step.
  const auto moved = [&] {
    const uint64_t v = tasks->GetVersion();
    const bool isNew = std::find(seen.begin(), seen.end(), v) == seen.end();
    seen.push_back(v);
    return isNew;
  };
  struct Step {
    const char* what;
    std::function<void()> run;
    bool moves;
  };
  // The steps build on each other and must run in this order: the refused duplicate needs id 1
  // from the first step, and the last "delete all" needs the one before it to have removed
  // everything.
  const Step steps[] = {
      {"add", [&] { tasks->AddTask(new ProbeTask("a", &log), 1, 0, 0); }, true},
      {"refused duplicate", [&] { tasks->AddTask(new ProbeTask("b", &log), 1, 0, 0); }, false},
      {"counters and parameter",
       [&] {
         tasks->SetWorkEnable(1, 0);
         tasks->SetRenderEnable(1, 0);
         tasks->SetTaskParam(1, 5);
       },
       false},
      {"delete of a missing id", [&] { tasks->DeleteTask(9); }, false},
      {"work pass unlinking nothing that is found", [&] { tasks->Work(); }, false},
      {"delete", [&] { tasks->DeleteTask(1); }, true},
      {"add again", [&] { tasks->AddTask(new ProbeTask("c", &log), 2, 0, 0); }, true},
      {"delete all", [&] { tasks->DeleteAllTasks(); }, true},
      {"delete all of nothing", [&] { tasks->DeleteAllTasks(); }, false},
      {"a new manager in the same storage",
       [&] {
         // The new manager takes the same address as the old one, so neither the address nor a
         // count restarting in each manager could tell them apart. The lambdas hold the optional
         // by reference and so reach the new manager.
         tasks.reset();
         tasks.emplace();
       },
       true},
  };
  for (const Step& step : steps) {
    step.run();
    EXPECT_EQ(moved(), step.moves) << step.what;
  }
}

}  // namespace
