// The effect manager: ids, the ordered list with its sweep, the layer walks, the walk guard, the
// deletions, the texture it loads and the script objects' effect deleter.
#include "stg/effect/effect_manager.h"

#include <gtest/gtest.h>

#include "front/game_task_manager.h"
#include "front/program_task_creators.h"
#include "front/system_task.h"
#include "stg/stage/task_creators.h"
#include "platform/gl/d3d_types.h"
#include "script/script_services.h"
#include "stg/builtin_images.h"
#include "tests/effect/effect_world.h"
#include "tests/graphics/image_fixtures.h"
#include "tests/support/raised_work_alarm.h"

namespace effecttest {
namespace {

// Checks the effect manager with probes that log their work, drawing and destruction, so that one
// log shows what ran and in which order. Effects sit in a list in the order they were added, and
// layer walks go through it. Deleting one empties its place, and the end of work layer 7 removes
// emptied places. Running ids are also kept in a table read by GetById, while FindById and
// DeleteById go by the list and so find fixed ids too. Later tests run the manager as a task of
// the game task manager.
class EffectManagerTest : public EffectWorld {};
using EffectWorldFactoryTest = EffectWorld;

TEST_F(EffectManagerTest, IsTheManagerWhileItLives) {
  EXPECT_EQ(GetSTGTaskEffect(), nullptr);
  // The first call to Effects() makes the manager, which is why the lookup above it finds none.
  CSTGTaskEffect& effects = Effects();
  EXPECT_EQ(GetSTGTaskEffect(), &effects);
  EXPECT_EQ(stg::GetEffectManagerTask(), &effects);
  {
    // Its constructor must leave a registered manager in place, and its destructor may clear the
    // registration only if it is its own.
    CSTGTaskEffect duplicate;  // a refused second one neither takes over nor clears the first
    EXPECT_EQ(GetSTGTaskEffect(), &effects);
  }
  EXPECT_EQ(GetSTGTaskEffect(), &effects);
  effects_.reset();
  EXPECT_EQ(GetSTGTaskEffect(), nullptr);
}

TEST_F(EffectManagerTest, RunningIdsStartAtTheEffectRangeAndFixedIdsAreOnlyStored) {
  ProbeEffect* first = AddProbe("a");
  ProbeEffect* second = AddProbe("b");
  ProbeEffect* caption = AddProbe("caption", CSTGTaskEffect::kEnemyCaptionId);
  ProbeEffect* third = AddProbe("c");
  EXPECT_EQ(first->GetEffectId(), 0xA0001);
  EXPECT_EQ(second->GetEffectId(), 0xA0002);
  EXPECT_EQ(caption->GetEffectId(), 65541);
  EXPECT_EQ(third->GetEffectId(), 0xA0003);  // a fixed id takes no running id
  EXPECT_EQ(LiveIds(), (std::vector<int32_t>{0xA0001, 0xA0002, 65541, 0xA0003}));
  EXPECT_EQ(Effects().AddEffect(nullptr, 0), CSTGEffectBase::kNoId);

  // byTable is what GetById gives, for running ids only; byList is what FindById gives. The
  // caption's 65541 tells them apart, and the ids around both ends of the running range must yield
  // null from either.
  struct Case {
    int32_t id;
    const CSTGEffectBase* byTable;
    const CSTGEffectBase* byList;
  };
  const Case cases[] = {
      {0xA0001, first, first},     {0xA0003, third, third},   {65541, nullptr, caption},
      {-1, nullptr, nullptr},      {-5, nullptr, nullptr},    {0, nullptr, nullptr},
      {0xA0000, nullptr, nullptr}, {0xA0004, nullptr, nullptr}, {0x13FFFF, nullptr, nullptr},
      {0x140000, nullptr, nullptr}, {0x7FFFFFFF, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Effects().GetById(c.id), c.byTable) << std::hex << c.id;
    EXPECT_EQ(Effects().FindById(c.id), c.byList) << std::hex << c.id;
  }

  EXPECT_EQ(Effects().DeleteById(0xA0002), 1);
  EXPECT_EQ(Effects().GetById(0xA0002), nullptr);
  EXPECT_EQ(Effects().FindById(0xA0002), nullptr);
  EXPECT_EQ(Effects().DeleteById(0xA0002), 0);
}

// Ends every effect worked in its first frame, by identity, and sweeps now and then, so ids are
// spent without effects piling up.
void SpendIds(CSTGTaskEffect& effects, Log* log, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    auto probe = std::make_unique<ProbeEffect>("spent", log);
    ProbeEffect* raw = probe.get();
    effects.AddEffect(std::move(probe), 0);
    // Deleting frees the id at once but leaves an empty place in the list, so the sweep every 4096
    // effects keeps the list short.
    effects.DeleteEffect(raw);
    if (i % 4096 == 0) effects.WorkLayer(7);
  }
  effects.WorkLayer(7);
  // Each spent probe logged its destruction; callers want a log without those entries.
  log->clear();
}

TEST_F(EffectManagerTest, RunningIdsWrapAfterTheLastAndPassOverIdsStillHeld) {
  // 0x13FFFF - 0xA0001 + 1 = 655359 ids. The holder has one and another is left for last, hence
  // kIds - 2 to spend.
  constexpr int32_t kIds = CSTGTaskEffect::kLastRunningId - CSTGTaskEffect::kFirstRunningId + 1;
  ProbeEffect* holder = AddProbe("holder");  // 0xA0001, alive throughout
  SpendIds(Effects(), &log_, kIds - 2);      // 0xA0002 .. 0x13FFFE
  ProbeEffect* last = AddProbe("last");
  EXPECT_EQ(last->GetEffectId(), 0x13FFFF);
  ProbeEffect* wrapped = AddProbe("wrapped");
  EXPECT_EQ(wrapped->GetEffectId(), 0xA0002);  // 0xA0001 is still held
  EXPECT_EQ(Effects().GetById(0xA0001), holder);
  EXPECT_EQ(Effects().GetById(0xA0002), wrapped);

  // Once the holder is gone its id comes round again.
  Effects().DeleteEffect(holder);
  // The last id must be free again for the count below to fit. Were it still held, the round would
  // skip it, wrap and spend 0xA0001, and the next probe would get 0xA0003.
  Effects().DeleteEffect(last);
  SpendIds(Effects(), &log_, kIds - 2);  // 0xA0003 .. 0x13FFFF: every id but the wrapped one's
  ProbeEffect* next = AddProbe("next");
  EXPECT_EQ(next->GetEffectId(), 0xA0001);
}

TEST_F(EffectManagerTest, TheEntryOfARunningIdIsClearedOnlyByTheEffectItNames) {
  ProbeEffect* holder = AddProbe("holder");
  // A fixed id in the running range: stored on the effect, not in the table.
  ProbeEffect* namesake = AddProbe("namesake", 0xA0001);
  EXPECT_EQ(Effects().GetById(0xA0001), holder);
  // The namesake carries the same number as the table entry, so the entry may be cleared only
  // after comparing the effect itself, not its id.
  Effects().DeleteEffect(namesake);
  EXPECT_EQ(Effects().GetById(0xA0001), holder);
  EXPECT_EQ(Effects().FindById(0xA0001), holder);
}

TEST_F(EffectManagerTest, AnObjectDeleteRequestOnAnEffectOnlySetsItsFlag) {
  ProbeEffect* effect = AddProbe("asked");
  effect->Delete();
  // The request flag is not acted on by the effect walk: the probe is still worked in the next
  // frame and keeps its id.
  EXPECT_EQ(effect->deleteRequest, 1);
  WorkFrame();
  EXPECT_EQ(Effects().GetById(0xA0001), effect);
  EXPECT_EQ(log_, (Log{"asked.work"}));
}

TEST_F(EffectManagerTest, DeleteByIdTakesTheEarliestOfASharedFixedId) {
  AddProbe("first", 65541);
  ProbeEffect* second = AddProbe("second", 65541);
  EXPECT_EQ(Effects().DeleteById(65541), 1);
  EXPECT_EQ(log_, (Log{"first.dtor"}));
  EXPECT_EQ(Effects().FindById(65541), second);
}

TEST_F(EffectManagerTest, LookupsByIdTakeTheEarliestAmongManyEffectsFixedAndRunning) {
  // A fixed id in the running range registered before the running effect that gets the same id.
  ProbeEffect* namesake = AddProbe("namesake", 0xA0002);
  ProbeEffect* holder = AddProbe("holder");  // 0xA0001
  ProbeEffect* runner = AddProbe("runner");  // 0xA0002
  // Puts thousands of effects between the early and late ones, so the earliest match has to hold
  // in a long list as well.
  for (int i = 0; i < 20000; ++i) AddProbe("filler");
  ProbeEffect* border = AddProbe("border", CSTGTaskEffect::kBorderId);
  ProbeEffect* border2 = AddProbe("border2", CSTGTaskEffect::kBorderId);
  ASSERT_EQ(runner->GetEffectId(), 0xA0002);
  EXPECT_EQ(Effects().FindById(0xA0001), holder);
  EXPECT_EQ(Effects().FindById(0xA0002), namesake);
  EXPECT_EQ(Effects().GetById(0xA0002), runner);
  EXPECT_EQ(Effects().FindById(CSTGTaskEffect::kBorderId), border);
  log_.clear();
  // Deletion by id follows the list, so the namesake goes first and a second call is needed to
  // reach the runner.
  EXPECT_EQ(Effects().DeleteById(0xA0002), 1);
  EXPECT_EQ(log_, (Log{"namesake.dtor"}));
  EXPECT_EQ(Effects().FindById(0xA0002), runner);
  EXPECT_EQ(Effects().DeleteById(0xA0002), 1);
  EXPECT_EQ(Effects().FindById(0xA0002), nullptr);
  // Deleted by identity, the earliest goes from the index too; a sweep keeps the order.
  Effects().DeleteEffect(border);
  Effects().WorkLayer(7);
  EXPECT_EQ(Effects().FindById(CSTGTaskEffect::kBorderId), border2);
  EXPECT_EQ(Effects().DeleteById(CSTGTaskEffect::kBorderId), 1);
  EXPECT_EQ(Effects().FindById(CSTGTaskEffect::kBorderId), nullptr);
  EXPECT_EQ(Effects().DeleteById(CSTGTaskEffect::kBorderId), 0);
}

TEST_F(EffectManagerTest, AnEffectEndingItselfIsNotWorkedAgainAndItsPlaceGoesAtLayerSeven) {
  ProbeEffect* short_lived = AddProbe("short");
  AddProbe("other");
  short_lived->onWork = [](ProbeEffect& self) {
    // The counter reads 1 during the first work, so this ends the probe in its second.
    if (self.frameCounter == 2) self.Finish();
  };
  WorkFrame();
  // Stops short of layer 7: the probe is destroyed, yet its emptied place still counts towards the
  // list length.
  for (int32_t layer = 0; layer < 7; ++layer) Effects().WorkLayer(layer);
  EXPECT_EQ(Effects().GetListLength(), 2u);
  EXPECT_EQ(Effects().GetEffectCount(), 1u);
  Effects().WorkLayer(7);
  EXPECT_EQ(Effects().GetListLength(), 1u);
  WorkFrame();
  EXPECT_EQ(log_, (Log{"short.work", "other.work", "short.work", "short.dtor", "other.work", "other.work"}));
  EXPECT_EQ(Effects().GetListLength(), 1u);
  EXPECT_EQ(LiveIds(), (std::vector<int32_t>{0xA0002}));

  // Emptied places stay until the end of layer 7, whatever layer emptied them.
  ProbeEffect* late = AddProbe("late", 0, 5);
  late->onWork = [](ProbeEffect& self) { self.Finish(); };
  for (int32_t layer = 0; layer < 7; ++layer) Effects().WorkLayer(layer);
  EXPECT_EQ(Effects().GetListLength(), 2u);
  Effects().WorkLayer(7);
  EXPECT_EQ(Effects().GetListLength(), 1u);
}

TEST_F(EffectManagerTest, EffectsWorkInTheirOwnLayerAndOnesAddedDuringAWalkAreReached) {
  ProbeEffect* spawner = AddProbe("spawner", 0, 2);
  spawner->onWork = [this](ProbeEffect& self) {
    // Without this check the spawner would add three more probes in every frame.
    if (self.frameCounter == 1) {
      AddProbe("layer5", 0, 5);
      AddProbe("layer2", 0, 2);
      AddProbe("layer1", 0, 1);  // its layer has passed this frame
    }
  };
  AddProbe("never", 0, 8);  // work layer 8 never works
  WorkFrame();
  EXPECT_EQ(log_, (Log{"spawner.work", "layer2.work", "layer5.work"}));
  log_.clear();
  WorkFrame();
  // Layers are walked in ascending order, and list order decides within a layer, so the spawner
  // still precedes the layer2 probe it made.
  EXPECT_EQ(log_, (Log{"layer1.work", "spawner.work", "layer2.work", "layer5.work"}));
}

TEST_F(EffectManagerTest, RenderLayersDrawInListOrderAndLayerNineNever) {
  AddProbe("top", 0, 3, 8);
  AddProbe("low", 0, 3, 0);
  AddProbe("hidden", 0, 3, 9);
  AddProbe("low2", 0, 3, 0);
  // Drawing goes by render layer first: top was added first but is drawn last, while low and low2
  // keep their order in the list.
  RenderFrame();
  EXPECT_EQ(log_, (Log{"low.render", "low2.render", "top.render"}));
}

TEST_F(EffectManagerTest, AFullScreenEffectKeepsTheBorderRepaintCounterAtSixty) {
  graphics_->SetBorderRepaintCounter(0);
  ProbeEffect* full = AddProbe("full", 0, 8, 8);  // never worked, still counted
  // The probe is in no walked layer, so the counter is raised by the walk itself, whichever layer
  // it is for.
  Effects().WorkLayer(0);
  EXPECT_EQ(graphics_->GetBorderRepaintCounter(), 60);
  graphics_->SetBorderRepaintCounter(12);
  Effects().WorkLayer(4);
  EXPECT_EQ(graphics_->GetBorderRepaintCounter(), 60);
  Effects().DeleteEffect(full);
  graphics_->SetBorderRepaintCounter(12);
  // With the probe deleted, a whole frame leaves the 12 alone.
  WorkFrame();
  EXPECT_EQ(graphics_->GetBorderRepaintCounter(), 12);
}

TEST_F(EffectManagerTest, TheWatchdogsFlagStopsTheDrawingWalkForTheFrame) {
  ProbeEffect* first = AddProbe("first");
  AddProbe("second");
  AddProbe("third");
  {
    // Raised while the first effect draws: the walk draws no more, and the frame's work still runs.
    std::unique_ptr<testsupport::RaisedWorkAlarm> alarm;
    // The alarm is held outside the callback so that it stays raised after the first probe has
    // drawn.
    first->onRender = [&](ProbeEffect&) { alarm = std::make_unique<testsupport::RaisedWorkAlarm>(); };
    Effects().RenderLayer(3);
    EXPECT_EQ(log_, (Log{"first.render"}));
    // Taken off before the next walks, or a later drawing would raise a new alarm; the callback
    // also refers to a local that ends with this block.
    first->onRender = nullptr;
    log_.clear();
    Effects().RenderLayer(3);
    EXPECT_EQ(log_, Log{}) << "raised before the walk: nothing drawn";
    // The raised flag holds back drawing only: all three probes are worked while it is up.
    Effects().WorkLayer(3);
    EXPECT_EQ(log_, (Log{"first.work", "second.work", "third.work"}));
    log_.clear();
    alarm->Lower();
    Effects().RenderLayer(3);
    EXPECT_EQ(log_, (Log{"first.render", "second.render", "third.render"}));
  }
}

TEST_F(EffectManagerTest, APendingReturnEndsTheWalksButNotTheDeletions) {
  ProbeEffect* asker = AddProbe("asker");
  asker->onWork = [this](ProbeEffect&) { services_.ReturnToMenu(1); };
  // The same request is made from drawing, so both kinds of walk are tried with one handler.
  asker->onRender = asker->onWork;
  AddProbe("later");
  Effects().WorkLayer(3);
  EXPECT_EQ(log_, (Log{"asker.work"}));
  log_.clear();
  // The first request is still pending and would stop the drawing walk before the asker drew.
  services_.pending = false;
  Effects().RenderLayer(3);
  EXPECT_EQ(log_, (Log{"asker.render"}));
  log_.clear();
  // The clear itself runs with the return pending.
  Effects().DeleteAll();
  EXPECT_EQ(log_, (Log{"asker.dtor", "later.dtor"}));
  EXPECT_EQ(Effects().GetListLength(), 0u);
}

TEST_F(EffectManagerTest, AnEffectDestroyingTheManagerInItsWorkEndsTheWalk) {
  ProbeEffect* destroyer = AddProbe("destroyer");
  // Destroys the manager while its own WorkLayer is still running, so the walk must notice this
  // before it touches the list or any member again.
  destroyer->onWork = [this](ProbeEffect&) { effects_.reset(); };
  AddProbe("later");
  effects_->WorkLayer(3);  // returns without touching the freed manager (the sanitizer watches)
  // The manager's destructor deletes its effects in list order, the one being worked included.
  EXPECT_EQ(log_, (Log{"destroyer.work", "destroyer.dtor", "later.dtor"}));
  EXPECT_EQ(GetSTGTaskEffect(), nullptr);
}

TEST_F(EffectManagerTest, DeleteAllAlsoTakesEffectsMadeByDestructorsAndDeleteFinishedOnlyFlaggedOnes) {
  ProbeEffect* spell = AddProbe("spell");
  // Adds an effect while DeleteAll is under way, so one pass over the effects present at the start
  // would leave it behind.
  spell->onDestroy = [this] { AddProbe("madeAtEnd"); };
  ProbeEffect* concentration = AddProbe("concentration");
  // Set by hand; DeleteFinished goes by this flag alone and leaves spell and plain in place.
  concentration->finishFlag = 1;
  AddProbe("plain");
  EXPECT_EQ(Effects().DeleteFinished(), 1);
  EXPECT_EQ(log_, (Log{"concentration.dtor"}));
  log_.clear();
  Effects().DeleteAll();
  EXPECT_EQ(log_, (Log{"spell.dtor", "plain.dtor", "madeAtEnd.dtor"}));
  EXPECT_EQ(Effects().GetEffectCount(), 0u);
  EXPECT_EQ(Effects().GetById(0xA0005), nullptr);
}

TEST_F(EffectManagerTest, ScriptObjectsDeleteTheirEffectsThroughTheManagerWhileItExists) {
  AddProbe("owned");
  script::delete_script_effect(0xA0001);
  EXPECT_EQ(log_, (Log{"owned.dtor"}));
  effects_.reset();
  script::delete_script_effect(0xA0001);  // nothing to reach: does nothing
  EXPECT_EQ(log_.size(), 1u);
}

TEST_F(EffectManagerTest, DeletesTheEffectTextureOnlyWhenItsOwnLoadMadeIt) {
  // Taken by a script's own load first: left alone.
  AddPixels(stg::kEffectImage, 2, 2, {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF});
  Effects();
  EXPECT_NE(Effects().GetEffectTexture(), nullptr);
  effects_.reset();
  EXPECT_EQ(manager_->IsTextureLoaded(stg::kEffectImage), 1);
  // Removed by hand so that the next manager has to load the image itself.
  manager_->DeleteTexture(stg::kEffectImage);

  // On disk under the program directory: loaded, and deleted with the manager.
  dir_->dir().Write("img/Effect.png", sorvane_test::MakeTga(4, 4, std::vector<uint32_t>(16, 0xFFFFFFFF)));
  Effects();
  EXPECT_EQ(manager_->IsTextureLoaded(stg::kEffectImage), 1);
  CTexture* texture = Effects().GetEffectTexture();
  ASSERT_NE(texture, nullptr);
  // Width 4 shows that this is the file's image and not the 2 by 2 one from before.
  EXPECT_EQ(texture->GetImageWidth(), 4);
  effects_.reset();
  EXPECT_EQ(manager_->IsTextureLoaded(stg::kEffectImage), 0);
}

TEST_F(EffectManagerTest, ADeletedEffectTextureDrawsNothingAndIsFoundAgainOnceReloaded) {
  Effects();
  EXPECT_EQ(Effects().GetEffectTexture(), nullptr);
  // The manager already exists and is not remade, so GetEffectTexture has to look the texture up
  // anew; a remembered pointer would go stale at the deletion below.
  AddPixels(stg::kEffectImage, 2, 2, {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF});
  EXPECT_NE(Effects().GetEffectTexture(), nullptr);
  manager_->DeleteTexture(stg::kEffectImage);
  EXPECT_EQ(Effects().GetEffectTexture(), nullptr);
}

// The game task manager's passes: effects after each layer's tasks, task 1011's counters switching
// every effect, and a return asked for inside an effect.
class EffectManagerInTaskListTest : public EffectWorld {
 protected:
  void SetUp() override {
    EffectWorld::SetUp();
    // Clears the services set up by the base fixture, so that requests made by effects reach the
    // task manager under test.
    stg::InstallSystemServices(nullptr);  // the game task manager installs its own
    tasks_ = std::make_unique<CTTaskManager>();
    tasks_->AddTask(new CSystem, 0, 3, 7);  // the system task performs returns to a menu
    // The task manager owns it from AddTask on. After a return to the menu has cleared the scene
    // this pointer dangles, and Add() must not be called.
    effects = new CSTGTaskEffect;
    tasks_->AddTask(effects, CSTGTaskEffect::kTaskId, 3, 3);
  }
  void TearDown() override {
    // Destroys the effects before the base fixture takes down what they use, such as the log.
    tasks_.reset();
    EffectWorld::TearDown();
  }
  ProbeEffect* Add(const std::string& name) {
    auto probe = std::make_unique<ProbeEffect>(name, &log_);
    ProbeEffect* raw = probe.get();
    effects->AddEffect(std::move(probe), 0);
    return raw;
  }

