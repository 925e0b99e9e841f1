/*
 * Exercises the enemy manager's slots, ids, references and walks with probe enemies that log their
 * start, work, render and destruction. Adding an enemy stores it, starts it and, unless it is a
 * boss, moves the id counter on; the walks then visit the slots in rising order. Hooks on the
 * probes add, delete or destroy things in the middle of a walk, and the log shows who was still
 * reached. Ids repeat after a wrap, so lookups by id, by id table and by stable reference are
 * checked against each other.
 */
#include <gtest/gtest.h>

#include "framework/graphics/text_renderer.h"
#include "front/program_task_creators.h"
#include "tests/enemy/enemy_world.h"
#include "tests/script/firstgen/firstgen_fixture.h"
#include "tests/support/raised_work_alarm.h"

namespace enemytest {
namespace {


class EnemyManagerTest : public EnemyWorld {
 protected:
  // Ids in slot order with free slots passed over, which shows both who is left and in which
  // order.
  std::vector<int32_t> SlotIds() const {
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < CSTGTaskEnemy::kSlotCount; ++i)
      if (const CSTGEnemyBase* e = manager_->EnemyAt(i)) ids.push_back(e->GetId());
    return ids;
  }
};

// There are 256 slots but 255 ordinary ids, so a full manager must hold one id twice. The slot
// search then finds the oldest twin here and the id table the newest.
TEST_F(EnemyManagerTest, IdsRunFromOneTo255ThenWrapAnd256IsNeverGiven) {
  std::vector<ProbeEnemy*> added;
  for (int i = 0; i < 256; ++i) added.push_back(Add("e" + std::to_string(i)));
  for (int i = 0; i < 255; ++i) ASSERT_EQ(added[i]->GetId(), i + 1);
  EXPECT_EQ(added[255]->GetId(), 1);  // the wrap: 256 is skipped
  EXPECT_EQ(manager_->GetEnemyById(1), added[0]);  // duplicates: the lowest slot
  EXPECT_EQ(manager_->GetSlotIndexById(1), 0);
  EXPECT_EQ(manager_->GetEnemyById(256), nullptr);
  EXPECT_EQ(manager_->GetIdTableEntry(256), nullptr);
  EXPECT_EQ(manager_->GetIdTableEntry(1), added[255]);  // the table names the last holder
  EXPECT_EQ(manager_->GetEnemyNum(), 256);
}

// An enemy whose start creates two others: they number from its id on, and the counter moves past
// all three once its start returns.
TEST_F(EnemyManagerTest, EnemiesMadeDuringAStartNumberFromItsId) {
  struct Case {
    int32_t parentId;
    std::vector<int32_t> childIds;
    int32_t nextId;
  };
  // The counter still stands at the parent's id while its start runs. From 5 the children take 5
  // and 6, the counter reaches 7, and the parent's own step makes it 8. From 255 they take 255 and
  // 1, and the next is 3.
  const std::vector<Case> cases = {{5, {5, 6}, 8}, {254, {254, 255}, 2}, {255, {255, 1}, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parentId);
    manager_ = std::make_unique<CSTGTaskEnemy>();
    // Each filler uses up one id. Deleting it frees the slot but does not turn the counter back,
    // so the loop reaches the wanted id with an empty manager.
    while (manager_->GetNextId() != c.parentId) {
      ASSERT_NE(Add("filler"), nullptr);
      manager_->DeleteAllEnemy();
    }
    std::vector<int32_t> childIds;
    auto parent = Make("parent");
    parent->onStart = [&] {
      childIds.push_back(Add("child")->GetId());
      childIds.push_back(Add("child")->GetId());
    };
    ASSERT_EQ(manager_->AddEnemy(std::move(parent)), 1);
    // Parent and first child share this id, so this checks that the lookup works, not which of the
    // two it finds.
    EXPECT_EQ(manager_->GetEnemyById(c.parentId)->GetId(), c.parentId);
    EXPECT_EQ(childIds, c.childIds);
    EXPECT_EQ(Add("after")->GetId(), c.nextId);
  }
}

// Every boss gets id 0, even a second one, and none is entered in the id table. The counter stays
// at 2, where the first enemy left it.
TEST_F(EnemyManagerTest, TheBossHasIdZeroAndLeavesTheCounterAlone) {
  ProbeEnemy* first = Add("first");
  ProbeEnemy* boss = Add("boss", true);
  ProbeEnemy* second = Add("second", true);
  EXPECT_EQ(first->GetId(), 1);
  EXPECT_EQ(boss->GetId(), 0);
  EXPECT_EQ(second->GetId(), 0);
  EXPECT_EQ(manager_->GetBoss(), boss);  // the lower slot
  EXPECT_EQ(manager_->GetNextId(), 2);
  EXPECT_EQ(manager_->GetIdTableEntry(0), nullptr);
  EXPECT_EQ(log_, (Log{"first.start 1", "boss.start 0", "second.start 0"}));

  stg::BossStatus status;
  boss->life = 640.5;
  boss->x = 200.0f;
  ASSERT_TRUE(manager_->GetBossStatus(&status));
  EXPECT_EQ(status.life, 640.5);
  EXPECT_EQ(status.x, 200.0f);
  EXPECT_FALSE(status.lastSpell);
  manager_->DeleteAllEnemyExceptBoss();
  // Both bosses survive, not just the one GetBoss returns.
  EXPECT_EQ(SlotIds(), (std::vector<int32_t>{0, 0}));
  manager_->DeleteAllEnemy();
  EXPECT_FALSE(manager_->GetBossStatus(&status));
}

// The capture holds ids 1, 0 and 2. An index of -5 is raised to 0 and gives 1; an index of 1000 is
// lowered to 2 and gives 2. An empty capture has nothing to clamp to and gives -1.
TEST_F(EnemyManagerTest, EnumerationClampsItsIndex) {
  manager_->EnumEnemyBegin();
  EXPECT_EQ(manager_->GetEnumCount(), 0);
  EXPECT_EQ(manager_->EnumEnemyGetID(0), -1);
  Add("a");
  Add("b", true);
  Add("c");
  manager_->EnumEnemyBegin();
  Add("d");  // after the capture: not listed
  EXPECT_EQ(manager_->GetEnumCount(), 3);
  const std::vector<std::pair<int32_t, int32_t>> cases = {{-5, 1}, {0, 1}, {1, 0}, {2, 2}, {3, 2}, {1000, 2}};
  for (auto [index, id] : cases) EXPECT_EQ(manager_->EnumEnemyGetID(index), id) << index;
}

TEST_F(EnemyManagerTest, DeletingAnUnknownIdChangesNothing) {
  Add("a");
  Add("b");
  EXPECT_EQ(manager_->DeleteEnemyById(7), 0);
  EXPECT_EQ(manager_->DeleteEnemy(nullptr), 0);
  // Deletion goes by the stored pointer, so an enemy that was never added is refused and stays
  // with its unique_ptr.
  auto stray = Make("stray");
  EXPECT_EQ(manager_->DeleteEnemy(stray.get()), 0);
  EXPECT_EQ(SlotIds(), (std::vector<int32_t>{1, 2}));
}

// The walk must read the slots afresh as it goes: d is gone before its turn and never works, b's
// slot empties under its own call, and removing a, already worked, does not disturb the way on to
// e.
TEST_F(EnemyManagerTest, AnEnemyRemovesItselfAndOthersDuringWork) {
  ProbeEnemy* a = Add("a");
  ProbeEnemy* b = Add("b");
  ProbeEnemy* c = Add("c");
  ProbeEnemy* d = Add("d");
  Add("e");
  (void)a;
  b->onWork = [&] {
    manager_->DeleteEnemy(d);
    manager_->DeleteEnemy(b);
  };
  c->onWork = [&] { manager_->DeleteEnemy(manager_->GetEnemyById(1)); };  // an earlier one
  log_.clear();
  manager_->Work();
  EXPECT_EQ(log_, (Log{"a.work", "b.work", "d.dtor", "b.dtor", "c.work", "a.dtor", "e.work"}));
  EXPECT_EQ(SlotIds(), (std::vector<int32_t>{3, 5}));
}

// New enemies take the lowest free slot. Slot 1 is already behind the walk, so early has to wait
// for the next frame, while slot 3 lies ahead and late works in this one.
TEST_F(EnemyManagerTest, AnEnemyAddedDuringWorkIsWorkedOnlyInALaterSlot) {
  Add("a");
  ProbeEnemy* b = Add("b");
  ProbeEnemy* c = Add("c");
  manager_->DeleteEnemy(b);  // slot 1 free
  c->onWork = [&] {
    Add("early");  // slot 1
    Add("late");   // slot 3
  };
  log_.clear();
  manager_->Work();
  EXPECT_EQ(log_, (Log{"a.work", "c.work", "early.start 4", "late.start 5", "late.work"}));
}

// AddEnemy takes ownership even when it refuses, so the enemy is destroyed at once; its start
// never runs and no id is used up.
TEST_F(EnemyManagerTest, AFullManagerDestroysTheRefusedEnemyWithoutStartingIt) {
  for (int i = 0; i < 256; ++i) ASSERT_NE(Add("e"), nullptr);
  const int32_t next = manager_->GetNextId();
  log_.clear();
  EXPECT_EQ(Add("late"), nullptr);
  EXPECT_EQ(Add("lateBoss", true), nullptr);
  EXPECT_EQ(log_, (Log{"late.dtor", "lateBoss.dtor"}));
  EXPECT_EQ(manager_->GetNextId(), next);
  EXPECT_EQ(manager_->AddEnemy(nullptr), 0);
  EXPECT_FALSE(manager_->HasRoom());
  EXPECT_EQ(manager_->GetEnemyNum(), 256);
  // Goes by the id of whoever sits in slot 7; one removal is enough to make room again.
  ASSERT_EQ(manager_->DeleteEnemyById(manager_->EnemyAt(7)->GetId()), 1);
  EXPECT_TRUE(manager_->HasRoom());
  EXPECT_EQ(manager_->GetEnemyNum(), 255);
}

TEST_F(EnemyManagerTest, TheWatchdogsFlagStopsTheDrawingWalkForTheFrame) {
  std::unique_ptr<testsupport::RaisedWorkAlarm> alarm;
  ProbeEnemy* first = Add("a");
  // Raised from inside the first render, so the walk has to look at the flag between enemies. The
  // pointer outside the hook keeps the alarm object alive after the call.
  first->onRender = [&] { alarm = std::make_unique<testsupport::RaisedWorkAlarm>(); };
  Add("b");
  log_.clear();
  manager_->Render();
  EXPECT_EQ(log_, (Log{"a.render"}));
  first->onRender = nullptr;
  alarm->Lower();
  log_.clear();
  manager_->Render();
  EXPECT_EQ(log_, (Log{"a.render", "b.render"}));
}

TEST_F(EnemyManagerTest, RenderEndsWithTheMenuGradientWhateverAnEnemySet) {
  CTextRenderer reference(nullptr);
  CTextRenderer text(nullptr);  // the renderer the game draws with
  reference.SetColor(1, 64, 64, 255, 255, 255, 255);
  Add("a")->onRender = [&] { text.SetColor(1, 255, 0, 0, 0, 255, 0); };
  // Leaves the renderer with values unlike the expected ones before the frame starts.
  text.SetColor(0, 0, 0, 0, 0, 0, 0);
  manager_->Render();
  for (int32_t row : {0, 7, 15}) EXPECT_EQ(text.GradientTexel(row, 16), reference.GradientTexel(row, 16)) << row;
  // Proves that the gradient changes from row to row; with a flat one the three rows above would
  // say little.
  EXPECT_NE(reference.GradientTexel(0, 16), reference.GradientTexel(15, 16));
}

// The id table names the last enemy given an id while it is stored: a removed enemy is never
// reached, and removing an older twin leaves the newer holder's entry.
TEST_F(EnemyManagerTest, IdTableEntriesEndWithTheirEnemy) {
  ProbeEnemy* a = Add("a");
  ProbeEnemy* b = Add("b");
  EXPECT_EQ(manager_->GetIdTableEntry(1), a);
  manager_->DeleteEnemy(a);
  EXPECT_EQ(manager_->GetIdTableEntry(1), nullptr);
  EXPECT_EQ(manager_->GetIdTableEntry(2), b);
  // Ids outside the table's range give nullptr instead of reading past its ends.
  for (int32_t id : {-1, 257, 100000}) EXPECT_EQ(manager_->GetIdTableEntry(id), nullptr);

  // Takes the counter round through 255 and the wrap back to 2 while b still holds that id.
  while (manager_->GetNextId() != 2) {
    manager_->DeleteEnemy(Add("filler"));
  }
  ProbeEnemy* twin = Add("twin");  // id 2 again
  ASSERT_EQ(twin->GetId(), 2);
  // The table must compare the enemy as well as the id: clearing entry 2 just because b carries it
  // would lose the twin.
  manager_->DeleteEnemy(b);
  EXPECT_EQ(manager_->GetIdTableEntry(2), twin);
  manager_->DeleteAllEnemy();
  EXPECT_EQ(manager_->GetIdTableEntry(2), nullptr);
}

// A reference holds more than the slot number, so a later enemy in slot 0 gets a different one and
// the old one resolves to nothing.
TEST_F(EnemyManagerTest, AStableReferenceNeverNamesALaterOccupant) {
  ProbeEnemy* a = Add("a");
  const EnemyRef ref = manager_->RefOf(a);
  EXPECT_EQ(ref.slot, 0);
  EXPECT_FALSE(ref.IsEmpty());
  EXPECT_EQ(manager_->Resolve(ref), a);

  // Both start with values that would fail the checks, so a pass proves that the hook ran.
  CSTGEnemyBase* seenInDestructor = a;
  EnemyRef refInDestructor{0, 1};
  a->onDestroy = [&] {
    seenInDestructor = manager_->Resolve(ref);
    refInDestructor = manager_->RefOf(a);
  };
  manager_->DeleteEnemy(a);
  // The slot is given up before the destructor runs, so a dying enemy can no longer be reached
  // through the manager.
  EXPECT_EQ(seenInDestructor, nullptr);
  EXPECT_TRUE(refInDestructor.IsEmpty());
  EXPECT_EQ(manager_->Resolve(ref), nullptr);

  ProbeEnemy* b = Add("b");  // the same slot
  EXPECT_EQ(manager_->RefOf(b).slot, 0);
  EXPECT_EQ(manager_->Resolve(ref), nullptr);
  EXPECT_NE(manager_->RefOf(b), ref);
  EXPECT_EQ(manager_->Resolve(EnemyRef{}), nullptr);
  // Slot 300 lies beyond the 256 slots.
  EXPECT_EQ(manager_->Resolve(EnemyRef{300, 1}), nullptr);
  auto stray = Make("stray");
  EXPECT_TRUE(manager_->RefOf(stray.get()).IsEmpty());
}

// The enemy has its slot before its start runs, so a start may already hand out a reference to
// itself.
TEST_F(EnemyManagerTest, AStartingEnemyHasItsReference) {
  auto e = Make("e");
  ProbeEnemy* raw = e.get();
  EnemyRef during;
  e->onStart = [&] { during = manager_->RefOf(raw); };
  manager_->AddEnemy(std::move(e));
  EXPECT_EQ(manager_->Resolve(during), raw);
}

TEST_F(EnemyManagerTest, WalksStopAtAPendingReturnToTheMenu) {
  CTextRenderer reference(nullptr);
  CTextRenderer text(nullptr);  // the renderer the game draws with
  reference.SetColor(1, 64, 64, 255, 255, 255, 255);
  Add("a");
  ProbeEnemy* b = Add("b");
  Add("c");
  b->onWork = [&] { services_->ReturnToMenu(1); };
  text.SetColor(0, 0, 0, 0, 0, 0, 0);
  log_.clear();
  manager_->Work();
  EXPECT_EQ(log_, (Log{"a.work", "b.work", "returnToMenu 1"}));
  log_.clear();
  manager_->Render();
  // The return is still pending from the work walk, yet a is drawn: the check comes after an
  // enemy's call, not before the first.
  EXPECT_EQ(log_, (Log{"a.render"}));
  EXPECT_EQ(text.GradientTexel(15, 16), reference.GradientTexel(15, 16));  // reset all the same

  // The deletion walks are what the clear performs: they ignore the pending return.
  manager_->DeleteAllEnemy();
  EXPECT_EQ(manager_->GetEnemyNum(), 0);
}

// An enemy's call destroys the manager (by whatever path): the walk ends without touching it.
TEST_F(EnemyManagerTest, AWalkEndsWhenTheManagerIsDestroyedDuringACall) {
  for (const char* pass : {"work", "render", "deleteAll"}) {
    SCOPED_TRACE(pass);
    manager_ = std::make_unique<CSTGTaskEnemy>();
    ProbeEnemy* a = Add("a");
    Add("b");
    const auto destroy = [this] { manager_.reset(); };
    a->onWork = a->onRender = destroy;
    log_.clear();
    if (std::string(pass) == "work") {
      manager_->Work();
      EXPECT_EQ(log_, (Log{"a.work", "a.dtor", "b.dtor"}));
    } else if (std::string(pass) == "render") {
      manager_->Render();
      EXPECT_EQ(log_, (Log{"a.render", "a.dtor", "b.dtor"}));
    } else {
      // The first destructor destroys the manager, which destroys the rest.
      a->onWork = a->onRender = nullptr;
      a->onDestroy = destroy;
      manager_->DeleteAllEnemy();
      EXPECT_EQ(log_, (Log{"a.dtor", "b.dtor"}));
    }
    EXPECT_EQ(manager_, nullptr);
    EXPECT_EQ(GetSTGTaskEnemy(), nullptr);
  }
}

// Shots go first, then the enemies in slot order. While a is being destroyed the manager can still
// be found, but it refuses new enemies, so late is destroyed inside that call, before b.
TEST_F(EnemyManagerTest, DestructionDeletesShotsThenEnemiesAndRefusesLateAdds) {
  // Never handed to the enemy manager, which finds it all the same when it is destroyed.
  struct Shots : stg::ShotManagerTask {
    explicit Shots(Log* log) : log(log) {}
    int32_t DeleteAllShots() override {
      log->push_back("shots.deleteAll");
      return 1;
    }
    Log* log;
  } shots(&log_);
  ProbeEnemy* a = Add("a");
  Add("b");
  CSTGTaskEnemy* seen = nullptr;
  int32_t lateAdd = -1;
  a->onDestroy = [&] {
    seen = GetSTGTaskEnemy();  // its Finalize still finds the manager
    lateAdd = seen->AddEnemy(Make("late"));
  };
  // Kept for comparing the address after the reset; it must not be followed then.
  CSTGTaskEnemy* manager = manager_.get();
  log_.clear();
  manager_.reset();
  EXPECT_EQ(log_, (Log{"shots.deleteAll", "a.dtor", "late.dtor", "b.dtor"}));
  EXPECT_EQ(seen, manager);
  EXPECT_EQ(lateAdd, 0);
  EXPECT_EQ(GetSTGTaskEnemy(), nullptr);
}

// The inner block ends the second manager's life, so its destructor is tested too: it must not
// clear a registration that belongs to the first.
TEST_F(EnemyManagerTest, ASecondManagerTakesNeitherTheSingletonNorTheServices) {
  FirstGenGameServices* installed = GetFirstGenGameServices();
  {
    CSTGTaskEnemy second;
    EXPECT_EQ(GetSTGTaskEnemy(), manager_.get());
    EXPECT_EQ(GetFirstGenGameServices(), installed);
  }
  EXPECT_EQ(GetSTGTaskEnemy(), manager_.get());
  EXPECT_EQ(GetFirstGenGameServices(), installed);
}

// First-generation scripts read the occupied slots and the boss's life while the manager lives.
TEST_F(EnemyManagerTest, FirstGenerationScriptsSeeTheStageEnemies) {
  // Loads a fresh script for each call, so the output holds the enemy count and the boss's life of
  // that moment. Without a boss the life is 0, and without a manager both are 0.
  const auto run = [] {
    firstgen_test::TestKind s;
    EXPECT_TRUE(s.LoadText("@Initialize {\nOut(GetEnemyNum); Out(GetEnemyBossLife());\n}\n@MainLoop { }\n"));
    EXPECT_TRUE(s.RunInitialize(0));
    return s.out;
  };
  Add("a");
  Add("b");
  EXPECT_EQ(run(), (std::vector<double>{2, 0}));
  Add("boss", true)->life = 1234.5;
  EXPECT_EQ(run(), (std::vector<double>{3, 1234.5}));
  manager_.reset();
  EXPECT_EQ(run(), (std::vector<double>{0, 0}));
}

}  // namespace
}  // namespace enemytest

namespace enemytest {
namespace {

TEST_F(EnemyManagerTest, TheProgramFactoryMakesTheEnemyManager) {
  // While the fixture's manager lives, another one would not become the singleton, so it has to go
  // first.
  manager_.reset();
  std::unique_ptr<CTaskWorkSpace> task(MakeProgramTaskCreators().enemyManager());
  auto* manager = dynamic_cast<CSTGTaskEnemy*>(task.get());
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(GetSTGTaskEnemy(), manager);
  EXPECT_EQ(stg::GetEnemyManagerTask(), manager);
}

}  // namespace
}  // namespace enemytest
