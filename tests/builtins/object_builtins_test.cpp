// The Obj_, ObjShot_, ObjLaser_ and ObjSinuateLaser_ rows on every class of object, through the real
// machine: what each answers (with its type) and which field it reaches, and what it does with an id
// that names nothing or an object of another class.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "stg/shot/builtin_shot_graphics.h"
#include "tests/builtins/object_world.h"

namespace builtintest {
namespace {

using script::script_kind;

// Runs short script statements against a named object and checks two things: the text of what the
// script put out, and the object's own fields read from C++. One large table holds most cases; its
// loop rebuilds the objects, runs the statements, then reads the field, so each row stands alone.
// Pairing the two checks matters because a row can answer normally and still leave an object of
// the wrong class untouched. The three smaller tests cover what a row cannot hold: state set by
// hand beforehand, pointer identity, and results compared within a tolerance.
class ObjectRowsTest : public ObjectWorld {
 public:
  // Joins dying, fadeAlpha and fadeTimer in that order, so "1 120 30" means dying, alpha 120,
  // timer 30. The pointer is used unchecked: the name has to be that of a shot or laser, not an
  // effect or enemy.
  std::string Shot(const std::string& name) {
    const CSTGShotBase* s = Get<CSTGShotBase>(name);
    return Number(s->dying) + " " + Number(s->fadeAlpha) + " " + Number(s->fadeTimer);
  }
  std::string XY(const std::string& name) { return Number(Get(name)->x) + " " + Number(Get(name)->y); }
};

// One row of the table. The results text lists the Out values in order, separated by spaces, with
// "empty" for the empty value; a row without Out expects "".
struct RowCase {
  const char* statements;  // "%" is the object's id
  const char* object;
  const char* results;
  // Called for every row after its script has run, so it can't be left unset: calling an empty
  // std::function throws. Rows with no field to check pass the none lambda and an empty observed
  // text.
  std::function<std::string(ObjectRowsTest&)> observe;
  const char* observed;
  // The kind of script the statements run as. Rows for the player, spell and stage scripts
  // override it; the others rely on this default, so a new row for another table has to name its
  // kind.
  script_kind kind = script_kind::enemy;
};

TEST_F(ObjectRowsTest, EveryRowOnItsClassAndOnAnother) {
  using T = ObjectRowsTest;
  // The inner lambda copies the name pointer, not the text, which is enough because the names
  // passed are string literals. The object is looked up only when the lambda runs, so it is the
  // one made for the current row.
  const auto alpha = [](const char* name) { return [name](T& t) { return T::Number(t.Get(name)->alpha); }; };
  const auto life = [](const char* name) { return [name](T& t) { return T::Number(t.Get<CSTGShotBase>(name)->life); }; };
  const auto none = [](T&) { return std::string(); };
  // Many rows come in pairs: one on a class the builtin accepts, one on a class it ignores, where
  // the field keeps its starting value. On the boss, Obj_SetSpeed with 2.5 makes Obj_GetSpeed
  // answer 2.5 while the C++ speed stays 3, so the value set by script is separate from the
  // enemy's own. The laser end 164 50 is the start 100, 50 plus length 64 at angle 0. Fractions
  // given for whole-number fields are cut, as 7.9 to 7 for the delay.
  const RowCase cases[] = {
      // Position and movement reach any object by id; the enemy's own movement is left alone.
      {"Out(Obj_SetX(%, 12.5));", "boss", "empty", [](T& t) { return t.XY("boss"); }, "12.5 40"},
      {"Out(Obj_SetY(%, 7));", "effect", "empty", [](T& t) { return t.XY("effect"); }, "0 7"},
      {"Out(Obj_SetX(%, 7));", "beyond", "empty", none, ""},
      {"Out(Obj_SetPosition(%, 3, 4));", "shotEnemy", "true", [](T& t) { return t.XY("shotEnemy"); }, "3 4"},
      {"Out(Obj_SetPosition(%, 3, 4));", "explosion", "true", [](T& t) { return t.XY("explosion"); }, "3 4"},
      {"Out(Obj_SetPosition(%, 3, 4));", "nothing", "empty", none, ""},
      {"Out(Obj_SetPosition(%, 3, 4));", "all", "empty", none, ""},
      {"Out(Obj_SetSpeed(%, 2.5)); Out(Obj_GetSpeed(%));", "boss", "empty 2.5",
       [](T& t) { return T::Number(t.Get("boss")->speed); }, "3"},
      {"Out(Obj_GetSpeed(%)); Out(Obj_GetAngle(%)); Out(Obj_GetX(%));", "boss", "0 0 30", none, ""},
      {"Obj_SetSpeed(%, 1.5); Obj_SetAngle(%, 45); Out(Obj_GetSpeed(%)); Out(Obj_GetAngle(%));", "effect",
       "1.5 45", [](T& t) { return T::Number(t.Get("effect")->speed) + " " + T::Number(t.Get("effect")->angle); },
       "1.5 45"},
      {"Out(Obj_GetX(%)); Out(Obj_GetY(%)); Out(Obj_GetSpeed(%)); Out(Obj_GetAngle(%));", "shot301", "60 70 2 90",
       none, ""},
      {"Out(Obj_GetX(%)); Out(Obj_GetSpeed(%));", "nothing", "0 0", none, ""},
      {"Out(Obj_GetY(%));", "beyond", "0", none, ""},
      {"Out(Obj_SetAutoDelete(%, false));", "shotEnemy", "empty",
       [](T& t) { return T::Number(t.Get("shotEnemy")->autoDelete); }, "0"},
      {"Obj_SetAutoDelete(%, false);", "effect", "", [](T& t) { return T::Number(t.Get("effect")->autoDelete); }, "0"},
      // Alpha is held within 0..255 for any object; NaN lands on 0.
      {"Out(Obj_SetAlpha(%, 300));", "shotEnemy", "empty", alpha("shotEnemy"), "255"},
      {"Obj_SetAlpha(%, -4);", "effect", "", alpha("effect"), "0"},
      {"Obj_SetAlpha(%, log(-1));", "laser", "", alpha("laser"), "0"},
      {"Obj_SetAlpha(%, 100.5);", "enemy", "", alpha("enemy"), "100.5"},
      // The collision flags: any shot-range object, nothing else.
      {"Out(Obj_SetCollisionToPlayer(%, false));", "type01", "empty",
       [](T& t) { return T::Number(t.Get("type01")->hitsPlayer); }, "0"},
      {"Obj_SetCollisionToPlayer(%, false);", "effect", "", [](T& t) { return T::Number(t.Get("effect")->hitsPlayer); },
       "1"},
      {"Obj_SetCollisionToObject(%, false);", "laser211", "",
       [](T& t) { return T::Number(t.Get("laser211")->hitsObjects); }, "0"},
      {"Obj_SetCollisionToObject(%, false);", "boss", "", [](T& t) { return T::Number(t.Get("boss")->hitsObjects); },
       "1"},
      // Intersected: the flag word; the empty value only when the id names nothing.
      {"Out(Obj_IsIntersected(%));", "all", "empty", none, ""},
      {"Out(Obj_IsIntersected(%));", "nothing", "empty", none, ""},
      {"Out(Obj_IsIntersected(%));", "shotEnemy", "false", none, ""},
      {"Out(Obj_IsIntersected(%));", "boss", "false", none, ""},
      // Deleted.
      {"Out(Obj_BeDeleted(%));", "nothing", "true", none, ""},
      {"Out(Obj_BeDeleted(%));", "beyond", "true", none, ""},
      {"Out(Obj_BeDeleted(%));", "fading", "true", none, ""},
      {"Out(Obj_BeDeleted(%));", "vanished", "true", none, ""},
      {"Out(Obj_BeDeleted(%));", "explosion", "true", none, ""},
      {"Out(Obj_BeDeleted(%));", "boss", "false", none, ""},
      {"Out(Obj_BeDeleted(%));", "enemy", "false", none, ""},
      {"Out(Obj_BeDeleted(%));", "shotEnemy", "false", none, ""},
      {"Out(Obj_BeDeleted(%));", "type01", "false", none, ""},
      {"Out(Obj_BeDeleted(%));", "effect", "false", none, ""},
      {"Out(Obj_BeDeleted(%));", "spell", "false", none, ""},
      // ObjShot_: the script shot classes of their kinds (derived classes too), never a plain shot.
      {"Out(ObjShot_FadeDelete(%));", "shotEnemy", "empty", [](T& t) { return t.Shot("shotEnemy"); }, "1 255 0"},
      {"ObjShot_FadeDelete(%);", "fading", "", [](T& t) { return t.Shot("fading"); }, "1 120 30"},
      {"ObjShot_FadeDelete(%);", "laser", "", [](T& t) { return t.Shot("laser"); }, "1 255 0"},
      {"ObjShot_FadeDelete(%);", "type01", "", [](T& t) { return t.Shot("type01"); }, "0 255 0"},
      {"ObjShot_FadeDelete(%);", "effect", "", [](T& t) { return T::Number(t.Get("effect")->deleteRequest); }, "0"},
      {"Out(ObjShot_SetDelay(%, 7.9));", "shot301", "empty",
       [](T& t) { return T::Number(t.Get<CSTGShotBase>("shot301")->delay); }, "7"},
      {"ObjShot_SetDelay(%, 7);", "laser203", "", [](T& t) { return T::Number(t.Get<CSTGShotBase>("laser203")->delay); },
       "7"},
      {"ObjShot_SetDelay(%, 7);", "type01", "", [](T& t) { return T::Number(t.Get<CSTGShotBase>("type01")->delay); },
       "0"},
      {"ObjShot_SetBombResist(%, true);", "shotEnemy", "", life("shotEnemy"), "16777216"},
      {"ObjShot_SetBombResist(%, false);", "curving", "", life("curving"), "5"},
      {"ObjShot_SetBombResist(%, true);", "type01", "", life("type01"), "0"},
      {"ObjShot_SetPenetration(%, 3.7);", "shotPlayer", "", life("shotPlayer"), "3", script_kind::player},
      {"ObjShot_SetDamage(%, 2.25);", "shotSpell", "",
       [](T& t) { return T::Number(t.Get<CSTGShotBase>("shotSpell")->damage); }, "2.25", script_kind::spell},
      {"ObjShot_SetDamage(%, 2.25);", "effect", "", none, "", script_kind::spell},
      {"Out(ObjShot_ToItem(%, false));", "laser211", "empty",
       [](T& t) { return T::Number(t.Get<CSTGShotBase>("laser211")->toItem); }, "0"},
      {"ObjShot_ToItem(%, false);", "type01", "", [](T& t) { return T::Number(t.Get<CSTGShotBase>("type01")->toItem); },
       "1", script_kind::stage},
      // ObjLaser_: straight lasers of any straight class.
      {"Out(ObjLaser_SetLength(%, 80)); Out(ObjLaser_GetLength(%));", "laserHalf", "empty 80", none, ""},
      {"ObjLaser_SetWidth(%, 20); Out(ObjLaser_GetWidth(%));", "laser211", "20", none, ""},
      {"Out(ObjLaser_SetSource(%, false));", "laser", "empty",
       [](T& t) { return T::Number(t.Get<CSTGObjLaser>("laser")->originGlow); }, "0"},
      {"Out(ObjLaser_GetEndX(%)); Out(ObjLaser_GetEndY(%));", "laser", "164 50", none, ""},
      {"ObjLaser_SetLength(%, 64);", "curving", "",
       [](T& t) { return T::Number(t.Get<CSTGObjSinuatableLaser>("curving")->length); }, "20"},
      {"Out(ObjLaser_GetLength(%)); Out(ObjLaser_GetWidth(%)); Out(ObjLaser_GetEndX(%)); Out(ObjLaser_GetEndY(%));",
       "curving", "empty empty empty empty", none, ""},
      {"Out(ObjLaser_GetEndX(%));", "nothing", "empty", none, ""},
      // ObjSinuateLaser_: curving lasers only; true when one was found.
      {"Out(ObjSinuateLaser_SetLength(%, 12.9));", "curving", "true",
       [](T& t) { return T::Number(t.Get<CSTGObjSinuatableLaser>("curving")->length); }, "12"},
      // A length past the most points a trail keeps acts as that most.
      {"Out(ObjSinuateLaser_SetLength(%, 4294967296));", "curving", "true",
       [](T& t) { return T::Number(t.Get<CSTGObjSinuatableLaser>("curving")->length); }, "65536"},
      {"Out(ObjSinuateLaser_SetWidth(%, 9));", "laser203", "true",
       [](T& t) { return T::Number(t.Get<CSTGObjSinuatableLaser>("laser203")->width); }, "9"},
      {"Out(ObjSinuateLaser_SetLength(%, 12));", "laser", "false",
       [](T& t) { return T::Number(t.Get<CSTGObjLaser>("laser")->length); }, "64"},
      {"Out(ObjSinuateLaser_SetWidth(%, 9));", "all", "false", none, ""},
  };
  for (const RowCase& c : cases) {
    SCOPED_TRACE(std::string(c.statements) + " on " + c.object);
    // Rows change the objects they use, so each starts from a new set. Without this the first row
    // would leave the boss at x 12.5 and the later Obj_GetX row, which expects 30, would fail.
    RemakeObjects();
    hit_->ClearRecords();
    // The script has to finish before observe reads the object. Both checks are EXPECT, so a
    // failing row is reported with its trace and the rest of the table still runs.
    EXPECT_EQ(RunOn(c.statements, c.object, c.kind), c.results);
    EXPECT_EQ(c.observe(*this), c.observed);
  }
}

// No collision takes place here: the answer comes from deleteRequest alone. The shot has the word
// set directly, the spell object gets it through Delete, and the untouched effect is the control
// that has to stay false.
TEST_F(ObjectRowsTest, IntersectedReadsTheFlagWordOfAnyObject) {
  Get("shotEnemy")->deleteRequest = 1;
  // The spell object still has to be found by its id after this call, since an id that names
  // nothing would print "empty" instead of "true".
  Get("spell")->Delete();
  EXPECT_EQ(RunOn("Out(Obj_IsIntersected(%));", "shotEnemy"), "true");
  EXPECT_EQ(RunOn("Out(Obj_IsIntersected(%));", "spell"), "true");
  EXPECT_EQ(RunOn("Out(Obj_IsIntersected(%));", "effect"), "false");
}

// For an enemy-side shot the code is normalised and its rectangle comes from the built-in
// graphics; for player-side shots the number is an index into the player shot data. Each branch is
// also checked for leaving the other's field alone.
TEST_F(ObjectRowsTest, SetGraphicNormalisesAndChoosesTheTableBySide) {
  RunOn("ObjShot_SetGraphic(%, RED01);", "shotEnemy");
  const CSTGShotType01* enemySide = Get<CSTGShotType01>("shotEnemy");
  EXPECT_EQ(enemySide->graphic, -65535);
  // An ASSERT, because the next line dereferences the same lookup.
  ASSERT_NE(FindBuiltinShotGraphic(-65535), nullptr);
  EXPECT_EQ(enemySide->rect, FindBuiltinShotGraphic(-65535)->rect);
  EXPECT_EQ(enemySide->shotData, nullptr);

  for (const char* name : {"shotPlayer", "shotSpell"}) {
    SCOPED_TRACE(name);
    const CSTGShotType01* shot = Get<CSTGShotType01>(name);
    const int32_t before = shot->graphic;
    RunOn("ObjShot_SetGraphic(%, 3);", name);
    // Compares addresses, so the shot has to point at entry 3 of the manager's own table; an equal
    // copy would not pass.
    EXPECT_EQ(shot->shotData, &shots_->GetPlayerShotData()[3]);
    EXPECT_EQ(shot->graphic, before);  // the player table's branch keeps no code
  }
  // The builtin ignores a plain shot. Had it been applied as on the enemy side, the graphic would
  // be the normalised -65535 rather than -65536.
  const CSTGShotType01* plain = Get<CSTGShotType01>("type01");
  RunOn("ObjShot_SetGraphic(%, RED01);", "type01");
  EXPECT_EQ(plain->graphic, -65536);
}

// At 90 degrees the laser's length of 64 goes wholly into y: from 100, 50 the end is 100, 50 + 64
// = 114.
TEST_F(ObjectRowsTest, LaserEndAtRightAngleAndTheMovingLaserFromItsHead) {
  RunOn("Obj_SetAngle(%, 90);", "laser");
  // Run takes a whole script and does not fill in "%", so the id is written into the text. It is
  // used here to get the values back as numbers, which can be compared within 1e-6, where RunOn
  // gives only text.
  const std::string id = std::to_string(Id("laser"));
  const std::vector<script::script_value> v =
      Run("@MainLoop { Out(ObjLaser_GetEndX(" + id + ")); Out(ObjLaser_GetEndY(" + id + ")); }");
  ASSERT_EQ(v.size(), 2u) << error_;
  EXPECT_NEAR(v[0].as_real(), 100.0, 1e-6);
  EXPECT_NEAR(v[1].as_real(), 114.0, 1e-6);
  // The moving laser: from its head along its angle by its length, wherever its tail is.
  const CSTGObjLaser* moving = Get<CSTGObjLaser>("laser211");
  // The expected value is compared as text, so it is computed with the float degree factor widened
  // to double; a more exact factor could change the printed digits. The 90 is the angle this laser
  // already has, as the test never sets it.
  EXPECT_EQ(RunOn("Out(ObjLaser_GetEndY(%));", "laser211"),
            Number(moving->y + std::sin(90.0 * static_cast<double>(0.017453292f)) * moving->length));
}

}  // namespace
}  // namespace builtintest
