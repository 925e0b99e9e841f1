// First-generation shot scripts constructed directly on the shot world: their statements, value
// builtins, frame order, collision, named timed programs, creation errors and drawing.
#include "stg/shot/shot_script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string_view>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "framework/graphics/sprite_list.h"
#include "platform/message_box.h"
#include "script/script_boxes.h"
#include "stg/enemy/enemy_manager.h"
#include "stg/shot/builtin_shot_graphics.h"
#include "stg/shot/firstgen_block_index.h"
#include "stg/shot/obj_laser.h"
#include "stg/shot/timed_bullets.h"
#include "stg/shot/timed_lasers.h"
#include "stg/stage/stg_system.h"
#include "tests/shots/shot_world.h"

namespace shottest {
namespace {

// One message box as the hook caught it, copied into strings because the views it is handed need
// not outlive the call.
struct Box {
  std::string caption, text;
};

// Each test writes script text, has Make turn it into a listed shot, steps the manager with
// Frames, then reads variables, lists and boxes. A shot pointer is good only while its shot is
// listed, so tests save the id before a step that may remove it.
class ShotScriptTest : public ShotWorld {
 protected:
  void SetUp() override {
    ShotWorld::SetUp();
    // The hook captures this fixture, so TearDown has to clear it before the fixture goes.
    platform::SetMessageBoxHook([this](std::string_view caption, std::string_view text, unsigned) {
      boxes_.push_back({std::string(caption), std::string(text)});
      return 1;
    });
  }
  void TearDown() override {
    // The shots go first, since their removal can run "@Finalize" code while the enemies, the
    // scene and the hook still exist. The base class deletes the tasks again and then finds none
    // left.
    services_->tasks.DeleteAllTasks();
    enemies_.reset();
    scene_.reset();
    platform::SetMessageBoxHook(nullptr);
    ShotWorld::TearDown();
  }

  // A shot script of the named block of the (comment-free) file text, added as the creators add it.
  CSTGShotScript* Make(const std::string& text, const std::string& block = "S", float x = 0, float y = 0,
                       float speed = 0, float angle = 0, int32_t delay = 0, double argument = 0) {
    // The block's start and end are offsets into this very text, so the index and the text handed
    // to the constructor must belong together.
    stg::FirstGenBlockIndex index;
    stg::IndexFirstGenBlocks(text, "script_shot", index, nullptr);
    const stg::FirstGenBlock& b = index.at(block);
    // The constructor already loads the script and runs "@Initialize", so other shots and boxes
    // can appear before this shot is added. From AddShot on, the manager owns it.
    auto* shot = new CSTGShotScript(text, b.start, b.end, x, y, speed, angle, delay, argument);
    shots_->AddShot(shot, CSTGShotBase::kSideEnemy, CSTGShotBase::kNoOwner);
    return shot;
  }
  // "script_shot S { real v; @Initialize { init } @MainLoop { main } }".
  CSTGShotScript* MakeBlock(const std::string& init, const std::string& main, float x = 0, float y = 0) {
    // Declares v and w for every snippet, so a snippet can store a value for Var to read. Speed,
    // angle, delay and argument stay 0.
    return Make("script_shot S { real v; real w; @Initialize { " + init + " } @MainLoop { " + main + " } }", "S", x,
                y);
  }
  static double Var(CSTGShotScript* s, const char* name) { return s->GetVariable(s->FindVariableId(name)); }
  // Shots of a class listed in the manager.
  template <typename T>
  std::vector<const T*> ListedOf() const {
    std::vector<const T*> out;
    shots_->ForEachShot([&](const CSTGShotBase& s) {
      // Compares the exact class: a shot of a derived class is left out, and the static_cast is
      // valid for what passes.
      if (typeid(s) == typeid(T)) out.push_back(static_cast<const T*>(&s));
    });
    return out;
  }
  void Frames(int n) {
    // Steps the shot manager alone. The task list is not run, so a player or boss changes between
    // frames only through what the shots do to it.
    for (int i = 0; i < n; ++i) shots_->Work();
  }

