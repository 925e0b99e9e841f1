/*
 * Gives scripts the calls that change the running game: score counters, the player, slow-down, the
 * border, enemies, enemy shots and shot defaults. A body reads its arguments from a[], looks up
 * its scene, player, manager or service at the moment of the call and has no effect when that
 * target is missing. These bodies write no result for the script; they hand the slot r back as it
 * came. StateRows pairs them with their script names, argument counts and the tables that offer
 * them. The two selector functions at the end carry the shot-to-item work for both the rows here
 * and callers outside.
 */
#include "stg/builtin/state_builtins.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>

#include "stg/builtin/builtin_values.h"
#include "stg/effect/aurelith_border.h"
#include "stg/effect/effect_manager.h"
#include "stg/enemy/enemy_manager.h"
#include "stg/item/item_manager.h"
#include "stg/player/find_player.h"
#include "stg/player/player_base.h"
#include "stg/shot/task_shot.h"
#include "stg/stage/stg_system.h"
#include "stg/stage/system_services.h"

namespace stg {

namespace {

using builtin::ArgFlag;
using builtin::ArgFloat;
using builtin::ArgInt;
using script::script_machine;
using script::script_value;

// Lies below the int32_t maximum of 2147483647, so a value clamped to it can be cast back to the
// 32-bit counters without loss.
constexpr int64_t kCounterCap = 2000000000;
// Selector values a script passes as the first argument of the enemy-shot calls; any other value
// makes those calls do nothing.
constexpr int32_t kAll = 256, kShot = 257;
// An amount of damage, not a selector: it equals kAll in value only, and the two must not be
// exchanged.
constexpr int32_t kShotDamage = 256;
constexpr int32_t kMaxSlowLevel = 3;

// Takes 64-bit values so that callers can add first and limit afterwards: 2000000000 + 2147483647
// is 4147483647, too large for 32 bits, and comes back as 2000000000 under the counter cap.
int64_t Clamp(int64_t value, int64_t low, int64_t high) { return std::min(std::max(value, low), high); }

// ---- The stage scene.

script_value* AddScore(script_value* r, script_machine*, int, script_value* a) {
  // A negative argument takes score away, but not below zero: 300 with -500 ends at 0. The
  // reference writes straight into the scene's score record.
  if (CSTGSystem* scene = GetSTGSystem()) {
    int64_t& score = scene->GetScore().score;
    score = Clamp(score + ArgInt(a[0]), 0, kCounterCap);
  }
  return r;
}
script_value* AddGraze(script_value* r, script_machine*, int, script_value* a) {
  if (CSTGSystem* scene = GetSTGSystem()) {
    int32_t& graze = scene->GetScore().graze;
    // The counter is widened before the addition; adding two 32-bit values could overflow before
    // Clamp sees the sum.
    graze = static_cast<int32_t>(Clamp(int64_t{graze} + ArgInt(a[0]), 0, kCounterCap));
  }
  return r;
}
script_value* AddPoint(script_value* r, script_machine*, int, script_value* a) {
  if (CSTGSystem* scene = GetSTGSystem()) {
    int32_t& point = scene->GetScore().point;
    // Points stop at 9999, far below the other counters: 9990 with 20 added ends at 9999.
    point = static_cast<int32_t>(Clamp(int64_t{point} + ArgInt(a[0]), 0, 9999));
  }
  return r;
}
script_value* SetNormPoint(script_value* r, script_machine*, int, script_value* a) {
  // Replaces the value instead of adding to it, and allows negatives down to -255: 20000 is stored
  // as 9999 and -300 as -255.
  if (CSTGSystem* scene = GetSTGSystem()) scene->GetScore().normPoint = static_cast<int32_t>(Clamp(ArgInt(a[0]), -255, 9999));
  return r;
}
script_value* SetAllowedContinueCount(script_value* r, script_machine*, int, script_value* a) {
  // Stored as given, without a range check here, so a negative count reaches the scene too.
  if (CSTGSystem* scene = GetSTGSystem()) scene->allowedContinues = ArgInt(a[0]);
  return r;
}
script_value* SetRateScoreSystemEnable(script_value* r, script_machine*, int, script_value* a) {
  if (CSTGSystem* scene = GetSTGSystem()) scene->GetScore().rateSystem = ArgFlag(a[0]) ? 1 : 0;
  return r;
}
script_value* SetDefaultStatusVisible(script_value* r, script_machine*, int, script_value* a) {
  if (CSTGSystem* scene = GetSTGSystem()) scene->statusVisible = ArgFlag(a[0]) ? 1 : 0;
  return r;
}
script_value* Retry(script_value* r, script_machine*, int, script_value*) {
  // Only sets a request on the scene; nothing is restarted inside this call, and the script gets
  // control back.
  if (CSTGSystem* scene = GetSTGSystem()) scene->retryRequest = 1;
  return r;
}

// ---- The player.

script_value* AddPlayerLife(script_value* r, script_machine*, int, script_value* a) {
  // Lives cannot fall below zero by this route: 2 lives with -5 end at 0. ExtendPlayer differs in
  // exactly this point.
  if (CSTGPlayerBase* p = FindPlayer()) p->lives = static_cast<int32_t>(Clamp(int64_t{p->lives} + ArgInt(a[0]), 0, kCounterCap));
  return r;
}
script_value* ExtendPlayer(script_value* r, script_machine*, int, script_value* a) {
  // Limited only by what int32_t can hold, so the count may go negative: 2 lives with -5 end at
  // -3. The sum saturates at the ends of the range instead of wrapping round.
  if (CSTGPlayerBase* p = FindPlayer())
    p->lives = static_cast<int32_t>(Clamp(int64_t{p->lives} + ArgInt(a[0]), std::numeric_limits<int32_t>::min(),
                                          std::numeric_limits<int32_t>::max()));
  return r;
}
script_value* AddBomb(script_value* r, script_machine*, int, script_value* a) {
  if (CSTGPlayerBase* p = FindPlayer()) {
    // The bomb count is a float and may hold a fraction, so 1.5 with 1 added gives 2.5. Adding in
    // double keeps the sum exact where float would already round, as it does for whole numbers
    // above 16777216.
    const double bombs = static_cast<double>(p->bombs) + ArgInt(a[0]);
    p->bombs = static_cast<float>(std::min(std::max(bombs, 0.0), static_cast<double>(kCounterCap)));
  }
  return r;
}
script_value* SetPlayerX(script_value* r, script_machine*, int, script_value* a) {
  // Writes the coordinate directly, with no limit to the play field applied here; y keeps its
  // value.
  if (CSTGPlayerBase* p = FindPlayer()) p->x = ArgFloat(a[0]);
  return r;
}
script_value* SetPlayerY(script_value* r, script_machine*, int, script_value* a) {
  if (CSTGPlayerBase* p = FindPlayer()) p->y = ArgFloat(a[0]);
  return r;
}
script_value* SetPlayerInvincibility(script_value* r, script_machine*, int, script_value* a) {
  if (CSTGPlayerBase* p = FindPlayer()) p->SetInvincibility(ArgInt(a[0]));
  return r;
}
script_value* ShootDownPlayer(script_value* r, script_machine*, int, script_value*) {
  CSTGPlayerBase* p = FindPlayer();
  // A player who is respawning or in the death-bomb window is left alone, so a script that repeats
  // this call in every frame does not trigger OnHit again during those states. In any other state
  // OnHit decides what follows.
  if (p != nullptr && p->state != CSTGPlayerBase::kRespawn && p->state != CSTGPlayerBase::kDeathBombWindow) p->OnHit();
  return r;
}
script_value* ForbidShot(script_value* r, script_machine*, int, script_value* a) {
  // The argument is reduced to 1 or 0, so passing false lifts the prohibition again.
  if (CSTGPlayerBase* p = FindPlayer()) p->forbidShot = ArgFlag(a[0]) ? 1 : 0;
  return r;
}
script_value* ForbidBomb(script_value* r, script_machine*, int, script_value* a) {
  if (CSTGPlayerBase* p = FindPlayer()) p->forbidBomb = ArgFlag(a[0]) ? 1 : 0;
  return r;
}

// ---- Slow-down and effects.

void RequestSlow(int32_t slot, script_value* a) {
  // Only the upper end is limited: 5 becomes 3, while 2 and negative values pass through
  // unchanged.
  if (SystemServices* services = GetSystemServices()) services->SetSlow(slot, std::min(ArgInt(a[0]), kMaxSlowLevel));
}
// The spell and player tables' requests go to the player's slot, the enemy and stage tables' to the
// enemies'.
script_value* SlowPlayerSide(script_value* r, script_machine*, int, script_value* a) {
  RequestSlow(0, a);
  return r;
}
// Scripts know this body and SlowPlayerSide under the one name Slow; the table a script runs with
// decides which of the two it reaches, so their table masks must not overlap.
script_value* SlowEnemySide(script_value* r, script_machine*, int, script_value* a) {
  RequestSlow(1, a);
  return r;
}
script_value* Aurelith(script_value* r, script_machine*, int, script_value* a) {
  CSTGTaskEffect* effects = GetSTGTaskEffect();
  // The border lives under one fixed id, so finding that id means a border is already present and
  // a second is refused.
  if (effects == nullptr || effects->FindById(CSTGTaskEffect::kBorderId) != nullptr) return r;
  const CSTGPlayerBase* p = FindPlayer();
  // Only a player who exists and is not in the normal state blocks the border; with no player at
  // all it is still made.
  if (p != nullptr && p->state != CSTGPlayerBase::kNormal) return r;
  // The effect manager takes ownership. It must be added under kBorderId, or the check above would
  // not find it on the next call.
  effects->AddEffect(std::make_unique<CSTGAurelith>(ArgInt(a[0])), CSTGTaskEffect::kBorderId);
  return r;
}
script_value* SetEffectLayer(script_value* r, script_machine*, int, script_value* a) {
  if (CSTGTaskEffect* effects = GetSTGTaskEffect()) effects->SetEffectLayer(ArgInt(a[0]));
  return r;
}
script_value* CollectItems(script_value* r, script_machine*, int, script_value*) {
  if (CSTGItemManager* items = GetItemManager()) items->CollectAllItems(0);
  return r;
}

// ---- Enemies.

script_value* DeleteAllEnemy(script_value* r, script_machine*, int, script_value*) {
  // Goes through the manager's delete method, whereas the next two bodies go through its life-zero
  // methods.
  if (CSTGTaskEnemy* enemies = GetSTGTaskEnemy()) enemies->DeleteAllEnemy();
  return r;
}
script_value* SetLifeZeroToAllEnemy(script_value* r, script_machine*, int, script_value*) {
  if (CSTGTaskEnemy* enemies = GetSTGTaskEnemy()) enemies->SetLifeZeroToAllEnemy();
  return r;
}
script_value* DeleteAllEnemyWithoutBoss(script_value* r, script_machine*, int, script_value*) {
  // Uses the life-zero method that spares bosses, not a delete method, so it behaves like
  // SetLifeZeroToAllEnemy and not like DeleteAllEnemy.
  if (CSTGTaskEnemy* enemies = GetSTGTaskEnemy()) enemies->SetLifeZeroToAllEnemyWithoutBoss();
  return r;
}

// ---- Enemy shots and the shot defaults.

script_value* DeleteEnemyShotInCircle(script_value* r, script_machine*, int, script_value* a) {
  CSTGTaskShot* shots = GetShotManager();
  if (shots == nullptr) return r;
  // The selector comes first in the script's arguments, so the circle starts at a[1].
  const float x = ArgFloat(a[1]), y = ArgFloat(a[2]), radius = ArgFloat(a[3]);
  switch (ArgInt(a[0])) {
    // ALL deletes the shots in the circle, while SHOT below only deals them damage. The fourth
    // argument, 0 here, is 1 in DeleteEnemyShotImmediatelyInCircle.
    case kAll: shots->DeleteEnemyShotsInCircle(x, y, radius, 0, 1); break;
    case kShot: shots->DamageEnemyShotsInCircle(x, y, radius, kShotDamage); break;
    default: break;
  }
  return r;
}
script_value* DeleteEnemyShotImmediatelyInCircle(script_value* r, script_machine*, int, script_value* a) {
  CSTGTaskShot* shots = GetShotManager();
  if (shots == nullptr) return r;
  const float x = ArgFloat(a[1]), y = ArgFloat(a[2]), radius = ArgFloat(a[3]);
  // Both selectors use the delete call here and differ only in its last argument, 1 for ALL and 0
  // for SHOT. No damage amount is involved, unlike SHOT in DeleteEnemyShotInCircle.
  switch (ArgInt(a[0])) {
    case kAll: shots->DeleteEnemyShotsInCircle(x, y, radius, 1, 1); break;
    case kShot: shots->DeleteEnemyShotsInCircle(x, y, radius, 1, 0); break;
    default: break;
  }
  return r;
}
// ALL fades every enemy shot; SHOT takes the bomb damage off every one, so bomb-resistant shots stay.
script_value* DeleteEnemyShot(script_value* r, script_machine*, int, script_value* a) {
  CSTGTaskShot* shots = GetShotManager();
  if (shots == nullptr) return r;
  switch (ArgInt(a[0])) {
    case kAll: shots->FadeEnemyShots(); break;
    case kShot: shots->DamageEnemyShots(kShotDamage); break;
    default: break;
  }
  return r;
}
script_value* DeleteEnemyShotToItem(script_value* r, script_machine*, int, script_value* a) {
  // The answer is dropped on purpose of the row's form: this builtin has no result, so an unknown
  // selector passes silently.
  EnemyShotsToItemsBySelector(ArgInt(a[0]));
  return r;
}
script_value* DeleteEnemyShotToItemInCircle(script_value* r, script_machine*, int, script_value* a) {
  EnemyShotsToItemsInCircleBySelector(ArgInt(a[0]), ArgFloat(a[1]), ArgFloat(a[2]), ArgFloat(a[3]));
  return r;
}
script_value* SetShotColor(script_value* r, script_machine*, int, script_value* a) {
  // Maps the script's 0 to 255 onto 0.0 to 1.0: 255 gives 1.0 and 51 gives 0.2. Values outside
  // that range are not limited here, so 510 is handed on as 2.0.
  if (CSTGTaskShot* shots = GetShotManager())
    shots->SetShotColour(static_cast<float>(ArgInt(a[0])) / 255.0f, static_cast<float>(ArgInt(a[1])) / 255.0f,
                         static_cast<float>(ArgInt(a[2])) / 255.0f);
  return r;
}
script_value* SetShotAutoDeleteClip(script_value* r, script_machine*, int, script_value* a) {
  if (CSTGTaskShot* shots = GetShotManager()) {
    // A negative margin counts as 0, so the clip can be widened by a script but not drawn inwards:
    // -20 becomes 0 and 64 stays 64.
    auto margin = [](const script_value& v) { return static_cast<float>(std::max(ArgInt(v), 0)); };
    shots->SetAutoDeleteClip(margin(a[0]), margin(a[1]), margin(a[2]), margin(a[3]));
  }
  return r;
}

}  // namespace

bool EnemyShotsToItemsBySelector(int32_t selector) {
  // The selector is judged before the manager is looked up, so the answer depends on the selector
  // alone: 256 without a shot manager still gives true, although no shot is turned.
  if (selector != kAll && selector != kShot) return false;
  if (CSTGTaskShot* shots = GetShotManager()) {
    // ALL turns the shots directly. SHOT goes through damage, with the same amount that
    // DeleteEnemyShot uses.
    if (selector == kAll) shots->EnemyShotsToItems();
    else shots->DamageEnemyShotsToItems(kShotDamage);
  }
  return true;
}

bool EnemyShotsToItemsInCircleBySelector(int32_t selector, float x, float y, float r) {
  // Same contract as the version without a circle: the answer tells whether the selector is known,
  // not whether a shot lay inside.
  if (selector != kAll && selector != kShot) return false;
  if (CSTGTaskShot* shots = GetShotManager()) {
    if (selector == kAll) shots->EnemyShotsToItemsInCircle(x, y, r);
    else shots->DamageEnemyShotsToItemsInCircle(x, y, r, kShotDamage);
  }
  return true;
}

const SharedRows& StateRows() {
  // A mask holds one bit for each table that offers the row. This one serves more than the border:
  // the lives, hit and shot-ban rows use it too, so changing it moves them all.
  constexpr uint32_t kBorderTables = kSpellTable | kEnemyTable | kPlayerTable | kStageTable;
  constexpr uint32_t kShotTables = kEnemyTable | kShotTable | kStageTable;
  constexpr uint32_t kEffectTables = kSpellTable | kEnemyTable | kPlayerTable;
  constexpr uint32_t kAllEnemyTables = kSpellTable | kPlayerTable | kStageTable;
  // Leaves out the enemy table, which has bodies of its own for these names built on the two
  // selector functions above.
  constexpr uint32_t kNotEnemyShotTables = kSpellTable | kPlayerTable | kShotTable | kStageTable;
  // Built on the first call and kept for the rest of the run, so the returned reference stays
  // valid. The number in each row is the argument count and must cover the highest a[] index its
  // body reads, since the bodies do not check it: DeleteEnemyShotInCircle reads a[0] to a[3] and
  // is listed with 4.
  static const SharedRows rows = {
      {{"CollectItems", CollectItems, 0}, kAllTables},
      {{"AddScore", AddScore, 1}, kAllTables},
      {{"AddGraze", AddGraze, 1}, kAllTables},
      {{"SetAllowedContinueCount", SetAllowedContinueCount, 1}, kAllTables},
      {{"SetRateScoreSystemEnable", SetRateScoreSystemEnable, 1}, kAllTables},
      {{"SetDefaultStatusVisible", SetDefaultStatusVisible, 1}, kAllTables},
      {{"AddPoint", AddPoint, 1}, kFiveTables},
      {{"AddPlayerLife", AddPlayerLife, 1}, kFiveTables},
      {{"AddBomb", AddBomb, 1}, kFiveTables},
      // The spell table lists AddBomb on a second row of the same body.
      {{"AddBomb", AddBomb, 1}, kSpellTable},
      {{"SetNormPoint", SetNormPoint, 1}, kFiveTables},
      {{"ForbidBomb", ForbidBomb, 1}, kFiveTables},
      {{"DeleteEnemyShotInCircle", DeleteEnemyShotInCircle, 4}, kFiveTables},
      {{"DeleteEnemyShotImmediatelyInCircle", DeleteEnemyShotImmediatelyInCircle, 4}, kFiveTables},
      {{"DeleteEnemyShot", DeleteEnemyShot, 1}, kNotEnemyShotTables},
      {{"DeleteEnemyShotToItem", DeleteEnemyShotToItem, 1}, kNotEnemyShotTables},
      {{"DeleteEnemyShotToItemInCircle", DeleteEnemyShotToItemInCircle, 4}, kNotEnemyShotTables},
      {{"Aurelith", Aurelith, 1}, kBorderTables},
      {{"Slow", SlowPlayerSide, 1}, kSpellTable | kPlayerTable},
      {{"Slow", SlowEnemySide, 1}, kEnemyTable | kStageTable},
      {{"DeleteAllEnemyWithoutBoss", DeleteAllEnemyWithoutBoss, 0}, kBorderTables},
      {{"ExtendPlayer", ExtendPlayer, 1}, kBorderTables},
      {{"ShootDownPlayer", ShootDownPlayer, 0}, kBorderTables},
      {{"ForbidShot", ForbidShot, 1}, kBorderTables},
      {{"SetPlayerX", SetPlayerX, 1}, kShotTables | kSpellTable},
      {{"SetPlayerY", SetPlayerY, 1}, kShotTables | kSpellTable},
      {{"SetShotColor", SetShotColor, 3}, kShotTables},
      {{"SetShotAutoDeleteClip", SetShotAutoDeleteClip, 4}, kShotTables},
      {{"SetPlayerInvincibility", SetPlayerInvincibility, 1}, kEffectTables},
      {{"SetEffectLayer", SetEffectLayer, 1}, kEffectTables},
      {{"DeleteAllEnemy", DeleteAllEnemy, 0}, kAllEnemyTables},
      {{"SetLifeZeroToAllEnemy", SetLifeZeroToAllEnemy, 0}, kAllEnemyTables},
      {{"Retry", Retry, 0}, kStageTable},
  };
  return rows;
}

}  // namespace stg
