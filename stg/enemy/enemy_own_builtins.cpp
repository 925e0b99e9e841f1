/*
 * Implements the functions that second-generation enemy scripts call on their own enemy, and lists
 * them by name in the table EnemyOwnRows returns. A call first finds the script enemy that owns
 * the calling machine through OnEnemy; without one it does nothing and hands back the result slot
 * as it came. The body then changes or reads that enemy's fields, or looks up the hit, effect,
 * item or task manager and skips the work when it is absent. Some calls only store settings for
 * later use, such as the rectangle SetGraphicRect leaves for DrawGraphic.
 */
#include "stg/enemy/enemy_own_builtins.h"

#include <algorithm>
#include <memory>
#include <string>

#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/screen_effect.h"
#include "framework/graphics/texture_manager.h"
#include "framework/task/task_manager.h"
#include "script/script_machine.h"
#include "stg/aim_angle.h"
#include "stg/builtin/builtin_owner.h"
#include "stg/builtin/builtin_values.h"
#include "stg/builtin/script_graphic_draw.h"
#include "stg/effect/concentration.h"
#include "stg/effect/effect_manager.h"
#include "stg/effect/enemy_caption.h"
#include "stg/effect/enemy_cut_in.h"
#include "stg/effect/explosions.h"
#include "stg/enemy/motion_blur_strength.h"
#include "stg/effect/time_stop.h"
#include "stg/enemy/enemy_manager.h"
#include "stg/enemy/enemy_script.h"
#include "stg/enemy/enemy_script_builtins.h"
#include "stg/hit/task_hit.h"
#include "stg/item/item_kinds.h"
#include "stg/item/item_manager.h"
#include "stg/play_field.h"
#include "stg/player/find_player.h"
#include "stg/player/player_base.h"
#include "stg/stage/stg_system.h"
#include "stg/stage/system_services.h"