  // Kept in the order shown, which the tests of several messages rely on.
  std::vector<Box> boxes_;
  // Null unless a test makes a boss; without one the enemy builtins answer 0.
  std::unique_ptr<CSTGTaskEnemy> enemies_;
  // Null unless a test needs the main script's path, which the error boxes then show in their
  // caption.
  std::unique_ptr<CSTGSystem> scene_;
};

TEST_F(ShotScriptTest, StatementsChangeTheShotAsTheTableSays) {
  struct Case {
    const char* name;
    std::string init, main;
    int frames;
    std::function<void(CSTGShotScript&)> check;
  };
  // The init text runs at construction and the main text once a frame, then check looks at the
  // shot. SetMovePosition01 takes whole steps only: 30 / 4 gives 7, and 7 * 4 = 28. SetGraphicRect
  // cuts toward zero, so 33.9 becomes 33 and -4.5 becomes -4. WHITE32 is -65535 + 94 = -65441.
  const std::vector<Case> cases = {
      {"SetX during a move stops it", "SetMovePosition02(100, 0, 10); SetSpeed(3);", "SetX(50);", 1,
       [](CSTGShotScript& s) {
         EXPECT_FLOAT_EQ(s.x, 50);
         // SetX clears the speed as well as the move, so the same frame's movement adds nothing
         // and x stays exactly 50.
         EXPECT_FLOAT_EQ(s.speed, 0);
         EXPECT_EQ(s.GetMovement().mode, ScriptShotMovement::kNone);
       }},
      {"SetY stops too", "SetSpeed(3); SetAngle(90);", "SetY(7);", 2,
       [](CSTGShotScript& s) {
         // Had speed 3 at angle 90 stayed in force, the frame's movement would have carried y past
         // 7.
         EXPECT_FLOAT_EQ(s.y, 7);
         EXPECT_FLOAT_EQ(s.speed, 0);
       }},
      {"02 moves one pixel per frame", "SetMovePosition02(30, 0, 30);", "", 1,
       [](CSTGShotScript& s) { EXPECT_NEAR(s.x, 1.0f, 1e-4); }},
      {"02 stops on its target", "SetMovePosition02(30, 0, 30);", "", 40,
       [](CSTGShotScript& s) {
         // 30 pixels in 30 frames is 1 pixel a frame; the 10 frames left over would bring x to 40
         // if the move did not end.
         EXPECT_NEAR(s.x, 30.0f, 1e-3);
         EXPECT_FLOAT_EQ(s.y, 0);
       }},
      {"01 takes 7 steps of 4 and stops at 28", "SetMovePosition01(30, 0, 4);", "", 12,
       [](CSTGShotScript& s) { EXPECT_NEAR(s.x, 28.0f, 1e-3); }},
      {"speed and angle move it", "SetSpeed(2); SetAngle(90);", "", 3,
       [](CSTGShotScript& s) { EXPECT_NEAR(s.y, 6.0f, 1e-4); }},
      {"SetBombResist", "", "SetBombResist();", 1, [](CSTGShotScript& s) { EXPECT_EQ(s.life, 0x1000000); }},
      {"SetDefault (RED01)", "SetDefault(RED01);", "", 1, [](CSTGShotScript& s) { EXPECT_EQ(s.graphic, -65535); }},
      {"SetDefault (WHITE32)", "SetDefault(WHITE32);", "", 1,
       [](CSTGShotScript& s) { EXPECT_EQ(s.graphic, -65535 + 8 * 11 + 6); }},
      {"SetDefault (NULL)", "SetDefault(NULL);", "", 1, [](CSTGShotScript& s) { EXPECT_EQ(s.graphic, 2147483647); }},
      {"SetDefault of another value", "SetDefault(5);", "", 1, [](CSTGShotScript& s) { EXPECT_EQ(s.graphic, -65535); }},
      {"SetGraphicRect", "SetGraphicRect(1, 2, 33.9, -4.5);", "", 1,
       [](CSTGShotScript& s) { EXPECT_EQ(s.rect, (SourceRect{1, 2, 33, -4})); }},
      {"no graphic until one is set", "", "", 1,
       [](CSTGShotScript& s) {
         EXPECT_EQ(s.rect, SourceRect{});
         // One below the -65535 of RED01, so a shot without a graphic cannot be mistaken for a
         // RED01 one.
         EXPECT_EQ(s.graphic, -65536);
       }},
      {"SetShotDirectionType", "", "SetShotDirectionType(SEQUENCE);", 1,
       [this](CSTGShotScript&) { EXPECT_EQ(shots_->directionType, CSTGTaskShot::kDirectionSequence); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The direction type belongs to the manager, which outlasts the rows, so it is set back here;
    // the SetShotDirectionType row then proves a real change.
    shots_->directionType = CSTGTaskShot::kDirectionAbsolute;
    CSTGShotScript* s = MakeBlock(c.init, c.main);
    const int32_t id = s->id;
    Frames(c.frames);
    // Has to be fatal: check dereferences s, which is gone once the shot is no longer listed.
    ASSERT_TRUE(Listed(id));
    c.check(*s);
    shots_->DeleteAllShots();
  }
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(ShotScriptTest, SetPlayerMovesThePlayerOnlyWhenThereIsOne) {
  // Without a player both statements are ignored and the script goes on. The same shot runs them
  // again in the next frame, when they move the new player from (200, 400) to (12, 13).
  CSTGShotScript* lonely = MakeBlock("", "SetPlayerX(12); SetPlayerY(13);");
  Frames(1);
  EXPECT_TRUE(Listed(lonely->id));
  CSTGPlayerBase* player = AddPlayer(200, 400);
  Frames(1);
  EXPECT_FLOAT_EQ(player->x, 12);
  EXPECT_FLOAT_EQ(player->y, 13);
}

TEST_F(ShotScriptTest, ValueBuiltinsReadTheShotThePlayerTheBossAndTheField) {
  struct Case {
    const char* expression;
    // Alone, the player reads as (0, 300) and the angle to it as 90. With others, the angle is
    // atan2(400 - 20, 224 - 10) turned into degrees with 3.14, about 60.64; the exact pi would
    // give about 60.61 and miss the tolerance. "GetX+1" yields 10, not 11, while "cos(0) + GetX"
    // adds up to 1 + 10 = 11.
    double alone, withOthers;
  };
  // With others: the player at (224, 400), the boss at (100, 50) with life 321.
  const Case cases[] = {
      {"GetX", 10, 10},
      {"GetY", 20, 20},
      {"GetSpeed", 1.5, 1.5},
      {"GetAngle", 30, 30},
      {"GetArgument", 7.25, 7.25},
      {"OnDelay", 1, 1},
      {"GetPlayerX", 0, 224},
      {"GetPlayerY", 300, 400},
      {"GetEnemyX", 0, 100},
      {"GetEnemyY", 0, 50},
      {"GetEnemyLife", 0, 321},
      {"GetCenterX", 224, 224},
      {"GetClipMinX", 32, 32},
      {"GetClipMaxX", 416, 416},
      {"GetClipMinY", 16, 16},
      {"GetClipMaxY", 464, 464},
      {"OnBomb", 0, 0},
      {"GetEnemyNum", 0, 0},
      {"GetEnemyBossLife", 0, 0},
      {"GetAngleToPlayer", 90, std::atan2(380.0, 214.0) * 180.0 / 3.14},
      {"GetX+1", 10, 10},
      {"cos(0) + GetX", 11, 11},
  };
  const std::string text = "script_shot S { real v; @Initialize { } @MainLoop { } }";
  for (int withOthers = 0; withOthers < 2; ++withOthers) {
    // Added once for the whole second pass: DeleteAllShots removes shots only, so the player and
    // the boss stay for every row.
    if (withOthers == 1) {
      AddPlayer(224, 400);
      enemies_ = std::make_unique<CSTGTaskEnemy>();
      auto boss = std::make_unique<CSTGEnemyBase>();
      boss->x = 100;
      boss->y = 50;
      boss->life = 321;
      ASSERT_EQ(enemies_->AddBoss(std::move(boss)), 1);
    }
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.expression << " with others " << withOthers);
      CSTGShotScript* s = Make(text, "S", 10, 20, 1.5f, 30, 3, 7.25);
      ASSERT_EQ(s->ExecuteBlock(0, 0), 1);  // an empty range runs nothing
      const std::string probe = std::string("v = ") + c.expression + ";";
      // The probe runs in "@Initialize", before any frame. That is why OnDelay is 1 for a delay of
      // 3, and GetX is still 10 although the shot has a speed of 1.5.
      CSTGShotScript* p = Make("script_shot S { real v; @Initialize { " + probe + " } @MainLoop { } }", "S", 10, 20,
                               1.5f, 30, 3, 7.25);
      const double expected = withOthers == 1 ? c.withOthers : c.alone;
      EXPECT_NEAR(Var(p, "v"), expected, 1e-3);
      shots_->DeleteAllShots();
    }
  }
}

TEST_F(ShotScriptTest, TheScriptRunsAndTheShotMovesWhileItIsDelayed) {
  CSTGShotScript* s = Make("script_shot S { real v; @Initialize { SetSpeed(1); } @MainLoop { v = v + OnDelay; } }",
                           "S", 100, 100, 0, 0, 3);
  Frames(5);
  EXPECT_EQ(Var(s, "v"), 2);  // delay 3 → 2, 1 (counted), then 0
  // 100 plus 5 frames at speed 1: the frames spent in the delay move the shot too. "@Initialize"
  // replaced the speed of 0 given at creation.
  EXPECT_FLOAT_EQ(s->x, 105);
  EXPECT_EQ(s->frameCounter, 5);
}

TEST_F(ShotScriptTest, FadingEndsAfterSixtyUpdatesAndTheFieldNeverEndsIt) {
  CSTGShotScript* faded = MakeBlock("", "", 100, 100);
  CSTGShotScript* far = MakeBlock("SetSpeed(50);", "", 100, 100);
  const int32_t fadedId = faded->id, farId = far->id;
  // Marks both shots as fading, so the next line has to take the mark off the second one again.
  shots_->FadeEnemyShots();
  far->dying = 0;  // only the first one fades
  Frames(59);
  EXPECT_TRUE(Listed(fadedId));
  // 255 - 236 = 19 after 59 updates. One more step of 4 would leave 15, so the shot is removed
  // before its alpha runs out.
  EXPECT_EQ(faded->fadeAlpha, 255 - 4 * 59);
  Frames(1);
  EXPECT_FALSE(Listed(fadedId));
  EXPECT_TRUE(Listed(farId));
  // 60 frames at speed 50 bring x to 100 + 3000 = 3100, far beyond the field's right edge of 416,
  // and the shot is still listed.
  EXPECT_GT(far->x, 2000);
}

TEST_F(ShotScriptTest, ItemsBombsAndKillTimesEndTheShot) {
  CSTGShotScript* item = MakeBlock("", "", 100, 100);
  CSTGShotScript* hit = MakeBlock("", "", 100, 100);
  CSTGShotScript* timed = MakeBlock("", "", 100, 100);
  const int32_t itemId = item->id, hitId = hit->id, timedId = timed->id;
  // The conversion happens at once and leaves the shot listed with life 0; the next update removes
  // it. The bonus is counted before the second shot is damaged, so it can only come from this one.
  item->ToItem();
  EXPECT_EQ(item->life, 0);
  EXPECT_EQ(items_->bonuses.size(), 1u);
  hit->Damage(5, 0);  // life 5 → 0: the conversion, then removal at the next update
  // With a kill time of 2 the shot survives the first update and is gone by the third.
  timed->SetKillTime(2);
  Frames(1);
  EXPECT_FALSE(Listed(itemId));
  EXPECT_FALSE(Listed(hitId));
  EXPECT_TRUE(Listed(timedId));
  Frames(2);
  EXPECT_FALSE(Listed(timedId));
}

TEST_F(ShotScriptTest, OnlyTheCirclesTheScriptRegistersCollide) {
  CSTGShotScript* silent = MakeBlock("SetDefault(RED01);", "", 100, 100);
  // The arguments are evaluated on every frame: the centre is (50, 1 + 60) = (50, 61) with radius
  // 4.
  CSTGShotScript* b = MakeBlock("", "SetCollisionB(GetX, 1 + GetY, 4);", 50, 60);
  CSTGShotScript* d = MakeBlock("SetDefault(RED01);", "SetCollisionBDefault();", 70, 80);
  Frames(1);
  int silentCircles = 0, bCircles = 0, dCircles = 0;
  for (const Circle& c : registry_->circles) {
    // Adds 1 for a match and 0 otherwise. A graphic alone must register nothing, although RED01
    // has default circles, as the third shot shows.
    silentCircles += c.bullet == silent;
    if (c.bullet == b) {
      ++bCircles;
      EXPECT_FLOAT_EQ(c.x, 50);
      EXPECT_FLOAT_EQ(c.y, 61);
      EXPECT_FLOAT_EQ(c.r, 4);
      EXPECT_EQ(c.side, CSTGShotBase::kSideEnemy);
    }
    dCircles += c.bullet == d;
  }
  EXPECT_EQ(silentCircles, 0);
  EXPECT_EQ(bCircles, 1);
  EXPECT_GE(dCircles, 1);
  // The registry only ever appends, so without this the first frame's circles would still be found
  // below.
  registry_->circles.clear();
  registry_->near = false;  // far from the player: the default circles are not registered
  Frames(1);
  for (const Circle& c : registry_->circles) EXPECT_NE(c.bullet, d);
}

TEST_F(ShotScriptTest, NamedProgramsAreMadeConfiguredAttachedAndFired) {
  const std::string text = R"(script_shot S { @Initialize {
      CreateShotA(a, 1, 2, 3); CreateShotA(a, 9, 9, 9); CreateShotB(b, 4, 5, 6);
      CreateLaserA(la, 7, 8, 100, 10, RED01, 2); CreateLaserB(lb, 50, 8, BLUE01, 1);
      CreateShotA(kid, 0, 0, 0); CreateShotA(self, 0, 0, 0);
      SetShotDataA(a, 0, 2, 90, 0, 0, 0, RED01);
      SetShotDataB(b, 0, 3, 45, 90, 1, 0.5, 5, GREEN01);
      SetShotDataA(b, 10, 9, 9, 9, 9, 9, RED01);
      SetLaserDataB(la, 10, 1, 1, 1, 1, 1, 1, 1);
      SetLaserDataA(lb, 10, 1, 1, 1, 1, 1);
      SetShotKillTime(b, 77);
      AddShot(30, a, kid, 0); AddShot(5, self, self, 0);
      FireShot(kid); FireShot(nobody); FireShot(b);
  } @MainLoop { } })";
  // No frame is needed, as "@Initialize" has already run all of these statements. Firing kid does
  // nothing because AddShot moved it into a, and firing the unknown name nobody is ignored without
  // a box.
  CSTGShotScript* s = Make(text, "S", 11, 22);
  // Still pending: a (the first one), la, lb; b fired; kid attached; self dropped.
  std::vector<std::pair<std::string, int32_t>> entries;
  // The entries keep the order of creation, which the fixed indices further down depend on.
  for (const auto& e : s->GetPendingShots().Entries()) entries.emplace_back(e.key, e.type);
  const std::vector<std::pair<std::string, int32_t>> expected = {{"a", 0}, {"la", 2}, {"lb", 3}};
  EXPECT_EQ(entries, expected);
  // Only borrowed: the script still owns its pending programs.
  const auto* a = dynamic_cast<const CSTGShot401*>(s->GetPendingShots().Entries()[0].shot.get());
  ASSERT_NE(a, nullptr);
  // 1 and not 9: creating a name that is still pending leaves the first program in place.
  EXPECT_FLOAT_EQ(a->x, 1);
  EXPECT_EQ(a->PendingChildren(), 1u);
  const auto* la = dynamic_cast<const CSTGLaser201*>(s->GetPendingShots().Entries()[1].shot.get());
  const auto* lb = dynamic_cast<const CSTGLaser202*>(s->GetPendingShots().Entries()[2].shot.get());
  ASSERT_NE(la, nullptr);
  ASSERT_NE(lb, nullptr);
  // Neither laser was given a kill time, so both still have the same value; the 77 went to b
  // alone.
  EXPECT_EQ(la->laserKillTime, 65536);
  EXPECT_EQ(lb->laserKillTime, 65536);
  EXPECT_FLOAT_EQ(lb->BaseX(), 11);  // no boss: it starts at the shot
  // The wrong-kind data statements changed nothing.
  EXPECT_EQ(la->CurrentEntry().frame, 0);
  const auto fired = ListedOf<CSTGShot402>();
  ASSERT_EQ(fired.size(), 1u);
  EXPECT_EQ(fired[0]->owner, 65536);
  EXPECT_EQ(fired[0]->killTime, 77);
  // These come from b's own statement for frame 0. The later SetShotDataA on b is of the wrong
  // kind and leaves no 9 behind.
  EXPECT_FLOAT_EQ(fired[0]->CurrentEntry().targetAngle, 90);
  EXPECT_FLOAT_EQ(fired[0]->CurrentEntry().maximumSpeed, 5);
  // None of the A shots is listed: a is pending, kid waits inside it, and self was dropped when it
  // was added to itself.
  EXPECT_TRUE(ListedOf<CSTGShot401>().empty());
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(ShotScriptTest, AFiredNameCanBeUsedAgainAndUnfiredProgramsGoWithTheScript) {
  // Firing x takes it out of the pending list, so the next frame can create it anew and 3 frames
  // give 3 shots. The name keep is never fired, so its later creations are ignored and one entry
  // remains.
  CSTGShotScript* s = MakeBlock("", "CreateShotA(x, GetX, 0, 0); FireShot(x); CreateLaserA(keep, 0, 0, 9, 9, RED01, 0);");
  Frames(3);
  EXPECT_EQ(ListedOf<CSTGShot401>().size(), 3u);
  EXPECT_EQ(s->GetPendingShots().Size(), 1u);
  shots_->RemoveShot(s);  // the unfired laser is destroyed with it (ASan checks)
  EXPECT_TRUE(ListedOf<CSTGLaser201>().empty());
}

TEST_F(ShotScriptTest, ScriptShotsMakeScriptShotsAndFinalizeRunsWhenTheyGo) {
  const std::string text = R"(script_shot A { @Initialize { CreateShotFromScript(B, 5, 6, 1, 0, 0, 42); }
      @MainLoop { End; } @Finalize { CreateShot01(GetX, GetY, 1, 0, RED01, 0); } }
    script_shot B { real v; @Initialize { v = GetArgument; } @MainLoop { } })";
  CSTGShotScript* a = Make(text, "A");
  const auto made = ListedOf<CSTGShotScript>();
  ASSERT_EQ(made.size(), 2u);
  // B is created while A is still being constructed, before Make adds A, so B is picked by
  // comparison and not by its place in the list.
  const CSTGShotScript* b = made[0] == a ? made[1] : made[0];
  EXPECT_EQ(b->owner, 65536);
  EXPECT_FLOAT_EQ(b->x, 5);
  EXPECT_EQ(const_cast<CSTGShotScript*>(b)->GetVariable(const_cast<CSTGShotScript*>(b)->FindVariableId("v")), 42);
  const int32_t aId = a->id;
  Frames(1);  // A ends; its "@Finalize" fires a bullet
  EXPECT_FALSE(Listed(aId));
  // Exactly one bullet, so "@Finalize" ran once, although "End" stopped the main loop in its first
  // frame.
  EXPECT_EQ(ListedOf<CSTGShot301>().size(), 1u);
}

