/*
 * Supplies the builtins through which a shot's script moves, draws, ends and queries the shot that
 * runs it. ShotScriptRows ties each script name to its function and argument count. When called, a
 * function finds the shot as the owner of the calling machine, converts its arguments and passes
 * them to the shot or to the shared creation and deletion code. The functions keep no state of
 * their own: what one call sets, such as the laser mode, stays in the shot for later calls to use.
 * Those that give a value back write it into the result slot r.
 */
#include "stg/shot/shot_script_builtins.h"


#include "script/script_machine.h"
#include "stg/builtin/builtin_owner.h"
#include "stg/builtin/builtin_values.h"
#include "stg/builtin/object_ids.h"
#include "stg/builtin/script_objects.h"
#include "stg/shot/shot_script_vosk.h"
#include "stg/shot/shot_script_creation.h"
#include "stg/shot/task_shot.h"

namespace stg {

namespace {

using builtin::ArgFloat;
using builtin::ArgInt;
using builtin::OnOwner;
using builtin::ReturnFlag;
using builtin::ReturnReal;
using script::script_machine;
using script::script_value;
using Shot = CSTGShotScriptVosk;

// Shared by SetDefault and SetLaser, so that both normalize a graphic id in the same way.
int32_t Graphic(const script_value& v) { return NormalizeShotGraphicId(ArgInt(v)); }

// Position and movement.

script_value* SetX(script_value* r, script_machine* m, int, script_value* a) {
  // PlaceAt takes both coordinates, so the other one is passed back as it stands: a shot at (100,
  // 50) given SetX(20) is placed at (20, 50).
  return OnOwner<Shot>(r, m, [&](Shot& s) { s.PlaceAt(ArgFloat(a[0]), s.y); });
}
script_value* SetY(script_value* r, script_machine* m, int, script_value* a) {
  return OnOwner<Shot>(r, m, [&](Shot& s) { s.PlaceAt(s.x, ArgFloat(a[0])); });
}
script_value* SetMovePosition01(script_value* r, script_machine* m, int, script_value* a) {
  return OnOwner<Shot>(r, m, [&](Shot& s) {
    s.movement.SetMovePosition01(s, ArgFloat(a[0]), ArgFloat(a[1]), ArgFloat(a[2]));
  });
}
script_value* SetMovePosition02(script_value* r, script_machine* m, int, script_value* a) {
  return OnOwner<Shot>(r, m, [&](Shot& s) {
    // The last argument goes through ArgInt before it becomes a float, so the movement gets a
    // whole number here, whereas SetMovePosition01 passes its third argument on with its fraction.
    s.movement.SetMovePosition02(s, ArgFloat(a[0]), ArgFloat(a[1]), static_cast<float>(ArgInt(a[2])));
  });
}
script_value* SetMovePosition03(script_value* r, script_machine* m, int, script_value* a) {
  return OnOwner<Shot>(r, m, [&](Shot& s) {
    s.movement.SetMovePosition03(s, ArgFloat(a[0]), ArgFloat(a[1]), ArgFloat(a[2]), ArgFloat(a[3]));
  });
}
script_value* SetMovePositionHermite(script_value* r, script_machine* m, int, script_value* a) {
  return OnOwner<Shot>(r, m, [&](Shot& s) {
    // As in SetMovePosition02, the last argument is made whole first; the six before it keep their
    // fractions.
    s.movement.SetMovePositionHermite(s, ArgFloat(a[0]), ArgFloat(a[1]), ArgFloat(a[2]), ArgFloat(a[3]),
                                      ArgFloat(a[4]), ArgFloat(a[5]), static_cast<float>(ArgInt(a[6])));
  });
}
script_value* SetMovePositionRandom01(script_value* r, script_machine* m, int, script_value* a) {
  return OnOwner<Shot>(r, m, [&](Shot& s) {
    s.movement.SetMovePositionRandom01(s, ArgFloat(a[0]), ArgFloat(a[1]), ArgFloat(a[2]), ArgFloat(a[3]),
                                       ArgFloat(a[4]), ArgFloat(a[5]), ArgFloat(a[6]));
  });
}

// Creation and deletion.

script_value* CreateShotFromScript(script_value* r, script_machine* m, int, script_value* a) {
  Shot* shot = builtin::OwnerAs<Shot>(m);
  if (shot == nullptr) return r;
  // The prefix is needed: inside this unnamed namespace the plain name means this builtin, which
  // hides the shared function of the same name. The shot passes its own id here, while ObjCreate
  // passes on the shot's owner.
  return stg::CreateShotFromScript(r, m, *shot, shot->id, a);
}

// Objects on the enemy side: shots and lasers under this shot's owner, curving lasers under none;
// effect objects listed as this shot's.
script_value* ObjCreate(script_value* r, script_machine* m, int, script_value* a) {
  Shot* shot = builtin::OwnerAs<Shot>(m);
  // Without an owning shot nothing is created and the result slot goes back untouched.
  if (shot == nullptr) return r;
  ObjectCreationRule rule;
  rule.side = CSTGShotBase::kSideEnemy;
  rule.shotOwner = shot->owner;
  rule.sinuateLaserOwner = CSTGShotBase::kNoOwner;
  return ReturnReal(r, m, CreateScriptObject(ArgInt(a[0]), rule, shot->CreatedEffects()));
}

// Every shot object, shot scripts included.
script_value* ObjDelete(script_value* r, script_machine* m, int, script_value* a) {
  // Gets the same effect list that ObjCreate passes on, so an effect this shot created can be
  // found there by its id.
  if (Shot* shot = builtin::OwnerAs<Shot>(m)) DeleteScriptObject(ArgInt(a[0]), shot->CreatedEffects(), DeletableShots::kAny);
  return r;
}

// Drawing.

script_value* DrawGraphic(script_value* r, script_machine* m, int, script_value* a) {
  return OnOwner<Shot>(r, m, [&](Shot& s) { s.DrawGraphic(ArgFloat(a[0]), ArgFloat(a[1])); });
}
script_value* SetGraphicRect(script_value* r, script_machine* m, int, script_value* a) {
  // The order is left, top, right, bottom. The rectangle is stored in the shot itself, so it stays
  // in force until something sets it again.
  return OnOwner<Shot>(r, m, [&](Shot& s) { s.rect = {ArgInt(a[0]), ArgInt(a[1]), ArgInt(a[2]), ArgInt(a[3])}; });
}
script_value* DrawGraphicDefault(script_value* r, script_machine* m, int, script_value*) {
  return OnOwner<Shot>(r, m, [](Shot& s) { s.DrawGraphicDefault(); });
}
script_value* DrawLaser(script_value* r, script_machine* m, int, script_value*) {
  return OnOwner<Shot>(r, m, [&](Shot& s) {
    // SetLaser has to come first. The return leaves the lambda, so a shot outside laser mode gets
    // the script error and no drawing.
    if (!s.InLaserMode()) {
      m->raise_error("没有SetLaser就调用了DrawLaser");
      return;
    }
    s.DrawLaser();
  });
}
script_value* SetDefault(script_value* r, script_machine* m, int, script_value* a) {
  return OnOwner<Shot>(r, m, [&](Shot& s) { s.SetDefault(Graphic(a[0])); });
}
script_value* SetLaser(script_value* r, script_machine* m, int, script_value* a) {
  // The three arguments are converted differently: the first stays a real, the second becomes an
  // integer and the third a normalized graphic id.
  return OnOwner<Shot>(r, m, [&](Shot& s) { s.SetLaser(ArgFloat(a[0]), ArgInt(a[1]), Graphic(a[2])); });
}

// Collision, life and end.

script_value* SetCollisionB(script_value* r, script_machine* m, int, script_value* a) {
  return OnOwner<Shot>(r, m, [&](Shot& s) { s.RegisterCircle(ArgFloat(a[0]), ArgFloat(a[1]), ArgFloat(a[2])); });
}
script_value* SetCollisionBDefault(script_value* r, script_machine* m, int, script_value*) {
  return OnOwner<Shot>(r, m, [](Shot& s) { s.RegisterGraphicCircles(); });
}
script_value* SetCollisionLaser(script_value* r, script_machine* m, int, script_value*) {
  return OnOwner<Shot>(r, m, [&](Shot& s) {
    // The same condition as in DrawLaser: without laser mode the script gets an error and no trail
    // segments are registered.
    if (!s.InLaserMode()) {
      m->raise_error("没有SetLaser就调用了SetCollisionLaser");
      return;
    }
    s.RegisterTrailSegments();
  });
}
script_value* SetBombResist(script_value* r, script_machine* m, int, script_value*) {
  // Sets life to a fixed mark instead of adding to it, so calling this again changes nothing more.
  return OnOwner<Shot>(r, m, [](Shot& s) { s.life = Shot::kBombResistantLife; });
}
script_value* End(script_value* r, script_machine* m, int, script_value*) {
  // Only the kill time is set. The shot is not destroyed here, because its own script is still
  // running and returns into this call's machine.
  return OnOwner<Shot>(r, m, [](Shot& s) { s.killTime = 0; });
}

// Queries.

script_value* GetArgument(script_value* r, script_machine* m, int, script_value*) {
  return OnOwner<Shot>(r, m, [&](Shot& s) {
    // An empty argument is not copied, so the result slot stays as the machine passed it in.
    if (!s.GetArgument().is_empty()) *r = s.GetArgument();
  });
}
script_value* OnDelay(script_value* r, script_machine* m, int, script_value*) {
  Shot* shot = builtin::OwnerAs<Shot>(m);
  // True while any delay is left: a delay of 1 answers true and 0 answers false. GetDelayTime
  // gives the number itself.
  return shot != nullptr ? ReturnFlag(r, m, shot->delay > 0) : r;
}
script_value* GetDelayTime(script_value* r, script_machine* m, int, script_value*) {
  Shot* shot = builtin::OwnerAs<Shot>(m);
  return shot != nullptr ? ReturnReal(r, m, shot->delay) : r;
}

}  // namespace

// The table is built on the first call and lasts for the program, so the reference may be kept.
// The functions ignore the count they are handed and index their arguments directly, so the number
// in a row must cover the highest index used: SetMovePositionHermite reads a[6] and therefore
// needs 7. Change the two together.
const BuiltinRows& ShotScriptRows() {
  static const BuiltinRows rows = {
      {"SetX", SetX, 1},
      {"SetY", SetY, 1},
      {"SetMovePosition01", SetMovePosition01, 3},
      {"SetMovePosition02", SetMovePosition02, 3},
      {"SetMovePosition03", SetMovePosition03, 4},
      {"SetMovePositionHermite", SetMovePositionHermite, 7},
      {"SetMovePositionRandom01", SetMovePositionRandom01, 7},
      {"CreateShotFromScript", CreateShotFromScript, 7},
      {"Obj_Create", ObjCreate, 1},
      {"Obj_Delete", ObjDelete, 1},
      {"DrawGraphic", DrawGraphic, 2},
      {"SetGraphicRect", SetGraphicRect, 4},
      {"SetDefault", SetDefault, 1},
      {"SetLaser", SetLaser, 3},
      {"SetCollisionB", SetCollisionB, 3},
      {"SetCollisionBDefault", SetCollisionBDefault, 0},
      {"SetCollisionLaser", SetCollisionLaser, 0},
      {"SetBombResist", SetBombResist, 0},
      {"End", End, 0},
      {"DrawGraphicDefault", DrawGraphicDefault, 0},
      {"DrawLaser", DrawLaser, 0},
      {"GetArgument", GetArgument, 0},
      {"OnDelay", OnDelay, 0},
      {"GetDelayTime", GetDelayTime, 0},
  };
  return rows;
}

}  // namespace stg
