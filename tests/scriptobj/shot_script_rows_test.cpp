// The shot table's rows as a shot script calls them: the owners of what it creates, the messages
// its rows raise, programs, movement, and the bounds on creating shot scripts (the nesting limit, a
// clearing shot manager) and on what a "Finalize" may still register.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "stg/shot/obj_laser.h"
#include "stg/shot/obj_shot.h"
#include "stg/shot/script_construction_depth.h"
#include "stg/shot/sinuatable_laser.h"
#include "stg/shot/timed_bullets.h"
#include "tests/scriptobj/shot_script_world.h"
#include "tests/support/play_boxes.h"

namespace scriptobjtest {
namespace {

// Drives script blocks through a live shot manager and checks what their calls leave behind. Each
// test has an enemy fire a block, or builds the shot by hand; the block's top level and
// "Initialize" run inside that creation, before the manager has given the shot its id. "MainLoop"
// runs only with shots_->Work(), one call a frame, and "Finalize" when the shot is removed.
// Results are read from the log through Starting(), from the boxes and from the manager's own
// shots. Tests that loop over cases share these objects, so they clear shots, cache and enemies
// before each case.
class ShotScriptRows : public ShotScriptWorld {};

TEST_F(ShotScriptRows, WhatAShotScriptCreatesIsOwnedAsItsRowSays) {
  CSTGEnemyScriptVosk* enemy = Fire(
      "CreateShotFromScript(\"S\", 10, 10, 0, 0, 0, 0);",
      "script_shot S {\n@Initialize {\n"
      "  CreateShot01(0, 0, 1, 0, RED01, 0); CreateShot02(0, 0, 1, 0, 0, 1, RED01, 0);\n"
      "  CreateShot11(0, 0, 1, 1, RED01, 0); CreateLaser01(100, 100, 1, 0, 50, 8, RED01, 0);\n"
      "  Log(\"shot \" ~ ToString(Obj_Create(OBJ_SHOT))); Obj_Create(OBJ_LASER); Obj_Create(OBJ_SINUATE_LASER);\n"
      "  Log(\"none \" ~ ToString(Obj_Create(7))); Log(\"effect \" ~ ToString(Obj_Create(OBJ_EFFECT)));\n"
      "  Log(\"child \" ~ ToString(CreateShotFromScript(\"T\", 0, 0, 0, 0, 0, 0)));\n}\n"
      "let done = false;\n@MainLoop { if (!done) { CreateShot12(0, 0, 1, 1, 0, 0, 1, 1, RED01, 0); done = true; } }\n}\n"
      "script_shot T { }\n");
  ASSERT_NE(enemy, nullptr);
  std::vector<CSTGShotScriptVosk*> scripts = ScriptShots();
  ASSERT_EQ(scripts.size(), 2u);
  CSTGShotScriptVosk* s = scripts[1];  // added after the child its "Initialize" made
  // One frame has to run before the owners are gathered, because CreateShot12 sits in "MainLoop";
  // the done flag keeps it to a single bullet.
  shots_->Work();
  // Grouped by exact class; within a class the ids stand in the order the manager walks its shots,
  // so a vector of two also checks which was added first.
  std::map<std::string, std::vector<int32_t>> owners;
  shots_->ForEachShot([&](const CSTGShotBase& shot) { owners[typeid(shot).name()].push_back(shot.owner); });
  const int32_t e = enemy->GetId();
  EXPECT_EQ(owners[typeid(CSTGShot301).name()], std::vector<int32_t>{e});
  EXPECT_EQ(owners[typeid(CSTGShot311).name()], std::vector<int32_t>{e});
  EXPECT_EQ(owners[typeid(CSTGLaser211).name()], std::vector<int32_t>{e});
  EXPECT_EQ(owners[typeid(CSTGObjShot).name()], std::vector<int32_t>{e});
  EXPECT_EQ(owners[typeid(CSTGObjLaser).name()], std::vector<int32_t>{e});
  EXPECT_EQ(owners[typeid(CSTGObjSinuatableLaser).name()], std::vector<int32_t>{CSTGShotBase::kNoOwner});
  // CreateShot11 and the child shot script while S was still being constructed (no id yet); CreateShot12
  // from its "MainLoop".
  EXPECT_EQ(owners[typeid(CSTGShot321).name()], (std::vector<int32_t>{-1, s->id}));
  EXPECT_EQ(owners[typeid(CSTGShotScriptVosk).name()], (std::vector<int32_t>{-1, e}));
  // Obj_Create with a type it does not make gives -1 and the block goes on: the effect and child
  // lines after it are still logged.
  EXPECT_EQ(Starting("none "), std::vector<std::string>{"none -1.000000"});
  ASSERT_EQ(s->CreatedEffects().size(), 1u);
  EXPECT_EQ(Starting("effect "), std::vector<std::string>{"effect " + std::to_string(s->CreatedEffects()[0]) + ".000000"});
  EXPECT_EQ(Starting("child "), std::vector<std::string>{"child " + std::to_string(scripts[0]->id) + ".000000"});
  EXPECT_EQ(Starting("shot ").size(), 1u);
  // Its effect object goes with it.
  const size_t effects = effects_->GetEffectCount();
  // This removes S itself, so s must not be read after it.
  shots_->RemoveShot(s);
  EXPECT_EQ(effects_->GetEffectCount(), effects - 1);
}

TEST_F(ShotScriptRows, FailingRowsRaiseTheirMessagesAndRemoveTheShot) {
  struct Case {
    const char* call;
    const char* message;
  };
  // The program rows check the kind behind an id: a laser is refused by SetShotDataA and a shot by
  // both SetLaserData rows. "E" exists in the file but is an enemy block, which gives another
  // message than the undefined "Nope".
  const Case cases[] = {
      {"AddShot(0, 5, 5, 0);", "AddShot与已存在子弹使用了同一个ID"},
      {"CreateShotFromScript(\"Nope\", 0, 0, 0, 0, 0, 0);", "未定义的子弹脚本(Nope)。"},
      {"CreateShotFromScript(\"E\", 0, 0, 0, 0, 0, 0);", "不是子弹脚本(E)。"},
      {"CreateLaserA(1, 0, 0, 10, 5, RED01, 0); SetShotDataA(1, 0, 1, 0, 0, 0, 1, RED01);", "无法作为SetShotDataA的对象"},
      {"CreateShotA(1, 0, 0, 0); SetLaserDataA(1, 0, 0, 0, 0, 0, 0);", "无法作为SetLaserDataA的对象"},
      {"CreateShotA(1, 0, 0, 0); SetLaserDataC(1, 0, 0, 0, 0, 0, 0);", "无法作为SetLaserDataC的对象"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    shots_->DeleteAllShots();
    // The cases all name their block S but give it different text, so a compiled S left in the
    // cache could stand in for the next one.
    scene_->ClearAllByteCodeCache();
    manager_->DeleteAllEnemy();
    boxes_.clear();
    testsupport::StartPlayBoxesAfresh();  // each case a play of its own
    log_.clear();
    ASSERT_NE(Fire("CreateShotFromScript(\"S\", 0, 0, 0, 0, 0, 0);",
                   std::string("script_shot S { @Initialize { ") + c.call + " Log(\"went on\"); } }\n"
                   "script_enemy E { @MainLoop {} }\n"),
              nullptr);
    ASSERT_EQ(boxes_.size(), 1u);
    // rfind with position 0 matches only at the start, so whatever follows the message in the box
    // text is left open.
    EXPECT_EQ(boxes_[0].second.rfind(c.message, 0), 0u) << boxes_[0].second;
    // The error ends "Initialize" at the failing call, so the Log behind it does not run. The shot
    // itself stays in the manager until its first work.
    EXPECT_TRUE(Starting("went on").empty());
    shots_->Work();
    EXPECT_TRUE(ScriptShots().empty());
    EXPECT_TRUE(Starting("returnToMenu").empty());
  }
}

// Program 1 is created twice, and the position 10, 20 shows that the first creation holds. Neither
// AddShot naming program 2, which was not created, nor FireShot of the unknown program 9 raises a
// box.
TEST_F(ShotScriptRows, ProgramsKeepTheirFirstCreationAndAFiredOneGoesToTheManager) {
  ASSERT_NE(Fire("CreateShotFromScript(\"S\", 0, 0, 0, 0, 0, 0);",
                 "script_shot S { @Initialize { CreateShotA(1, 10, 20, 0); CreateShotA(1, 50, 60, 0);\n"
                 "  AddShot(0, 1, 2, 0); Log(\"fired \" ~ ToString(FireShot(1) > 0)); FireShot(9); } }\n"),
            nullptr);
  EXPECT_EQ(Starting("fired "), std::vector<std::string>{"fired true"});
  std::vector<const CSTGShotBase*> programs;
  shots_->ForEachShot([&](const CSTGShotBase& s) {
    // The exact type leaves out S, which is in the same manager.
    if (typeid(s) == typeid(CSTGShot401)) programs.push_back(&s);
  });
  ASSERT_EQ(programs.size(), 1u);
  EXPECT_FLOAT_EQ(programs[0]->x, 10.0f);
  EXPECT_FLOAT_EQ(programs[0]->y, 20.0f);
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(ShotScriptRows, SetXStopsARunningMovementAndTheArgumentIsTheCreatorsValue) {
  // The creator logs a[0] after the shot's top level has already written 5 to its own array, so a
  // shared array would log 5 here instead of 1.
  ASSERT_NE(Fire("let a = [1, 2]; CreateShotFromScript(\"S\", 0, 0, 3, 0, 0, a); Log(\"creator \" ~ ToString(a[0]));",
                 "script_shot S { let a = GetArgument(); a[0] = 5; Log(\"shot \" ~ ToString(a[0]));\n"
                 "  SetMovePosition02(300, 0, 10); let n = 0;\n"
                 "  @MainLoop { n++; if (n == 3) { SetX(50); } } }\n"),
            nullptr);
  EXPECT_EQ(Starting("shot "), std::vector<std::string>{"shot 5.000000"});
  EXPECT_EQ(Starting("creator "), std::vector<std::string>{"creator 1.000000"});
  CSTGShotScriptVosk* shot = OnlyShot();
  ASSERT_NE(shot, nullptr);
  shots_->Work();
  // 300 px in 10 frames is 30 a frame, whatever the creation speed of 3.
  EXPECT_FLOAT_EQ(shot->x, 30.0f);
  shots_->Work();
  shots_->Work();  // SetX(50), the movement stops
  for (int i = 0; i < 5; ++i) shots_->Work();
  EXPECT_FLOAT_EQ(shot->x, 50.0f);
  // The speed is 0 and not back at 3, which is why x holds at 50 through the five further frames.
  EXPECT_FLOAT_EQ(shot->speed, 0.0f);
}

// Each S makes the next while still being constructed, once from the top level and once from
// "Initialize". The call past the limit makes nothing and raises no box, so the count is exactly
// kMaxNested, the first shot included.
TEST_F(ShotScriptRows, ShotScriptsThatMakeThemselvesStopAtTheNestingLimit) {
  for (const char* block : {"script_shot S { CreateShotFromScript(\"S\", 0, 0, 0, 0, 0, 0); }\n",
                            "script_shot S { @Initialize { CreateShotFromScript(\"S\", 0, 0, 0, 0, 0, 0); } }\n"}) {
    SCOPED_TRACE(block);
    shots_->DeleteAllShots();
    scene_->ClearAllByteCodeCache();
    manager_->DeleteAllEnemy();
    ASSERT_NE(Fire("CreateShotFromScript(\"S\", 0, 0, 0, 0, 0, 0);", block), nullptr);
    EXPECT_EQ(ScriptShots().size(), static_cast<size_t>(stg::ScriptConstructionScope::kMaxNested));
    // The depth must be back at 0 once the chain unwinds, or later creations would start nearer
    // the limit.
    EXPECT_EQ(stg::ScriptConstructionScope::Depth(), 0);
    EXPECT_TRUE(boxes_.empty());
    // A frame adds none: the top level and "Initialize" do not run again.
    shots_->Work();
    EXPECT_EQ(ScriptShots().size(), static_cast<size_t>(stg::ScriptConstructionScope::kMaxNested));
  }
}

TEST_F(ShotScriptRows, AFinalizeDuringAClearMakesNoShotScriptAndRegistersNothing) {
  // If the clear let this "Finalize" make another S, that one's "Finalize" would make the next,
  // without end. Log comes last, so its single line also shows that no row before it stopped the
  // block.
  ASSERT_NE(Fire("CreateShotFromScript(\"S\", 0, 0, 0, 0, 0, 0);",
                 "script_shot S { @Finalize { CreateShotFromScript(\"S\", 0, 0, 0, 0, 0, 0);\n"
                 "  ascent(i in 0..10) { CreateShot01(0, 0, 1, i * 36, RED01, 0); }\n"
                 "  SetCollisionB(0, 0, 10); SetCollisionBDefault(); CreateShotA(1, 0, 0, 0); Log(\"final\"); } }\n"),
            nullptr);
  ASSERT_EQ(ScriptShots().size(), 1u);
  // A retry's or the scene's clear: "Finalize" runs, its bullets go with the same clear.
  shots_->DeleteAllShots();
  EXPECT_EQ(Starting("final").size(), 1u);
  EXPECT_EQ(shots_->GetShotCount(), 0);
  EXPECT_EQ(hit_->GetShotShapeCount(), 0u);
  // Removed in play, its successor is made and its collision is not registered.
  ASSERT_NE(Fire("CreateShotFromScript(\"S\", 0, 0, 0, 0, 0, 0);",
                 "script_shot S { @MainLoop { End(); } @Finalize { SetCollisionB(0, 0, 10); Log(\"final\"); } }\n",
                 "f.txt"),
            nullptr);
  // The first work runs End, the second removes the shot and runs "Finalize".
  shots_->Work();
  shots_->Work();
  EXPECT_TRUE(ScriptShots().empty());
  EXPECT_EQ(hit_->GetShotShapeCount(), 0u);
  // The log was not cleared in between: one line from the clear above, one from this removal.
  EXPECT_EQ(Starting("final").size(), 2u);
}

TEST_F(ShotScriptRows, ObjDeleteEndsAnotherShotScriptUnseenAtItsNextUpdate) {
  ASSERT_NE(Fire("CreateShotFromScript(\"Target\", 0, 0, 1, 0, 0, 0); CreateShotFromScript(\"Killer\", 0, 0, 0, 0, 0, 0);",
                 "script_shot Target { SetDefault(RED01); @Finalize { Log(\"target final\"); } }\n"
                 "script_shot Killer { @MainLoop { Obj_Delete(257); Obj_Delete(0); Obj_Delete(-1); } }\n"),
            nullptr);
  std::vector<CSTGShotScriptVosk*> shots = ScriptShots();
  ASSERT_EQ(shots.size(), 2u);
  // Killer's block has 257 written into it, so the test means something only if Target got that
  // id.
  ASSERT_EQ(shots[0]->id, 257);
  // Target was added first and so works first; it is only marked here, with alpha 0, and is still
  // in the manager.
  shots_->Work();  // the target works, then the killer deletes it
  EXPECT_EQ(shots[0]->dying, 1);
  EXPECT_EQ(shots[0]->fadeAlpha, 0);
  EXPECT_EQ(manager_->GetEnemyNum(), 1);  // an enemy id changes nothing
  // Target is gone after this, so shots[0] must not be read any more.
  shots_->Work();
  ASSERT_EQ(ScriptShots().size(), 1u);
  EXPECT_EQ(Starting("target final").size(), 1u);
}

TEST_F(ShotScriptRows, TheQueriesReadTheShot) {
  // Straight below the shot the angle is pi / 2, and 1.570796 x 180 / 3.14 gives the 90.045647
  // expected below.
  AddPlayer(100, 200);
  ASSERT_NE(Fire("CreateShotFromScript(\"Q\", 100, 100, 0, 30, 3, 0);",
                 "script_shot Q { @MainLoop { Log(\"q \" ~ ToString(GetSpeed()) ~ \" \" ~ ToString(GetAngle()) ~ \" \" ~\n"
                 "  ToString(GetAngleToPlayer()) ~ \" \" ~ ToString(OnDelay()) ~ \" \" ~ ToString(GetDelayTime()) ~ \" \" ~\n"
                 "  GetCurrentScriptDirectory()); } }\n"),
            nullptr);
  // The delay of 3 is counted down before "MainLoop" runs, so the three frames read 2, 1 and 0,
  // and OnDelay turns false at 0.
  shots_->Work();
  shots_->Work();
  shots_->Work();
  // The angle to the player straight below takes pi as 3.14; the file lies in the program directory.
  EXPECT_EQ(Starting("q "), (std::vector<std::string>{"q 0.000000 30.000000 90.045647 true 2.000000 ",
                                                      "q 0.000000 30.000000 90.045647 true 1.000000 ",
                                                      "q 0.000000 30.000000 90.045647 false 0.000000 "}));
}

// With no cache entry for its file, CreateShotFromScript finds no blocks to search and passes
// silently, unlike the unknown name in a cached file, which raises a message.
TEST_F(ShotScriptRows, AShotWhoseFileHasNoCacheEntryMakesNothingAndRaisesNothing) {
  CSTGShotScriptRecord values;
  values.scriptPath = Path("gone.txt");
  values.cachePath = Path("gone.txt");
  values.blockText = std::make_shared<const std::string>(
      "CreateShotFromScript(\"X\", 0, 0, 0, 0, 0, 0); Log(\"went on\");");
  values.engine = CSTGTaskShot::CompileShotScript(*values.blockText, scene_->GetTypeRegistry());
  // A compile error would also leave no child shot, so it is ruled out first.
  ASSERT_FALSE(values.engine->get_error()) << values.engine->get_error_message();
  auto* shot = new CSTGShotScriptVosk(values);
  // The manager owns the shot from here on and deletes it.
  shots_->AddShot(shot, CSTGShotBase::kSideEnemy, CSTGShotBase::kNoOwner);
  EXPECT_EQ(Starting("went on").size(), 1u);
  EXPECT_FALSE(shot->HasError());
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(ScriptShots().size(), 1u);
}

}  // namespace
}  // namespace scriptobjtest