TEST_F(ShotScriptTest, ShotScriptsOfOneTextShareItAndEachShowsItsMessagesAgain) {
  const std::string text = R"(script_shot A { @Initialize { CreateShotFromScript(B, 0, 0, 0, 0, 0, 1);
      CreateShotFromScript(B, 0, 0, 0, 0, 0, 2); CreateShotFromScript(C, 0, 0, 0, 0, 0, 3);
      CreateShotFromScript(C, 0, 0, 0, 0, 0, 4); } @MainLoop { } }
    script_shot B { real v; @Initialize { v = GetArgument; } @MainLoop { v++; } }
    script_shot B { }
    script_shot C { function F() { } function F() { } real w; @Initialize { w = GetArgument; } @MainLoop { } })";
  CSTGShotScript* a = Make(text, "A");
  std::vector<CSTGShotScript*> made;
  for (const CSTGShotScript* s : ListedOf<CSTGShotScript>())
    if (s != a) made.push_back(const_cast<CSTGShotScript*>(s));
  ASSERT_EQ(made.size(), 4u);
  // Ordered by argument, 1 to 4, so that made holds the two B shots and then the two C shots,
  // whatever the list order.
  std::sort(made.begin(), made.end(), [](CSTGShotScript* l, CSTGShotScript* r) { return l->GetArgument() < r->GetArgument(); });
  // Every construction reports the repeated block at its line; C's own load reports its repeated
  // function first, each time.
  const char* expected[] = {"定义了同名的子弹脚本。", "定义了同名的子弹脚本。", "定义了同名的子弹脚本。",
                            "同名の関数が登録されています。", "定义了同名的子弹脚本。",
                            "同名の関数が登録されています。", "定义了同名的子弹脚本。"};
  // Seven boxes: one for A, one for each of the two B shots, and two for each of the two C shots.
  ASSERT_EQ(boxes_.size(), std::size(expected));
  for (size_t i = 0; i < boxes_.size(); ++i) {
    EXPECT_NE(boxes_[i].text.find(expected[i]), std::string::npos) << i << boxes_[i].text;
    if (std::string_view(expected[i]) == "定义了同名的子弹脚本。")
      EXPECT_NE(boxes_[i].text.find("(5行目)"), std::string::npos) << i << boxes_[i].text;
  }
  // One text for all; the two objects of B share its prepared text, each with its own variables.
  for (CSTGShotScript* s : made) EXPECT_EQ(s->GetSharedSource(), a->GetSharedSource());
  // Compares addresses, not contents: the prepared text exists once for both shots.
  EXPECT_EQ(made[0]->GetWorkingText().data(), made[1]->GetWorkingText().data());
  Frames(1);
  // Each starts from its own argument and counts up once: 1 + 1 = 2 here and 2 + 1 = 3 for the
  // other. With shared variables the two would agree.
  EXPECT_EQ(Var(made[0], "v"), 2);
  EXPECT_EQ(Var(made[1], "v"), 3);
  EXPECT_EQ(Var(made[2], "w"), 3);
  EXPECT_EQ(Var(made[3], "w"), 4);
}

