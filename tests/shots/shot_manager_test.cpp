// The shot manager: ids and their reuse, the work walk (shots added during it, a return to a menu,
// its own destruction), the bulk operations on enemy shots and the clip rectangle.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/sprite_list.h"
#include "front/program_task_creators.h"
#include "platform/image/bmp_writer.h"
#include "stg/builtin_images.h"
#include "stg/shot/builtin_shot_graphics.h"
#include "tests/shots/shot_world.h"
#include "tests/support/raised_work_alarm.h"

namespace shottest {
namespace {

// A shot that logs its Work and runs an action inside it.
struct ActingShot : CSTGShotBase {
  // The parameters shadow the members, so the move empties the argument and fills the field. The
  // log is only borrowed: it has to outlive the walk that calls Work.
  ActingShot(std::string name, std::vector<std::string>* log) : name(std::move(name)), log(log) {}
  void Work() override {
    // Logged before the action runs, because afterwards this object may no longer exist. An action
    // that logs too therefore comes after its shot's own name.
    log->push_back(name);
    if (std::function<void()> a = action) a();  // a copy: the action may destroy this shot
  }
  std::string name;
  std::vector<std::string>* log;
  // Empty by default, in which case Work only logs. A test sets it after Add, since the action
  // usually needs the pointer to the shot itself.
  std::function<void()> action;
};

class ShotManagerTest : public ShotWorld {};

TEST_F(ShotManagerTest, IdsRiseFrom257AndWrapPastAShotThatStillHoldsItsId) {
  auto* first = Add(new CSTGShotBase);
  auto* second = Add(new CSTGShotBase);
  EXPECT_EQ(first->id, 257);
  EXPECT_EQ(second->id, 258);
  EXPECT_EQ(shots_->GetShotCount(), 2);
  // The ids just outside the range at both ends: 256 is one below the first id, 0xA0000 one above
  // the last, 0x9FFFF.
  for (int32_t id : {-1, 0, 256, 0xA0000}) EXPECT_EQ(shots_->GetById(id), nullptr) << id;
  ASSERT_EQ(shots_->DeleteShotById(258), 1);
  EXPECT_EQ(shots_->GetById(258), nullptr);
  EXPECT_EQ(shots_->DeleteShotById(258), 0);

  // Run the ids round: 259 ... 0x9FFFF, each shot removed at once.
  for (int32_t id = 259; id <= CSTGTaskShot::kLastId; ++id) {
    // Asserted rather than expected: one wrong id would shift every later one and report hundreds
    // of thousands of failures.
    ASSERT_EQ(shots_->AddShot(new CSTGShotBase, 1, 0x10000), id);
    ASSERT_EQ(shots_->DeleteShotById(id), 1);
  }
  // 257 is still held: the next shot gets the next free id, and each finds its own shot.
  auto* wrapped = Add(new CSTGShotBase);
  // After 0x9FFFF the count starts over at 257, finds it held by the first shot and moves on to
  // 258, which was freed above.
  EXPECT_EQ(wrapped->id, 258);
  EXPECT_EQ(shots_->GetById(257), first);
  EXPECT_EQ(shots_->GetById(258), wrapped);
  EXPECT_EQ(shots_->DeleteShotById(258), 1);
  EXPECT_EQ(shots_->GetById(257), first);
  EXPECT_EQ(shots_->GetShotCount(), 1);
}

TEST_F(ShotManagerTest, WithEveryIdHeldANewShotIsRefusedUntilOneEnds) {
  std::vector<CSTGShotBase*> held;
  held.reserve(CSTGTaskShot::kIdCount);
  for (int32_t i = 0; i < CSTGTaskShot::kIdCount; ++i) held.push_back(Add(new CSTGShotBase));
  // The ids run from 257 to 0x9FFFF without a gap, so taking kIdCount of them must end exactly on
  // the last one.
  ASSERT_EQ(held.back()->id, CSTGTaskShot::kLastId);
  EXPECT_FALSE(shots_->HasRoom());
  // Refused and destroyed (ASan sees a leak otherwise); no id is taken over.
  EXPECT_EQ(shots_->AddShot(new CSTGShotBase, 1, 0x10000), -1);
  // With the manager full, a null shot gets the same -1 as a refused one and leaves the count
  // alone.
  EXPECT_EQ(shots_->AddShot(nullptr, 1, 0x10000), -1);
  EXPECT_EQ(shots_->GetShotCount(), CSTGTaskShot::kIdCount);
  EXPECT_EQ(shots_->GetById(257), held.front());
  // An ended shot's id is the one free: the next shot takes it.
  ASSERT_TRUE(shots_->RemoveShot(held[5]));
  EXPECT_TRUE(shots_->HasRoom());
  auto* next = Add(new CSTGShotBase);
  // Entry 5 was the sixth shot added, so its id was 257 + 5 = 262. That is the only free id, and
  // the search has to go all the way round to reach it.
  EXPECT_EQ(next->id, 262);
  // Taking the freed id fills the manager again, so the very next shot is refused.
  EXPECT_EQ(shots_->AddShot(new CSTGShotBase, 1, 0x10000), -1);
  EXPECT_EQ(shots_->GetShotCount(), CSTGTaskShot::kIdCount);
  shots_->DeleteAllShots();
}

TEST_F(ShotManagerTest, TheWatchdogsFlagStopsTheDrawingWalkForTheFrame) {
  for (int32_t i = 0; i < 3000; ++i) Add(new CSTGShot301(100, 100, 0, 90, kFirstBuiltinShotGraphic, 0, 5));
  // Capacity is the measure here because it can still be read after Render: a batch that had to
  // take 3000 bullets stays grown.
  const size_t untouched = shots_->GetBatch(CSTGTaskShot::kBuiltinAlpha)->GetCapacity();
  // If the batch started out with room for 3000, neither check below could tell a drawn frame from
  // a skipped one.
  ASSERT_LT(untouched, 3000u);
  {
    // The flag is up only for the life of this object. The inner block ends it before the second
    // Render, which must then draw everything.
    testsupport::RaisedWorkAlarm alarm;
    shots_->Render();
    EXPECT_EQ(shots_->GetBatch(CSTGTaskShot::kBuiltinAlpha)->GetCapacity(), untouched) << "no bullet drawn";
  }
  shots_->Render();
  EXPECT_GE(shots_->GetBatch(CSTGTaskShot::kBuiltinAlpha)->GetCapacity(), 3000u);
  shots_->DeleteAllShots();
}

TEST_F(ShotManagerTest, EachBatchMakesRoomForWhatItsShotsDraw) {
  // Living bullets draw into the built-in alpha batch, dying ones into the built-in additive one.
  constexpr int32_t kAlpha = 3000, kAdditive = 1500;
  for (int32_t i = 0; i < kAlpha + kAdditive; ++i) {
    auto* bullet = Add(new CSTGShot301(100, 100, 0, 90, kFirstBuiltinShotGraphic, 0, 5));
    if (i >= kAlpha) {
      // Set by hand instead of through a deletion, so that the bullet is dying at full alpha when
      // Render sees it, with no Work in between.
      bullet->dying = 1;
      bullet->fadeAlpha = 255;
    }
  }
  // No shot in this test draws into the user batch, so its capacity stands for the starting size
  // of all six.
  const size_t untouched = shots_->GetBatch(CSTGTaskShot::kUserAlpha)->GetCapacity();
  // Below 1500 means both batches in use have to grow, the smaller one included.
  ASSERT_LT(untouched, static_cast<size_t>(kAdditive));
  shots_->Render();
  struct Case {
    CSTGTaskShot::Batch batch;
    size_t drawn;
  };
  for (const Case& c : {Case{CSTGTaskShot::kBuiltinAlpha, kAlpha}, Case{CSTGTaskShot::kBuiltinAdditive, kAdditive},
                        Case{CSTGTaskShot::kPlayerAlpha, 0}, Case{CSTGTaskShot::kPlayerAdditive, 0},
                        Case{CSTGTaskShot::kUserAlpha, 0}, Case{CSTGTaskShot::kUserAdditive, 0}}) {
    const size_t room = shots_->GetBatch(c.batch)->GetCapacity();
    if (c.drawn == 0) {
      EXPECT_EQ(room, untouched) << c.batch;
    } else {
      // Room is bounded on both sides. The additive batch must end between 1500 and 3000, so
      // sizing it for all 4500 shots in the list would fail the upper bound.
      EXPECT_GE(room, c.drawn) << c.batch;
      EXPECT_LE(room, 2 * c.drawn) << c.batch;
    }
  }
}

TEST_F(ShotManagerTest, AShotAddedDuringTheWalkWorksInTheSamePass) {
  std::vector<std::string> log;
  auto* maker = Add(new ActingShot("maker", &log));
  Add(new ActingShot("second", &log));
  // The closure clears its own action while it runs. That works because Work calls a copy, and it
  // keeps the second pass from making yet another shot.
  maker->action = [&] {
    Add(new ActingShot("made", &log));
    maker->action = nullptr;
  };
  shots_->Work();
  // The new shot goes to the end of the list and the walk reaches it there, so it works after
  // "second" and not straight after its maker.
  EXPECT_EQ(log, (std::vector<std::string>{"maker", "second", "made"}));
  log.clear();
  shots_->Work();
  // The same three names once more: the added shot is listed once and keeps its place.
  EXPECT_EQ(log, (std::vector<std::string>{"maker", "second", "made"}));
}

TEST_F(ShotManagerTest, AShotRemovingItselfAndAnotherDuringTheWalk) {
  std::vector<std::string> log;
  auto* a = Add(new ActingShot("a", &log));
  auto* b = Add(new ActingShot("b", &log));
  Add(new ActingShot("c", &log));
  // Copied out beforehand so that the action never has to read the id from a shot that is being
  // deleted.
  const int32_t bId = b->id;
  // The shot ahead in the walk goes first, then the one whose Work is still on the stack. After
  // that call nothing may touch a's members.
  a->action = [&] {
    shots_->DeleteShotById(bId);
    shots_->RemoveShot(a);
  };
  shots_->Work();
  // b was still waiting for its turn and must be skipped, while c must not be missed because two
  // entries before it became empty.
  EXPECT_EQ(log, (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(shots_->GetShotCount(), 1);
  log.clear();
  shots_->Work();
  EXPECT_EQ(log, (std::vector<std::string>{"c"}));
}

TEST_F(ShotManagerTest, TheWalkStopsAfterTheShotThatAsksForTheMenuAndTheClearComesAfterIt) {
  std::vector<std::string> log;
  auto* asking = Add(new ActingShot("asking", &log));
  Add(new ActingShot("later", &log));
  // The line logged after ReturnToMenu proves that the call comes back to the shot: nothing is
  // torn down under it, the request only keeps "later" from working.
  asking->action = [&] {
    stg::GetSystemServices()->ReturnToMenu(1);
    log.push_back("asked");
  };
  // Run through the task list instead of calling shots_->Work(), so that the request is met the
  // way a frame meets it.
  services_->tasks.WorkAll();
  EXPECT_EQ(log, (std::vector<std::string>{"asking", "asked"}));
  // What the deferred return performs once the task call is over.
  services_->tasks.DeleteAllTasks();
  // From here on shots_ points to a destroyed manager, so the check goes through the global
  // lookup.
  EXPECT_EQ(GetShotManager(), nullptr);
}

TEST_F(ShotManagerTest, AShotWhoseWorkDestroysTheManagerEndsTheWalk) {
  std::vector<std::string> log;
  auto* killer = Add(new ActingShot("killer", &log));
  Add(new ActingShot("later", &log));
  // This destroys the manager in the middle of its own walk, and the calling shot with it. The
  // walk must notice and return without reading its list again.
  killer->action = [&] { services_->tasks.DeleteTask(CSTGTaskShot::kTaskId); };
  services_->tasks.WorkAll();
  EXPECT_EQ(log, (std::vector<std::string>{"killer"}));
  EXPECT_EQ(GetShotManager(), nullptr);
}

// The shots every bulk case starts from.
struct Fixture {
  CSTGShotBase* enemyNear;    // owner 5 at (100, 100), life 5
  CSTGShotBase* resistant;    // owner 6 at (200, 200), life 0x1000000
  CSTGShotBase* dyingNear;    // owner 5 at (100, 100), dying for 30 frames
  CSTGShotBase* playerNear;   // a player shot at (100, 100)
};

// The part of a shot that the bulk operations can change. The defaulted comparison checks all five
// fields, so a case also fails on a side effect it did not list.
struct State {
  int32_t life, dying, fadeTimer, fadeAlpha, canGraze;
  bool operator==(const State&) const = default;
};
// Lets a failed comparison print the named values instead of raw bytes. It has to stay in the
// namespace of State for gtest to find it.
std::ostream& operator<<(std::ostream& os, const State& s) {
  return os << "{life " << s.life << ", dying " << s.dying << ", timer " << s.fadeTimer << ", alpha " << s.fadeAlpha
            << ", graze " << s.canGraze << "}";
}
State Of(const CSTGShotBase* s) { return {s->life, s->dying, s->fadeTimer, s->fadeAlpha, s->canGraze}; }

TEST_F(ShotManagerTest, BulkOperationsTouchTheEnemyShotsTheyName) {
  // The starting states, used again as "unchanged" in the table. Alpha 255 and graze 1 are what a
  // new shot has; the setup below never writes them, apart from the dying shot's alpha of 135.
  const State near{5, 0, 0, 255, 1}, resistant{0x1000000, 0, 0, 255, 1}, dying{0, 1, 30, 135, 1},
      player{5, 0, 0, 255, 1};
  // The two usual outcomes: a faded shot keeps its life and has timer 0, while one turned into an
  // item loses its life and gets timer 60 and alpha 0.
  const State faded{5, 1, 0, 255, 1}, itemised{0, 1, 60, 0, 1};
  struct Case {
    const char* name;
    std::function<int32_t(CSTGTaskShot&)> op;
    int32_t result;
    // Expected states after the operation, in the order enemyNear, resistant, dyingNear,
    // playerNear. The last is the untouched player state in every case.
    State a, b, c, d;
    size_t bonuses;
  };
  // A plain circle delete takes 256 life: 5 - 256 = -251 starts the fade, while 0x1000000 - 256
  // survives. Forced, it takes 0x1000000, which brings the resistant shot to exactly 0 and ends it
  // too. The resistant shot is about 141 from (100, 100), so radius 150 includes it and radius 10
  // does not. The circle at (100, 90) with radius 10 touches the near shot exactly, and the edge
  // counts as inside. The damage operations yield no result to compare, so the comma expression
  // supplies 0.
  const Case cases[] = {
      {"fade all", [](CSTGTaskShot& m) { return m.FadeEnemyShots(); }, 1, faded, {0x1000000, 1, 0, 255, 1},
       {0, 1, 0, 255, 1}, player, 0},
      {"fade of owner 5", [](CSTGTaskShot& m) { return m.FadeEnemyShotsOf(5); }, 1, faded, resistant,
       {0, 1, 0, 255, 1}, player, 0},
      {"to items", [](CSTGTaskShot& m) { return m.EnemyShotsToItems(); }, 1, itemised, itemised, itemised, player, 3},
      {"to items of owner 6", [](CSTGTaskShot& m) { return m.EnemyShotsOfToItems(6); }, 1, near, itemised, dying,
       player, 1},
      {"delete in circle", [](CSTGTaskShot& m) { return m.DeleteEnemyShotsInCircle(100, 100, 150, 0, 0); }, 1,
       {-251, 1, 0, 255, 1}, {0x1000000 - 256, 0, 0, 255, 1}, dying, player, 0},
      {"delete in circle forced, immediate", [](CSTGTaskShot& m) { return m.DeleteEnemyShotsInCircle(100, 100, 150, 1, 1); },
       1, {5 - 0x1000000, 1, 59, 255, 1}, {0, 1, 59, 255, 1}, dying, player, 0},
      {"delete in a circle that ends at the shot", [](CSTGTaskShot& m) { return m.DeleteEnemyShotsInCircle(100, 90, 10, 0, 0); },
       1, {-251, 1, 0, 255, 1}, resistant, dying, player, 0},
      {"to items in circle", [](CSTGTaskShot& m) { return m.EnemyShotsToItemsInCircle(100, 100, 1); }, 1, itemised,
       resistant, itemised, player, 2},
      {"to items of owner 6 in a circle around owner 5", [](CSTGTaskShot& m) { return m.EnemyShotsOfToItemsInCircle(100, 100, 1, 6); },
       1, near, resistant, dying, player, 0},
      {"damage all", [](CSTGTaskShot& m) { return m.DamageEnemyShots(4), 0; }, 0, {1, 0, 0, 255, 0},
       {0x1000000 - 4, 0, 0, 255, 0}, {-4, 1, 30, 135, 0}, player, 0},
      {"damage to items", [](CSTGTaskShot& m) { return m.DamageEnemyShotsToItems(5), 0; }, 0, itemised,
       {0x1000000 - 5, 0, 0, 255, 1}, dying, player, 1},
      {"damage in circle", [](CSTGTaskShot& m) { return m.DamageEnemyShotsInCircle(200, 200, 1, 2), 0; }, 0, near,
       {0x1000000 - 2, 0, 0, 255, 0}, dying, player, 0},
      {"damage to items in circle", [](CSTGTaskShot& m) { return m.DamageEnemyShotsToItemsInCircle(100, 100, 1, 9), 0; },
       0, itemised, resistant, dying, player, 1},
      {"count", [](CSTGTaskShot& m) { return m.GetEnemyShotCount(); }, 3, near, resistant, dying, player, 0},
      {"count in circle, any graphic", [](CSTGTaskShot& m) { return m.GetEnemyShotCountInCircle(100, 100, 0, -65536); },
       2, near, resistant, dying, player, 0},
      {"count in circle of a graphic", [](CSTGTaskShot& m) { return m.GetEnemyShotCountInCircle(100, 100, 200, -65535); },
       1, near, resistant, dying, player, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from fresh shots. The bonuses are emptied after this deletion, so only what
    // the case's own operation makes is counted.
    shots_->DeleteAllShots();
    items_->bonuses.clear();
    Fixture f{new CSTGShotBase, new CSTGShotBase, new CSTGShotBase, new CSTGShotBase};
    f.enemyNear->x = f.enemyNear->y = 100;
    f.enemyNear->life = 5;
    // Only this shot has the graphic, so the last count finds 1 although all three enemy shots lie
    // within its radius of 200.
    f.enemyNear->graphic = -65535;
    f.resistant->x = f.resistant->y = 200;
    f.resistant->life = 0x1000000;
    f.dyingNear->x = f.dyingNear->y = 100;
    f.dyingNear->dying = 1;
    f.dyingNear->fadeTimer = 30;
    f.dyingNear->fadeAlpha = 135;
    f.playerNear->x = f.playerNear->y = 100;
    f.playerNear->life = 5;
    Add(f.enemyNear, 1, 5);
    Add(f.resistant, 1, 6);
    Add(f.dyingNear, 1, 5);
    // Side 0 is the player's. It sits on the same point as two enemy shots, so an operation that
    // looked at position alone would change it.
    Add(f.playerNear, 0, 0x10000);
    EXPECT_EQ(c.op(*shots_), c.result);
    // Reading through these pointers after the operation relies on it only marking shots: none of
    // the cases may destroy one on the spot.
    EXPECT_EQ(Of(f.enemyNear), c.a);
    EXPECT_EQ(Of(f.resistant), c.b);
    EXPECT_EQ(Of(f.dyingNear), c.c);
    EXPECT_EQ(Of(f.playerNear), c.d);
    EXPECT_EQ(items_->bonuses.size(), c.bonuses);
  }
}

TEST_F(ShotManagerTest, DamageOfFourEachFrameFadesALifeFiveBulletOnTheSecondFrame) {
  auto* bullet = Add(new CSTGShot301(100, 100, 0, 0, -65535, 0, 5));
  shots_->DamageEnemyShots(4);
  shots_->Work();
  // Life is 5 - 4 = 1 after the first frame, still above zero. The second hit makes it -3.
  EXPECT_EQ(bullet->dying, 0);
  shots_->DamageEnemyShots(4);
  shots_->Work();
  EXPECT_EQ(bullet->dying, 1);
  // The pass that finds the life used up also takes the first fade step: 255 - 4 = 251.
  EXPECT_EQ(bullet->fadeAlpha, 251);
}

TEST_F(ShotManagerTest, ClipWithoutMarginsRemovesABulletOnceItsCentreLeavesTheField) {
  // The left default lies 64 outside the field's edge at 32; setting the margins to zero below
  // brings the clip back to that edge.
  EXPECT_FLOAT_EQ(shots_->clipLeft, -32.0f);
  EXPECT_FLOAT_EQ(shots_->clipTop, -48.0f);
  EXPECT_FLOAT_EQ(shots_->clipRight, 480.0f);
  EXPECT_FLOAT_EQ(shots_->clipBottom, 528.0f);
  shots_->SetAutoDeleteClip(0, 0, 0, 0);
  // One pixel per frame to the left from x 34: in at 33 and 32 (the edge), out at 31.
  auto* bullet = Add(new CSTGShot301(34, 100, 1, 180, -65535, 0, 5));
  // The bullet is destroyed when it leaves, so the loop asks for it by id and never through the
  // pointer.
  const int32_t id = bullet->id;
  int32_t frames = 0;
  // The limit of 10 turns a bullet that is never removed into a failed count instead of an endless
  // loop.
  while (Listed(id) && frames < 10) {
    shots_->Work();
    ++frames;
  }
  // One pass more than the three steps from 34 down to 31.
  EXPECT_EQ(frames, 4);
}

// Every way a shot comes to read as intersected is undone by the next clear, on either side and
// after clears that had nothing to undo.
TEST_F(ShotManagerTest, ClearIntersectedClearsEveryShotHoweverItWasMarked) {
  const struct Case {
    const char* name;
    void (*mark)(CSTGShotBase&);
  } cases[] = {
      {"a hit", [](CSTGShotBase& s) { s.MarkHit(1); }},
      {"its Delete", [](CSTGShotBase& s) { s.Delete(); }},
      {"a write of the flag word", [](CSTGShotBase& s) { s.deleteRequest = 1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* enemy = Add(new CSTGShotBase, CSTGShotBase::kSideEnemy);
    auto* player = Add(new CSTGShotBase, CSTGShotBase::kSidePlayer);
    // Two clears with nothing marked come first. A clear that skips its work when it believes
    // nothing is marked has to be woken again by each way of marking.
    shots_->ClearIntersected();
    shots_->ClearIntersected();
    c.mark(*enemy);
    c.mark(*player);
    ASSERT_TRUE(enemy->IsIntersected());
    shots_->ClearIntersected();
    EXPECT_FALSE(enemy->IsIntersected());
    EXPECT_FALSE(player->IsIntersected());
    shots_->DeleteAllShots();
  }
}

TEST_F(ShotManagerTest, ShotsAfterAnEmptiedEntryMoveUpAndCanStillBeRemoved) {
  std::vector<std::string> log;
  std::vector<ActingShot*> shots;
  for (const char* name : {"a", "b", "c", "d", "e"}) shots.push_back(Add(new ActingShot(name, &log)));
  // Leaves an empty entry in the middle; shots[1] dangles from here on and is not used again.
  shots_->DeleteShotById(shots[1]->id);
  shots_->Work();
  // Removed by their own entries after the list closed up: the first one before the gap, the last after.
  EXPECT_TRUE(shots_->RemoveShot(shots[4]));
  EXPECT_TRUE(shots_->RemoveShot(shots[0]));
  log.clear();
  shots_->Work();
  EXPECT_EQ(log, (std::vector<std::string>{"c", "d"}));
  EXPECT_TRUE(shots_->RemoveShot(shots[3]));
  EXPECT_EQ(shots_->GetShotCount(), 1);
}

TEST_F(ShotManagerTest, AfterRemovalsOfEverySizeTheWalkKeepsItsOrderAndEachShotItsEntry) {
  // Removals over three frames, few or many, at the front, in the middle and at the end: the walks
  // after them visit the rest in order, and every shot left is still removed through its own entry.
  const struct {
    const char* name;
    // Indices into the forty shots as first added, not positions in the shrinking list. An empty
    // inner list is a frame that walks without a removal.
    std::vector<std::vector<int>> removedPerFrame;
  } cases[] = {
      {"one at the front", {{0}}},
      {"one in the middle, one more each frame", {{20}, {21}, {39}}},
      {"a tenth, oldest first", {{0, 1, 2, 3}, {4, 5, 6, 7}, {8, 9, 10, 11}}},
      {"half, every other one", {{1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31, 33, 35, 37, 39}}},
      {"all but the last", {{}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                                20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> log;
    std::vector<ActingShot*> shots;
    // RemoveShot leaves a dangling pointer in the vector, so this is what keeps the later loops
    // from using it.
    std::vector<bool> gone(40, false);
    for (int i = 0; i < 40; ++i) shots.push_back(Add(new ActingShot(std::to_string(i), &log)));
    for (const std::vector<int>& removed : c.removedPerFrame) {
      for (int i : removed) {
        ASSERT_TRUE(shots_->RemoveShot(shots[size_t(i)]));
        gone[size_t(i)] = true;
      }
      log.clear();
      shots_->Work();
      std::vector<std::string> expected;
      for (int i = 0; i < 40; ++i)
        if (!gone[size_t(i)]) expected.push_back(std::to_string(i));
      // Compares names and order at once: a shot skipped, worked twice or moved past another shows
      // up here.
      EXPECT_EQ(log, expected);
      EXPECT_EQ(shots_->GetShotCount(), int32_t(expected.size()));
    }
    // From the back, so that each removal empties an entry behind the ones still to be removed.
    for (int i = 39; i >= 0; --i)
      if (!gone[size_t(i)]) EXPECT_TRUE(shots_->RemoveShot(shots[size_t(i)])) << i;
    EXPECT_EQ(shots_->GetShotCount(), 0);
    log.clear();
    shots_->Work();
    EXPECT_TRUE(log.empty());
  }
}

TEST_F(ShotManagerTest, TheShotImageIsDeletedOnlyByTheManagerThatLoadedIt) {
  // The world's own "img\Shot.png" was there first: it outlives the manager.
  services_->tasks.DeleteTask(CSTGTaskShot::kTaskId);
  EXPECT_EQ(manager_->IsTextureLoaded(stg::kShotImage), 1);
  // A manager whose load made it deletes it at its end.
  manager_->DeleteTexture(stg::kShotImage);
  const std::vector<uint32_t> argb(16, 0xFFFF0000);
  const std::vector<uint8_t> bmp = platform::EncodeBmp24(4, 4, argb.data());
  // The content is BMP data under a .png name, and the check below expects the load to accept it.
  dir_->dir().Write("img/Shot.png", std::vector<unsigned char>(bmp.begin(), bmp.end()));
  auto manager = std::make_unique<CSTGTaskShot>();
  EXPECT_EQ(manager_->IsTextureLoaded(stg::kShotImage), 1);
  manager.reset();
  EXPECT_EQ(manager_->IsTextureLoaded(stg::kShotImage), 0);
  shotImage_ = AddPixels(stg::kShotImage, 4, 4, argb);  // what the world's teardown deletes
}

TEST_F(ShotManagerTest, TheProgramsFactoryMakesTheShotManager) {
  std::unique_ptr<CTaskWorkSpace> made(MakeProgramTaskCreators().shotManager());
  // The factory returns the task base type, so the cast is what shows which class was really made.
  EXPECT_NE(dynamic_cast<CSTGTaskShot*>(made.get()), nullptr);
  // A second manager while one lives does not take its place.
  EXPECT_EQ(GetShotManager(), shots_);
}

}  // namespace
}  // namespace shottest