namespace stg {

namespace {

using builtin::ArgFloat;
using builtin::ArgInt;
using builtin::ArgReal;
using builtin::ArgText;
using builtin::ReturnFlag;
using builtin::ReturnReal;
using script::script_machine;
using script::script_value;

// These kinds are compared with numbers that scripts pass to the blur, cut-in and item functions,
// so changing one changes which existing script calls take effect.
constexpr int32_t kKindAll = 256;
constexpr int32_t kKindShot = 257;
constexpr int32_t kCutInVerma = 5;
constexpr int32_t kCutInKestra = 6;
constexpr int32_t kItem1Up = 0, kItemBomb = 1, kItemScore = 2;
constexpr int32_t kMaxZeroLifeSlow = 3;
// The motion blur's task layers and its companion's render layer.
constexpr int32_t kBlurWorkLayer = 0;
// The enemy manager draws in render layer 2, which lies between these two, so the kind decides on
// which side of the enemies' layer the blur is placed.
constexpr int32_t kBlurShotRenderLayer = 3;
constexpr int32_t kBlurAllRenderLayer = 1;
constexpr int32_t kBlurCompanionLayer = 4;
constexpr int32_t kBlurTrailMode = 2;

// A row of the calling enemy: the body runs only when the machine's owner is a script enemy.
template <typename Body>
script_value* OnEnemy(script_value* r, script_machine* m, Body&& body) {
  // The body returns the result slot itself, so a row can fill it or leave it alone.
  if (CSTGEnemyScriptVosk* enemy = ScriptEnemyOfMachine(m)) return body(*enemy);
  return r;
}

// A blur alpha as the screen effect takes it: 0..244 of 255.
float BlurAlpha(const script_value& v) { return MotionBlurStrength(ArgInt(v)); }

// Wraps instead of clamping: 256 gives 0 and -1 gives 255. This keeps a channel inside its own
// byte when Concentrate packs the colour.
uint32_t LowByte(int32_t v) { return static_cast<uint32_t>(v) & 0xFF; }

// Movement and coordinates.

script_value* SetCoordinateType(script_value* r, script_machine* m, int, script_value* a) {
  return OnEnemy(r, m, [&](CSTGEnemyScriptVosk& e) {
    // Stored as given, without a range check, and the enemy's position is not changed.
    e.coordinateType = ArgInt(a[0]);
    return r;
  });
}
script_value* SetOrigin(script_value* r, script_machine* m, int, script_value* a) {
  return OnEnemy(r, m, [&](CSTGEnemyScriptVosk& e) {
    e.originX = ArgFloat(a[0]);
    e.originY = ArgFloat(a[1]);
    return r;
  });
}

// Drawing state.

script_value* SetGraphicRect(script_value* r, script_machine* m, int, script_value* a) {
  return OnEnemy(r, m, [&](CSTGEnemyScriptVosk& e) {
    // The order is left, top, right, bottom. The rectangle stays on the enemy until the next call,
    // so a script sets it before DrawGraphic; until then all four values are 0.
    for (int i = 0; i < 4; ++i) e.graphicRect[i] = ArgInt(a[i]);
    return r;
  });
}
// The graphic rectangle of the texture centred at (x, y), scaled, turned and coloured; nothing
// without a loaded texture of the name.
script_value* DrawGraphic(script_value* r, script_machine* m, int, script_value* a) {
  return OnEnemy(r, m, [&](CSTGEnemyScriptVosk& e) {
    builtin::DrawScriptGraphic(e, e.graphicRect, ArgFloat(a[0]), ArgFloat(a[1]));
    return r;
  });
}

// The enemy's own values.

template <typename Value>
script_value* Query(script_value* r, script_machine* m, Value&& value) {
  // Hands every value back as a real, so integer fields such as the hit count reach the script as
  // reals too.
  return OnEnemy(r, m, [&](CSTGEnemyScriptVosk& e) { return ReturnReal(r, m, value(e)); });
}

script_value* GetSpeedX(script_value* r, script_machine* m, int, script_value*) {
  // The meaning depends on the movement: the per-frame step after a straight move is set, but only
  // a direction of 1, -1 or 0 during a curve, and a direction or an older value during an
  // approach. Setting a position leaves the last value standing.
  return Query(r, m, [](CSTGEnemyScriptVosk& e) { return e.velocityX; });
}
script_value* GetSpeedY(script_value* r, script_machine* m, int, script_value*) {
  // An approach does not set this one when it starts, so the earlier value shows until the
  // approach ends and clears it to 0.
  return Query(r, m, [](CSTGEnemyScriptVosk& e) { return e.velocityY; });
}
script_value* GetLife(script_value* r, script_machine* m, int, script_value*) {
  return Query(r, m, [](CSTGEnemyScriptVosk& e) { return e.life; });
}
script_value* GetHitCount(script_value* r, script_machine* m, int, script_value*) {
  return Query(r, m, [](CSTGEnemyScriptVosk& e) { return e.hitCount; });
}
script_value* GetTimeOfInvincibility(script_value* r, script_machine* m, int, script_value*) {
  return Query(r, m, [](CSTGEnemyScriptVosk& e) { return e.invincibility; });
}
// The argument the enemy was made with (shared), or no value.
script_value* GetArgument(script_value* r, script_machine* m, int, script_value*) {
  return OnEnemy(r, m, [&](CSTGEnemyScriptVosk& e) {
    // An empty argument leaves the result slot untouched, which is how the script receives no
    // value; GetArgumentDefault puts its own argument there instead.
    if (!e.GetArgument().is_empty()) *r = e.GetArgument();
    return r;
  });
}
script_value* GetArgumentDefault(script_value* r, script_machine* m, int, script_value* a) {
  return OnEnemy(r, m, [&](CSTGEnemyScriptVosk& e) {
    *r = e.GetArgument().is_empty() ? a[0] : e.GetArgument();
    return r;
  });
}

// The counterpart of Query for yes-or-no answers, returned as a script flag instead of a real.
template <typename Flag>
script_value* Truth(script_value* r, script_machine* m, Flag&& flag) {
  return OnEnemy(r, m, [&](CSTGEnemyScriptVosk& e) { return ReturnFlag(r, m, flag(e)); });
}
script_value* BeVanished(script_value* r, script_machine* m, int, script_value*) {
  return Truth(r, m, [](CSTGEnemyScriptVosk& e) { return e.vanished == 1; });
}
script_value* BeParentVanished(script_value* r, script_machine* m, int, script_value*) {
  // Set by the master's VanishEnemy, so it reports that call and not every way a master can leave
  // its slot.
  return Truth(r, m, [](CSTGEnemyScriptVosk& e) { return e.masterVanished == 1; });
}
script_value* IsMaster(script_value* r, script_machine* m, int, script_value*) {
  return Truth(r, m, [](CSTGEnemyScriptVosk& e) { return e.IsMaster(); });
}

// Vanished now, removed at its next work; the children it keeps learn that their master vanished.
script_value* VanishEnemy(script_value* r, script_machine* m, int, script_value*) {
  return OnEnemy(r, m, [&](CSTGEnemyScriptVosk& e) {
    // Only a flag is set, so the enemy stays in its slot and the running script can go on using
    // it.
    e.vanished = 1;
    // Children are resolved through their stable references, so one that has already left its slot
    // is skipped and a newcomer in that slot is not marked by mistake.
    e.ForEachLiveChild([](CSTGEnemyBase& child) { child.masterVanished = 1; });
    return r;
  });
}

// This frame's collision circles.

script_value* SetCollisionA(script_value* r, script_machine* m, int, script_value* a) {
  return OnEnemy(r, m, [&](CSTGEnemyScriptVosk& e) {
    CSTGTaskHit* hits = GetSTGTaskHit();
    CSTGTaskEnemy* enemies = GetSTGTaskEnemy();
    // Both managers are needed: one takes the circle, the other supplies the stable reference. The
    // id alone would not do, since ids repeat after a wrap and a later enemy could share it.
    if (hits != nullptr && enemies != nullptr)
      hits->AddBodyCircle(ArgFloat(a[0]), ArgFloat(a[1]), ArgFloat(a[2]), 1, e.GetId(), enemies->RefOf(&e));
    return r;
  });
}
script_value* SetCollisionB(script_value* r, script_machine* m, int, script_value* a) {
  return OnEnemy(r, m, [&](CSTGEnemyScriptVosk&) {
    // The calling enemy is needed only to allow the call; nothing of it is passed on, so the
    // circle carries no link back to it.
    if (CSTGTaskHit* hits = GetSTGTaskHit()) hits->AddShotCircle(ArgFloat(a[0]), ArgFloat(a[1]), ArgFloat(a[2]), 1, 0, nullptr);
    return r;
  });
}

// Effects.

template <typename Body>
script_value* WithEffects(script_value* r, script_machine* m, Body&& body) {
  // The body returns nothing and the result slot goes back unchanged, so a script cannot tell from
  // it whether an effect was made.
  return OnEnemy(r, m, [&](CSTGEnemyScriptVosk& e) {
    if (CSTGTaskEffect* effects = GetSTGTaskEffect()) body(e, *effects);
    return r;
  });
}

// A concentration that follows the enemy while it lives, in the enemy's drawing colour.
template <typename Concentration>
script_value* Concentrate(script_value* r, script_machine* m, script_value* a) {
  return WithEffects(r, m, [&](CSTGEnemyScriptVosk& e, CSTGTaskEffect& effects) {
    CSTGTaskEnemy* enemies = GetSTGTaskEnemy();
    // Without the enemy manager there is no reference to follow, so no effect is made.
    if (enemies == nullptr) return;
    int32_t red, green, blue;
    e.GetDrawColour(&red, &green, &blue);
    // Packs opaque alpha, red, green and blue from the top byte down: red 255, green 128 and blue
    // 0 give 0xFFFF8000. The sums cannot carry into a neighbouring channel because each part is a
    // single byte.
    const uint32_t colour = 0xFF000000u + LowByte(red) * 65536 + LowByte(green) * 256 + LowByte(blue);
    effects.AddEffect(std::make_unique<Concentration>(enemies->RefOf(&e), ArgInt(a[0]), colour), 0);
  });
}
script_value* Concentration01(script_value* r, script_machine* m, int, script_value* a) {
  return Concentrate<CSTGEnemyConcentration01>(r, m, a);
}
script_value* Concentration02(script_value* r, script_machine* m, int, script_value* a) {
  return Concentrate<CSTGEnemyConcentration02>(r, m, a);
}
script_value* Explosion01(script_value* r, script_machine* m, int, script_value* a) {
  return WithEffects(r, m, [&](CSTGEnemyScriptVosk&, CSTGTaskEffect& effects) {
    // No running effect is deleted first, unlike in TimeStop, CutIn and SetText, which work under
    // a fixed id.
    effects.AddEffect(std::make_unique<CSTGExplosion003>(ArgFloat(a[0]), ArgFloat(a[1]), ArgFloat(a[2]),
                                                         ArgFloat(a[3]), ArgInt(a[4])),
                      0);
  });
}
script_value* TimeStop(script_value* r, script_machine* m, int, script_value* a) {
  return WithEffects(r, m, [&](CSTGEnemyScriptVosk&, CSTGTaskEffect& effects) {
    // The old effect goes before the new one is added because both use the same id; in the other
    // order the deletion could hit the new effect.
    effects.DeleteById(CSTGTaskEffect::kTimeStopId);
    effects.AddEffect(std::make_unique<CTimeStop>(ArgInt(a[0]), ArgInt(a[1]), ArgInt(a[2]), ArgInt(a[3])),
                      CSTGTaskEffect::kTimeStopId);
  });
}
// Any other kind than the two styles only removes the running cut-in.
script_value* CutIn(script_value* r, script_machine* m, int, script_value* a) {
  return WithEffects(r, m, [&](CSTGEnemyScriptVosk&, CSTGTaskEffect& effects) {
    // Comes before the kind is looked at, so even a call that creates nothing clears the cut-in.
    effects.DeleteById(CSTGTaskEffect::kEnemyCutInId);
    const int32_t kind = ArgInt(a[0]);
    const std::string text = ArgText(a[1]), image = ArgText(a[2]);
    const int32_t left = ArgInt(a[3]), top = ArgInt(a[4]), right = ArgInt(a[5]), bottom = ArgInt(a[6]);
    // Both styles take the same text, image and rectangle and share one id, so a cut-in of one
    // style also replaces one of the other.
    if (kind == kCutInVerma)
      effects.AddEffect(std::make_unique<CSTGEnemyCutIn01>(text, image, left, top, right, bottom),
                        CSTGTaskEffect::kEnemyCutInId);
    else if (kind == kCutInKestra)
      effects.AddEffect(std::make_unique<CSTGEnemyCutIn02>(text, image, left, top, right, bottom),
                        CSTGTaskEffect::kEnemyCutInId);
  });
}
// An empty text only removes the running caption.
script_value* SetText(script_value* r, script_machine* m, int, script_value* a) {
  return WithEffects(r, m, [&](CSTGEnemyScriptVosk&, CSTGTaskEffect& effects) {
    effects.DeleteById(CSTGTaskEffect::kEnemyCaptionId);
    const std::string text = ArgText(a[0]);
    if (!text.empty())
      effects.AddEffect(std::make_unique<CSTGEnemyCaption01>(text), CSTGTaskEffect::kEnemyCaptionId);
  });
}

// A screen blur of the play field from the kind's render layer on; it replaces a running screen
// effect.
script_value* Blur(script_value* r, script_machine* m, script_value* a, int32_t trailMode) {
  return OnEnemy(r, m, [&](CSTGEnemyScriptVosk&) {
    const int32_t kind = ArgInt(a[0]);
    // Leaves before anything is created, so an unknown kind keeps the running screen effect,
    // unlike CutIn, where it removes the cut-in.
    if (kind != kKindShot && kind != kKindAll) return r;
    CTaskManager* taskList = GetGameTaskManager();
    CDirectGraphics* graphics = GetDirectGraphics();
    if (taskList == nullptr || graphics == nullptr) return r;
    // The field gives a corner and a size while the effect takes edges, hence the sums below: left
    // 32 with width 384 gives right 416.
    const PlayField field = GetPlayField();
    CTaskManager& tasks = *taskList;
    tasks.AddTask(new CScreenEffect_MotionBlurA(graphics, &tasks, GetTextureManager(), ArgInt(a[1]), field.left,
                                                field.top, field.left + field.width, field.top + field.height,
                                                BlurAlpha(a[2]), kBlurCompanionLayer, trailMode),
                  kScreenEffectTaskId, kBlurWorkLayer, kind == kKindShot ? kBlurShotRenderLayer : kBlurAllRenderLayer);
    return r;
  });
}
script_value* MotionBlur(script_value* r, script_machine* m, int, script_value* a) {
  return Blur(r, m, a, kBlurTrailMode);
}
script_value* MotionBlurEx(script_value* r, script_machine* m, int, script_value* a) {
  // The trail mode comes from the script unchecked. It is the fourth argument, which is why this
  // row declares 4 where MotionBlur declares 3.
  return Blur(r, m, a, ArgInt(a[3]));
}
script_value* SetEffectForZeroLife(script_value* r, script_machine* m, int, script_value* a) {
  return OnEnemy(r, m, [&](CSTGEnemyScriptVosk& e) {
    // Nothing is shown yet: the call only stores settings on the enemy, and a later call
    // overwrites them.
    e.zeroLifeEffect = 1;
    // Replaces the default of 95 frames and is at least 1, so 0 or -5 both give 1.
    e.deathCountdown = std::max(ArgInt(a[0]), 1);
    e.zeroLifeBlurAlpha = BlurAlpha(a[1]);
    // Limited only from above: 7 becomes 3, while 0 and negative levels are stored as given.
    e.zeroLifeSlowLevel = std::min(ArgInt(a[2]), kMaxZeroLifeSlow);
    return r;
  });
}

// Items and play settings.

script_value* CreateItem(script_value* r, script_machine* m, int, script_value* a) {
  return OnEnemy(r, m, [&](CSTGEnemyScriptVosk&) {
    CSTGItemManager* items = GetItemManager();
    if (items == nullptr) return r;
    // Positions are read as integers, so an item starts on whole coordinates even when the script
    // passes fractions.
    const int32_t kind = ArgInt(a[0]), x = ArgInt(a[1]), y = ArgInt(a[2]);
    // A kind other than these three adds no item and reports nothing to the script.
    if (kind == kItem1Up) items->AddItem(new CSTGItem_1UP(x, y));
    else if (kind == kItemBomb) items->AddItem(new CSTGItem_Bomb(x, y));
    else if (kind == kItemScore) items->AddItem(new CSTGItem_Score(x, y));
    return r;
  });
}
script_value* Expert(script_value* r, script_machine* m, int, script_value*) {
  return OnEnemy(r, m, [&](CSTGEnemyScriptVosk&) {
    // The two steps are independent: a missing scene does not keep the player's invincibility from
    // being set to 0, and a missing player does not stop the scene's change.
    if (CSTGSystem* scene = GetSTGSystem()) scene->SetExpertEx(0, 0, 5);
    if (CSTGPlayerBase* player = FindPlayer()) player->SetInvincibility(0);
    return r;
  });
}

}  // namespace

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference. A row's number must cover the highest argument its function reads, since the
// functions index the arguments without checking: CutIn reads a[0] to a[6] and so declares 7.
const BuiltinRows& EnemyOwnRows() {
  static const BuiltinRows rows = {
      {"SetCoordinateType", SetCoordinateType, 1},
      {"SetOrigin", SetOrigin, 2},
      {"DrawGraphic", DrawGraphic, 2},
      {"SetGraphicRect", SetGraphicRect, 4},
      {"SetCollisionA", SetCollisionA, 3},
      {"SetCollisionB", SetCollisionB, 3},
      {"VanishEnemy", VanishEnemy, 0},
      {"Concentration01", Concentration01, 1},
      {"Concentration02", Concentration02, 1},
      {"Explosion01", Explosion01, 5},
      {"MotionBlur", MotionBlur, 3},
      {"MotionBlurEx", MotionBlurEx, 4},
      {"TimeStop", TimeStop, 4},
      {"CutIn", CutIn, 7},
      {"SetText", SetText, 1},
      {"SetEffectForZeroLife", SetEffectForZeroLife, 3},
      {"CreateItem", CreateItem, 3},
      {"Expert", Expert, 0},
      {"GetSpeedX", GetSpeedX, 0},
      {"GetSpeedY", GetSpeedY, 0},
      {"GetLife", GetLife, 0},
      {"GetHitCount", GetHitCount, 0},
      {"GetTimeOfInvincibility", GetTimeOfInvincibility, 0},
      {"GetArgument", GetArgument, 0},
      {"GetArgumentDefault", GetArgumentDefault, 1},
      {"BeVanished", BeVanished, 0},
      {"BeParentVanished", BeParentVanished, 0},
      {"IsMaster", IsMaster, 0},
  };
  return rows;
}

}  // namespace stg