TEST_F(ShotScriptTest, CreationErrorsShowTheirBoxAndTheCallerGoes) {
  // Has to exist before Make, because loading A already shows a box with the main script's path in
  // its caption.
  scene_ = std::make_unique<CSTGSystem>();
  scene_->SetScriptPath("main.txt");
  const std::string text = R"(script_shot A { @Initialize { } @MainLoop { CreateShotFromScript( Nope , 0, 0, 0, 0, 0, 0); } }
    script_shot A { @Initialize { } }
    script_shot N { @MainLoop { CreateShot01(0, 0, 1, 0, RED01, 0); } @Finalize { CreateShot01(0, 0, 1, 0, RED01, 0); } })";
  CSTGShotScript* a = Make(text, "A");
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].caption, "ScriptError「main.txt」");
  EXPECT_NE(boxes_[0].text.find("定义了同名的子弹脚本。"), std::string::npos);
  CSTGShotScript* n = Make(text, "N");
  // The duplicate again, at every construction, but the play's first script error box was its last.
  EXPECT_EQ(boxes_.size(), 1u);
  // N fails because it lacks "@Initialize", and it does so without a box of its own.
  EXPECT_EQ(n->IsFailed(), 1);
  const int32_t aId = a->id, nId = n->id;
  // In a play of its own the run-time error shows its box.
  script::end_play_boxes();
  // Starts a new play, so that one more script error box may be shown after the first play used up
  // its own.
  script::begin_play_boxes();
  Frames(1);
  ASSERT_EQ(boxes_.size(), 2u);
  EXPECT_NE(boxes_[1].text.find("未定义子弹脚本。"), std::string::npos);
  // The failing call stands on the first line of the text.
  EXPECT_NE(boxes_[1].text.find("(1行目)"), std::string::npos);
  EXPECT_TRUE(Listed(aId));  // stopped this frame
  EXPECT_FALSE(Listed(nId)); // no "@Initialize": removed before a step, no "@Finalize"
  Frames(1);
  EXPECT_FALSE(Listed(aId));
  // Covers both bullets N could have fired, from "@MainLoop" and from "@Finalize".
  EXPECT_TRUE(ListedOf<CSTGShot301>().empty());
}

