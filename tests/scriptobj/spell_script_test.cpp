// Spell-card scripts: their life from the top level to "Finalize", the backgrounds they dim, the
// errors that remove them, their damage circles through the hit pass, the objects they make and
// delete, the cut-in they show and end, and the rows that need a player.
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "stg/effect/cut_in_flash.h"
#include "stg/effect/obj_effect.h"
#include "stg/effect/player_cut_in.h"
#include "stg/shot/obj_laser.h"
#include "stg/shot/obj_shot.h"
#include "stg/shot/sinuatable_laser.h"
#include "tests/scriptobj/spell_world.h"
#include "tests/support/play_boxes.h"

namespace scriptobjtest {
namespace {

using SpellScript = SpellWorld;

constexpr const char* kEvents =
    "Log(\"top\");\n"
    "@Initialize { Log(\"init\"); }\n"
    "@MainLoop { Log(\"main\"); }\n"
    "@Finalize { Log(\"fin\"); }\n";

// Frames of each spell, the events of its script in order and the frame it left the effect list.
TEST_F(SpellScript, LivesFromItsTopLevelThroughItsFramesToFinalize) {
  struct Case {
    const char* name;
    std::string block;
    int frames;
    std::vector<std::string> lines;
    int goneAfter;  // frames worked until it is no longer listed (0: still there)
  };
  const Case cases[] = {
      {"runs on", kEvents, 3, {"top", "init", "main", "main", "main"}, 0},
      {"End in MainLoop", "@Initialize { Log(\"init\"); } @MainLoop { Log(\"main\"); End(); } @Finalize { Log(\"fin\"); }",
       3, {"init", "main", "fin"}, 2},
      // MainLoop still runs in the Work whose Initialize ended it.
      {"End in Initialize", "@Initialize { End(); Log(\"init\"); } @MainLoop { Log(\"main\"); } @Finalize { Log(\"fin\"); }",
       3, {"init", "main", "fin"}, 2},
      // A failed Initialize: no MainLoop, no Finalize, a box, gone at the next Work.
      {"Initialize fails", "@Initialize { Log(\"init\"); RaiseError(\"x\", 1); let a = [1]; a[5] = 0; }\n"
                           "@MainLoop { Log(\"main\"); } @Finalize { Log(\"fin\"); }",
       3, {"init", "box"}, 2},
      {"MainLoop fails", "@MainLoop { Log(\"main\"); let a = [1]; a[5] = 0; } @Finalize { Log(\"fin\"); }", 3,
       {"main", "box"}, 2},
      {"top level fails", "let a = [1]; a[5] = 0; @MainLoop { Log(\"main\"); } @Finalize { Log(\"fin\"); }", 3,
       {"box"}, 1},
      {"compile error", "@MainLoop { Log(\"main\") Log(1); }", 3, {"box"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log_.clear();
    testsupport::StartPlayBoxesAfresh();  // each case a play of its own
    StartSpell(c.block);
    int gone = 0;
    for (int f = 1; f <= c.frames; ++f) {
      Frame();
      if (gone == 0 && !BombRuns()) gone = f;
    }
    EXPECT_EQ(gone, c.goneAfter);
    effects_->DeleteAll();
    EXPECT_EQ(ScriptLines(), c.goneAfter == 0 ? [&] {
      std::vector<std::string> all = c.lines;
      all.push_back("fin");
      return all;
    }() : c.lines);
  }
}

TEST_F(SpellScript, DimsBothBackgroundsWhileItLives) {
  StartSpell(kEvents);
  EXPECT_EQ(background_->darks, std::vector<int32_t>{1});
  EXPECT_EQ(spellBackground_->darks, std::vector<int32_t>{1});
  Frame();
  effects_->DeleteAll();
  EXPECT_EQ(background_->darks, (std::vector<int32_t>{1, 0}));
  EXPECT_EQ(spellBackground_->darks, (std::vector<int32_t>{1, 0}));
  // One whose top level failed dims nothing, and brightens what exists at its end.
  StartSpell("let a = [1]; a[5] = 0;");
  EXPECT_EQ(background_->darks, (std::vector<int32_t>{1, 0}));
  Frame();
  EXPECT_EQ(background_->darks, (std::vector<int32_t>{1, 0, 0}));
}

// A second spell started while one runs: its End removes only itself (the first goes on).
TEST_F(SpellScript, EndRemovesThisVerySpellNotTheFirstOneUnderTheId) {
  StartSpell("@MainLoop { Log(\"first\"); } @Finalize { Log(\"first fin\"); }");
  StartSpell("@MainLoop { Log(\"second\"); End(); } @Finalize { Log(\"second fin\"); }");
  Frame();
  Frame();
  Frame();
  EXPECT_EQ(ScriptLines(), (std::vector<std::string>{"first", "second", "first", "second fin", "first"}));
  int spells = 0;
  effects_->ForEachEffect([&](const CSTGEffectBase& e) { spells += typeid(e) == typeid(CSTGSpellScriptVosk); });
  EXPECT_EQ(spells, 1);
}

// Damage circles registered every frame hurt an enemy inside and, with the fifth argument true, wear
// down the enemy bullets they touch; with false the bullets are left alone.
TEST_F(SpellScript, ItsDamageCircleHurtsEnemiesAndWearsDownBulletsOnlyWhenAsked) {
  for (bool bullets : {true, false}) {
    SCOPED_TRACE(bullets);
    enemytest::ProbeEnemy* enemy = Enemy("e", 200.0f, 100.0f);
    hittest::ProbeBullet* bullet = Bullet(1, 5, 210.0f, 100.0f);
    StartSpell(std::string("@MainLoop { SetIntersectionCircle(200, 100, 30, 2.5, ") + (bullets ? "true" : "false") +
               "); }");
    for (int f = 0; f < 3; ++f) {
      Body(enemy, 8, enemy->GetId());
      Frame();
    }
    EXPECT_NEAR(enemy->life, 100.0 - 3 * 2.5, 1e-9);
    EXPECT_EQ(bullet->damages.size(), bullets ? 3u : 0u);
    effects_->DeleteAll();
    manager_->DeleteAllEnemy();
    shots_->DeleteAllShots();
  }
}

// Obj_Create by kind: shot objects on the spell side with owner 0x10000 in the shot manager, which
// outlive the spell; effect and spell objects under running ids, deleted with it; other kinds -1.
TEST_F(SpellScript, ObjCreateMakesSpellSideObjectsAndTheSpellTakesItsEffectsWithIt) {
  StartSpell(
      "@Initialize {\n"
      "  Log(ToString(Obj_Create(2))); Log(ToString(Obj_Create(3))); Log(ToString(Obj_Create(4)));\n"
      "  Log(ToString(Obj_Create(5))); Log(ToString(Obj_Create(6))); Log(ToString(Obj_Create(7)));\n"
      "  Log(ToString(Obj_Create(1)));\n"
      "} @MainLoop { End(); }");
  Frame();
  const std::vector<std::string> ids = ScriptLines();
  ASSERT_EQ(ids.size(), 7u);
  EXPECT_EQ(ids[5], "-1.000000");
  EXPECT_EQ(ids[6], "-1.000000");
  const std::type_info* shotTypes[] = {&typeid(CSTGObjShot), &typeid(CSTGObjLaser), &typeid(CSTGObjSinuatableLaser)};
  for (int i = 0; i < 3; ++i) {
    const CSTGShotBase* shot = shots_->GetById(std::stoi(ids[i]));
    ASSERT_NE(shot, nullptr) << i;
    EXPECT_EQ(typeid(*shot), *shotTypes[i]);
    EXPECT_EQ(shot->side, 2);
    EXPECT_EQ(shot->owner, 0x10000);
  }
  const CSTGEffectBase* effect = effects_->GetById(std::stoi(ids[3]));
  const CSTGEffectBase* spellObject = effects_->GetById(std::stoi(ids[4]));
  ASSERT_NE(effect, nullptr);
  ASSERT_NE(spellObject, nullptr);
  EXPECT_EQ(typeid(*effect), typeid(CSTGObjEffect));
  EXPECT_EQ(typeid(*spellObject), typeid(CSTGObjSpell));
  Frame();  // End took effect: the spell is gone, and its effect objects with it
  EXPECT_FALSE(BombRuns());
  EXPECT_EQ(effects_->GetById(std::stoi(ids[3])), nullptr);
  EXPECT_EQ(effects_->GetById(std::stoi(ids[4])), nullptr);
  for (int i = 0; i < 3; ++i) EXPECT_NE(shots_->GetById(std::stoi(ids[i])), nullptr) << i;
}

// Obj_Delete: a shot starts dying unseen (gone at its next update), an effect object leaves the
// spell's list and the effect manager, an unknown id changes nothing.
TEST_F(SpellScript, ObjDeleteRemovesShotsAndItsEffectObjects) {
  StartSpell(
      "let s; let e;\n"
      "@Initialize { s = Obj_Create(2); e = Obj_Create(5); Obj_Delete(s); Obj_Delete(e); Obj_Delete(12345);\n"
      "  Log(ToString(s)); Log(ToString(e)); }\n"
      "@MainLoop {}");
  Frame();
  const std::vector<std::string> ids = ScriptLines();
  ASSERT_EQ(ids.size(), 2u);
  const CSTGShotBase* shot = shots_->GetById(std::stoi(ids[0]));
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->dying, 1);
  EXPECT_EQ(shot->fadeAlpha, 0);
  EXPECT_EQ(shot->fadeTimer, 60);
  EXPECT_EQ(effects_->GetById(std::stoi(ids[1])), nullptr);
}

// The player's cut-in and its flash at the player; End deletes the cut-in at once, which releases
// the tasks it holds.
TEST_F(SpellScript, CutInShowsThePlayersCutInAndEndRemovesItAtOnce) {
  player_->x = 150.0f;
  player_->y = 300.0f;
  StartSpell("let f = 0; @MainLoop { if (f == 0) { CutIn(0, \"Sign\", \"img\\\\none.png\"); } if (f == 5) { End(); } f++; }");
  Frame();
  auto* cutIn = dynamic_cast<CSTGPlayerCutIn01*>(effects_->FindById(CSTGTaskEffect::kPlayerCutInId));
  ASSERT_NE(cutIn, nullptr);
  EXPECT_EQ(cutIn->GetTitle(), "Sign");
  int flashes = 0;
  effects_->ForEachEffect([&](const CSTGEffectBase& e) {
    if (typeid(e) == typeid(CSTGCutInEffect)) {
      ++flashes;
      EXPECT_FLOAT_EQ(e.x, 150.0f);
      EXPECT_FLOAT_EQ(e.y, 300.0f);
    }
  });
  EXPECT_EQ(flashes, 1);
  EXPECT_EQ(player_->GetWorkCounter(), 0);  // held by the cut-in
  for (int f = 0; f < 5; ++f) Frame();
  EXPECT_EQ(effects_->FindById(CSTGTaskEffect::kPlayerCutInId), nullptr);
  EXPECT_EQ(player_->GetWorkCounter(), 1);  // released before its 48 frames
}

// SetSpeed, SetPlayerX and SetPlayerY move the player; without a player they do nothing, and the
// cut-in then comes without its flash.
TEST_F(SpellScript, PlayerRowsActOnThePlayerAndDoNothingWithoutOne) {
  StartSpell("@MainLoop { SetSpeed(7, 2.5); SetPlayerX(100); SetPlayerY(200.5); }");
  Frame();
  EXPECT_FLOAT_EQ(player_->fastSpeed, 7.0f);
  EXPECT_FLOAT_EQ(player_->slowSpeed, 2.5f);
  EXPECT_FLOAT_EQ(player_->x, 100.0f);
  EXPECT_FLOAT_EQ(player_->y, 200.5f);
  effects_->DeleteAll();
  RemovePlayer();
  StartSpell("@MainLoop { SetSpeed(7, 2.5); SetPlayerX(100); SetPlayerY(200.5); CutIn(0, \"t\", \"\"); Log(\"ran\"); }");
  log_.clear();
  Frame();
  EXPECT_EQ(ScriptLines(), std::vector<std::string>{"ran"});
  EXPECT_TRUE(boxes_.empty());
  int flashes = 0;
  effects_->ForEachEffect([&](const CSTGEffectBase& e) { flashes += typeid(e) == typeid(CSTGCutInEffect); });
  EXPECT_EQ(flashes, 0);
  EXPECT_NE(effects_->FindById(CSTGTaskEffect::kPlayerCutInId), nullptr);
}

// GetArgument hands out the argument UseSpellCard was given, or nothing.
TEST_F(SpellScript, GetArgumentIsTheValueItWasGiven) {
  const script::script_value argument(scene_->GetTypeRegistry()->real_type(), 42.5);
  effects_->AddEffect(std::make_unique<CSTGSpellScriptVosk>(
                          Record("@MainLoop { Log(ToString(GetArgument())); End(); }", argument)),
                      CSTGTaskEffect::kBombId);
  Frame();
  EXPECT_EQ(ScriptLines(), std::vector<std::string>{"42.500000"});
}

// A clear of the effects (a retry, the scene's end) runs "Finalize" and takes the spell's effect
// objects with it.
TEST_F(SpellScript, AClearRunsFinalizeAndDeletesItsEffects) {
  StartSpell("let e; @Initialize { e = Obj_Create(5); } @MainLoop {} @Finalize { Log(\"fin\"); }");
  Frame();
  EXPECT_EQ(effects_->GetEffectCount(), 2u);
  effects_->DeleteAll();
  EXPECT_EQ(effects_->GetEffectCount(), 0u);
  EXPECT_EQ(ScriptLines(), std::vector<std::string>{"fin"});
}

}  // namespace
}  // namespace scriptobjtest