  std::unique_ptr<CTTaskManager> tasks_;
  CSTGTaskEffect* effects = nullptr;
};

TEST_F(EffectManagerInTaskListTest, DisablingTaskOneThousandElevenFreezesOrHidesEveryEffect) {
  ProbeEffect* timer = Add("timer");
  timer->onWork = [](ProbeEffect& self) {
    if (self.frameCounter == 2) self.Finish();
  };
  tasks_->SetWorkEnable(CSTGTaskEffect::kTaskId, 0);
  tasks_->SetRenderEnable(CSTGTaskEffect::kTaskId, 0);
  // Frozen frames do not advance the frame counter, so the probe still needs its full two works
  // once enabled.
  for (int i = 0; i < 5; ++i) {
    tasks_->WorkAll();
    tasks_->Render();
  }
  EXPECT_TRUE(log_.empty());
  tasks_->SetWorkEnable(CSTGTaskEffect::kTaskId, 1);
  tasks_->WorkAll();
  tasks_->WorkAll();
  // The probe ended in the second work, so this drawing adds nothing to the log.
  tasks_->Render();
  EXPECT_EQ(log_, (Log{"timer.work", "timer.work", "timer.dtor"}));
}

TEST_F(EffectManagerInTaskListTest, AReturnAskedForInsideAnEffectEndsTheWalkAndClearsTheScene) {
  ProbeEffect* asker = Add("asker");
  asker->onWork = [](ProbeEffect&) { stg::GetSystemServices()->ReturnToMenu(1); };
  Add("later");
  // Within this one call the asker's request ends the walk before later is worked, and the task
  // manager then deletes the effect manager with both probes.
  tasks_->WorkAll();
  EXPECT_EQ(log_, (Log{"asker.work", "asker.dtor", "later.dtor"}));
  EXPECT_EQ(GetSTGTaskEffect(), nullptr);
  EXPECT_EQ(tasks_->GetTask(CSTGTaskEffect::kTaskId), nullptr);
}

TEST_F(EffectWorldFactoryTest, TheProgramsFactoryMakesTheEffectManagerAsTaskOneThousandEleven) {
  // Replaces creators shared by the whole process, so they are reset at the end of the test for
  // those that follow.
  stg::GetTaskCreators() = MakeProgramTaskCreators();
  {
    // Lives in its own block, so its destruction takes the effect manager with it and the check
    // after the block finds none.
    CTTaskManager tasks;
    EXPECT_EQ(tasks.AddTaskById(CSTGTaskEffect::kTaskId), 1);
    CTaskWorkSpace* task = tasks.GetTask(CSTGTaskEffect::kTaskId);
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task, GetSTGTaskEffect());
    EXPECT_EQ(task->GetWorkLayer(), 3);
    EXPECT_EQ(task->GetRenderLayer(), 3);
    // The refused request must leave the first manager registered.
    EXPECT_EQ(tasks.AddTaskById(CSTGTaskEffect::kTaskId), 0);  // a second is refused
    EXPECT_EQ(GetSTGTaskEffect(), task);
  }
  EXPECT_EQ(GetSTGTaskEffect(), nullptr);
  stg::ResetTaskCreators();
}

}  // namespace
}  // namespace effecttest
