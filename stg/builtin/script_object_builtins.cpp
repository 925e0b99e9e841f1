/*
 * Carries a script's calls about its own object through to that object's fields and drawing state.
 * Each function finds its target from the calling machine: the setters run a lambda through
 * OnOwner, while the getters pass one to Query, which also turns the result into a script real.
 * The motion functions need an owner that is a CSTGObjectBase and the drawing ones a
 * CSTGScriptVoskBase, so an owner of one type alone answers only that set.
 */
#include "stg/builtin/script_object_builtins.h"

#include "framework/graphics/direct_graphics.h"
#include "script/script_machine.h"
#include "stg/aim_angle.h"
#include "stg/builtin/builtin_owner.h"
#include "stg/builtin/builtin_values.h"
#include "stg/object_base.h"
#include "stg/player/find_player.h"
#include "stg/player/player_base.h"

namespace stg {

namespace {

using builtin::ArgFloat;
using builtin::ArgInt;
using builtin::ArgText;
using builtin::OnOwner;
using builtin::OwnerAs;
using builtin::ReturnReal;
using script::script_machine;
using script::script_value;

// The lambda runs only once the owner is known to be there, so it takes a reference and needs no
// null test. With no owner of that type, r goes back as it came and no real is made.
template <typename Value>
script_value* Query(script_value* r, script_machine* m, Value&& value) {
  if (CSTGObjectBase* object = OwnerAs<CSTGObjectBase>(m)) return ReturnReal(r, m, value(*object));
  return r;
}

script_value* SetSpeed(script_value* r, script_machine* m, int, script_value* a) {
  return OnOwner<CSTGObjectBase>(r, m, [&](CSTGObjectBase& o) { o.speed = ArgFloat(a[0]); });
}
script_value* SetAngle(script_value* r, script_machine* m, int, script_value* a) {
  return OnOwner<CSTGObjectBase>(r, m, [&](CSTGObjectBase& o) { o.angle = ArgFloat(a[0]); });
}
script_value* GetX(script_value* r, script_machine* m, int, script_value*) {
  return Query(r, m, [](const CSTGObjectBase& o) { return o.x; });
}
script_value* GetY(script_value* r, script_machine* m, int, script_value*) {
  return Query(r, m, [](const CSTGObjectBase& o) { return o.y; });
}
script_value* GetSpeed(script_value* r, script_machine* m, int, script_value*) {
  return Query(r, m, [](const CSTGObjectBase& o) { return o.speed; });
}
script_value* GetAngle(script_value* r, script_machine* m, int, script_value*) {
  return Query(r, m, [](const CSTGObjectBase& o) { return o.angle; });
}
// From the object's position (pi taken as 3.14); 90 without a player.
script_value* GetAngleToPlayer(script_value* r, script_machine* m, int, script_value*) {
  return Query(r, m, [](const CSTGObjectBase& o) {
    const CSTGPlayerBase* player = FindPlayer();
    // The differences run from the object to the player; swapped, they would aim away from the
    // player. With the object at (100, 50) and the player at (100, 200), AimAngle gets (0, 150).
    return player == nullptr ? 90.0f : AimAngle(player->x - o.x, player->y - o.y);
  });
}

script_value* SetTexture(script_value* r, script_machine* m, int, script_value* a) {
  return OnOwner<CSTGScriptVoskBase>(r, m, [&](CSTGScriptVoskBase& o) { o.SetDrawTexture(ArgText(a[0])); });
}
script_value* SetGraphicScale(script_value* r, script_machine* m, int, script_value* a) {
  return OnOwner<CSTGScriptVoskBase>(r, m, [&](CSTGScriptVoskBase& o) {
    o.SetDrawScale(ArgFloat(a[0]), ArgFloat(a[1]));
  });
}
script_value* SetGraphicAngle(script_value* r, script_machine* m, int, script_value* a) {
  return OnOwner<CSTGScriptVoskBase>(
      r, m, [&](CSTGScriptVoskBase& o) { o.SetDrawAngles(ArgFloat(a[0]), ArgFloat(a[1]), ArgFloat(a[2])); });
}
script_value* SetAlpha(script_value* r, script_machine* m, int, script_value* a) {
  return OnOwner<CSTGScriptVoskBase>(r, m, [&](CSTGScriptVoskBase& o) { o.SetDrawAlpha(ArgInt(a[0])); });
}
script_value* SetColor(script_value* r, script_machine* m, int, script_value* a) {
  return OnOwner<CSTGScriptVoskBase>(
      r, m, [&](CSTGScriptVoskBase& o) { o.SetDrawColour(ArgInt(a[0]), ArgInt(a[1]), ArgInt(a[2])); });
}
// The blend mode of what is drawn next: ALPHA, ADD, MULTIPLY or SUBTRACT (1 to 4); other values change
// nothing.
script_value* SetRenderState(script_value* r, script_machine* m, int, script_value* a) {
  // The owner is only a gate here: the lambda ignores it, and the mode goes to the shared graphics
  // object instead of the owner's drawing state, so it is not limited to what this owner draws.
  return OnOwner<CSTGScriptVoskBase>(r, m, [&](CSTGScriptVoskBase&) {
    const int32_t mode = ArgInt(a[0]);
    CDirectGraphics* graphics = GetDirectGraphics();
    if (graphics != nullptr && mode >= kBlendAlpha && mode <= kBlendSubtract) graphics->SetBlendMode(mode);
  });
}

}  // namespace

const BuiltinRows& ObjectMotionRows() {
  // Built at the first call and returned by reference from then on, so every caller shares the one
  // list.
  static const BuiltinRows rows = {
      {"SetSpeed", SetSpeed, 1},      {"SetAngle", SetAngle, 1}, {"GetX", GetX, 0},
      {"GetY", GetY, 0},              {"GetSpeed", GetSpeed, 0}, {"GetAngle", GetAngle, 0},
      {"GetAngleToPlayer", GetAngleToPlayer, 0},
  };
  return rows;
}

const BuiltinRows& DrawingStateRows() {
  // The number in a row matches how many elements of a its function reads, so a function that
  // starts to read another argument needs its row changed as well.
  static const BuiltinRows rows = {
      {"SetTexture", SetTexture, 1},           {"SetGraphicExpansion", SetGraphicScale, 2},
      {"SetGraphicScale", SetGraphicScale, 2}, {"SetGraphicAngle", SetGraphicAngle, 3},
      {"SetAlpha", SetAlpha, 1},               {"SetColor", SetColor, 3},
      {"SetRenderState", SetRenderState, 1},
  };
  return rows;
}

}  // namespace stg