TEST_F(ShotScriptTest, LoadErrorsShowTheMainScriptPathAndTheShotNeverRuns) {
  scene_ = std::make_unique<CSTGSystem>();
  scene_->SetScriptPath("stage\\boss.txt");
  // The stray parenthesis makes the whole load fail, so even the correct CreateShot01 before it
  // never runs.
  CSTGShotScript* s = Make("script_shot S { @Initialize { CreateShot01(0, 0, 1, 0, RED01, 0); ( } }");
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].caption, "ScriptError「stage\\boss.txt」");
  EXPECT_EQ(s->IsFailed(), 1);
  Frames(1);
  // Counts every shot: the failed script has been removed by the update, and no bullet was made.
  EXPECT_EQ(shots_->GetShotCount(), 0);
}

TEST_F(ShotScriptTest, BlocksAfterTheMainBlockKeepTheirSourceOffsets) {
  // Many short variable names grow the working text; the later block is still found by its offsets.
  std::string main = "script_enemy_main { ";
  for (int i = 0; i < 40; ++i) main += "real a" + std::to_string(i) + "; ";
  main += "@Initialize { ";
  for (int i = 0; i < 40; ++i) main += "a" + std::to_string(i) + " = 1; ";
  main += "} }\n";
  const std::string text = main + "script_shot Late { real v; @Initialize { v = 5; } @MainLoop { } }";
  CSTGShotScript* s = Make(text, "Late");
  EXPECT_EQ(s->IsFailed(), 0);
  // Reading 5 shows that the block found was Late itself and that its "@Initialize" ran to the
  // end.
  EXPECT_EQ(Var(s, "v"), 5);
}

TEST_F(ShotScriptTest, ASelfSpawningBlockStopsAtTheNestingBound) {
  // Every construction runs "@Initialize", which constructs the next S inside it, so only the
  // bound ends the chain.
  CSTGShotScript* s =
      Make("script_shot S { @Initialize { CreateShotFromScript(S, 0, 0, 0, 0, 0, 0); } @MainLoop { } }");
  EXPECT_EQ(s->IsFailed(), 0);
  EXPECT_EQ(ListedOf<CSTGShotScript>().size(), 65u);  // 64 nested constructions plus the first one
  // Reaching the bound is silent: no box appears and the outermost shot does not count as failed.
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(ShotScriptTest, ClearsWithFinalizersThatFireEndAndLeaveTheListEmpty) {
  const std::string text = R"(script_shot S { @Initialize { } @MainLoop { }
      @Finalize { CreateShot01(0, 0, 1, 0, RED01, 0); CreateShotFromScript(S, 0, 0, 0, 0, 0, 0); } })";
  // Each removal fires a bullet and another S, whose own removal would do the same, so a clear
  // that kept accepting new shots would never end.
  for (int i = 0; i < 10; ++i) Make(text);
  shots_->DeleteAllShots();
  EXPECT_EQ(shots_->GetShotCount(), 0);
  // Fills the list again, so that the manager has finalizers to run while it is being destroyed.
  for (int i = 0; i < 10; ++i) Make(text);
  // The manager's own destruction: its late adds are refused, nothing leaks.
  services_->tasks.DeleteAllTasks();
  // The manager no longer answers as the current one. From here on shots_ points to a destroyed
  // object and must not be used.
  EXPECT_EQ(GetShotManager(), nullptr);
}

}  // namespace
}  // namespace shottest
