/*
 * Answers script questions about the running stage without changing the objects asked about,
 * though beginning an enemy enumeration does touch the enemy manager. Each row fetches the
 * manager, player, scene or pacer it needs at the time of the call, since any of them can be
 * missing. What a script then receives differs from row to row: a zero or false, a fixed position,
 * or r left as it was. The small helpers at the top and the two scene templates hold the lookups
 * that several rows share.
 */
#include "stg/builtin/query_builtins.h"

#include <cstdint>

#include "framework/graphics/auto_fps_controller.h"
#include "framework/graphics/fps_controller.h"
#include "framework/graphics/pacing_mode.h"
#include "framework/task/task_ids.h"
#include "framework/task/task_manager.h"
#include "platform/clock.h"
#include "script/run_budget.h"
#include "stg/play_field.h"
#include "stg/builtin/builtin_values.h"
#include "stg/builtin/object_ids.h"
#include "stg/effect/aurelith_border.h"
#include "stg/effect/effect_manager.h"
#include "stg/enemy/enemy_base.h"
#include "stg/enemy/enemy_manager.h"
#include "stg/player/find_player.h"
#include "stg/player/player_base.h"
#include "stg/shot/task_shot.h"
#include "stg/stage/stg_system.h"
#include "stg/stage/system_services.h"

namespace stg {

namespace {

using builtin::ArgInt;
using builtin::ReturnFlag;
using builtin::ReturnReal;
using script::script_machine;
using script::script_value;

// Numbers a script passes as the second argument of GetEnemyInfo and GetEnemyInfoDefault.
constexpr int32_t kEnemyX = 7, kEnemyY = 8, kEnemyLife = 9;
// Answers of GetPlayerMoveState. They share 7 and 8 with the enemy codes above, so a number has
// meaning only together with its row.
constexpr int32_t kMoveSlow = 7, kMoveNormal = 8;
constexpr int32_t kPlayerSpeedHigh = 10;
// The script's 256 means every graphic and is translated to the shot manager's own code before
// counting.
constexpr int32_t kAllGraphics = 256, kAnyGraphic = -0x10000;

// Null both when there is no enemy manager and when it has no boss, so callers need one check.
CSTGEnemyBase* Boss() {
  CSTGTaskEnemy* enemies = GetSTGTaskEnemy();
  return enemies != nullptr ? enemies->GetBoss() : nullptr;
}

// The boss, else the enemy of the lowest id among 1..255 (the lowest slot among equal ids), else null.
const CSTGEnemyBase* LeadingEnemy() {
  CSTGTaskEnemy* enemies = GetSTGTaskEnemy();
  if (enemies == nullptr) return nullptr;
  // With a boss present the answer is ready here, and the running script is not charged for the
  // walk.
  if (const CSTGEnemyBase* boss = enemies->GetBoss()) return boss;
  // The walk costs the running script one object per slot, as the manager's own walks do.
  script::run_budget::charge_objects(CSTGTaskEnemy::kSlotCount);
  const CSTGEnemyBase* best = nullptr;
  for (int32_t slot = 0; slot < CSTGTaskEnemy::kSlotCount; ++slot) {
    const CSTGEnemyBase* e = enemies->EnemyAt(slot);
    // Skips empty slots and enemies whose id lies outside 1..255, so an id of 0 or below cannot
    // win as the lowest.
    if (e == nullptr || e->GetId() < 1 || e->GetId() > 255) continue;
    // The strict comparison keeps the earlier slot: with ids 7, 3 and 3 in slot order the second
    // enemy is chosen.
    if (best == nullptr || e->GetId() < best->GetId()) best = e;
  }
  return best;
}

// Left edge plus half the width, with one division at the end: left 32 and width 384 give (384 +
// 64) / 2 = 224.
int32_t CenterX() {
  const stg::PlayField f = stg::GetPlayField();
  return (f.width + 2 * f.left) / 2;
}
// The same sum for the vertical side: top 16 and height 448 give (448 + 32) / 2 = 240.
int32_t CenterY() {
  const stg::PlayField f = stg::GetPlayField();
  return (f.height + 2 * f.top) / 2;
}

bool EffectExists(int32_t id) {
  CSTGTaskEffect* effects = GetSTGTaskEffect();
  return effects != nullptr && effects->FindById(id) != nullptr;
}

// ---- Enemies.

script_value* GetEnemyX(script_value* r, script_machine* m, int, script_value*) {
  const CSTGEnemyBase* e = LeadingEnemy();
  // Without any enemy the answer follows the play field's centre, so it moves when the field is
  // changed.
  return ReturnReal(r, m, e != nullptr ? static_cast<double>(e->x) : CenterX());
}
script_value* GetEnemyY(script_value* r, script_machine* m, int, script_value*) {
  const CSTGEnemyBase* e = LeadingEnemy();
  return ReturnReal(r, m, e != nullptr ? static_cast<double>(e->y) : 240.0);
}
// Asks for the boss alone. With just ordinary enemies on the field GetEnemyX and GetEnemyY follow
// one of them while this row answers 0.
script_value* GetEnemyLife(script_value* r, script_machine* m, int, script_value*) {
  const CSTGEnemyBase* boss = Boss();
  return ReturnReal(r, m, boss != nullptr ? boss->life : 0.0);
}
script_value* GetTimer(script_value* r, script_machine* m, int, script_value*) {
  const CSTGEnemyBase* boss = Boss();
  // A timer of 600 answers 10. A stage without a boss gives 0, the same as a timer that has run
  // out.
  return ReturnReal(r, m, boss != nullptr ? boss->timer / 60 : 0);
}
script_value* GetEnemyNum(script_value* r, script_machine* m, int, script_value*) {
  CSTGTaskEnemy* enemies = GetSTGTaskEnemy();
  return ReturnReal(r, m, enemies != nullptr ? enemies->GetEnemyNum() : 0);
}
script_value* GetEnemyShotCount(script_value* r, script_machine* m, int, script_value*) {
  CSTGTaskShot* shots = GetShotManager();
  return ReturnReal(r, m, shots != nullptr ? shots->GetEnemyShotCount() : 0);
}
script_value* GetEnemyShotCountEx(script_value* r, script_machine* m, int, script_value* a) {
  CSTGTaskShot* shots = GetShotManager();
  if (shots == nullptr) return ReturnReal(r, m, 0);
  const int32_t graphic = ArgInt(a[3]);
  // 256 is caught before the shift because kAnyGraphic is -65536, a value NormalizeShotGraphicId
  // would turn into -65535, the code of one graphic.
  const int32_t code = graphic == kAllGraphics ? kAnyGraphic : NormalizeShotGraphicId(graphic);
  return ReturnReal(r, m, shots->GetEnemyShotCountInCircle(ArgInt(a[0]), ArgInt(a[1]), ArgInt(a[2]), code));
}
// The enumeration is kept by the enemy manager and not by the calling script, so scripts that
// enumerate in turn share it. The answer is 0 whatever the manager did.
script_value* EnumEnemyBegin(script_value* r, script_machine* m, int, script_value*) {
  if (CSTGTaskEnemy* enemies = GetSTGTaskEnemy()) enemies->EnumEnemyBegin();
  return ReturnReal(r, m, 0);
}
// Closes nothing despite its name: it reads how many enemies the enumeration holds, the number a
// script needs before it asks for ids by index.
script_value* EnumEnemyEnd(script_value* r, script_machine* m, int, script_value*) {
  CSTGTaskEnemy* enemies = GetSTGTaskEnemy();
  return ReturnReal(r, m, enemies != nullptr ? enemies->GetEnumCount() : 0);
}
script_value* EnumEnemyGetID(script_value* r, script_machine* m, int, script_value* a) {
  CSTGTaskEnemy* enemies = GetSTGTaskEnemy();
  // Without the manager the answer is -1, an id that the object rows find nothing for.
  return ReturnReal(r, m, enemies != nullptr ? enemies->EnumEnemyGetID(ArgInt(a[0])) : -1);
}
// The enemy's x, y or life, 0 for another `what`.
double EnemyInfo(const CSTGEnemyBase& e, int32_t what) {
  switch (what) {
    case kEnemyX: return e.x;
    case kEnemyY: return e.y;
    case kEnemyLife: return e.life;
    default: return 0;
  }
}
// The misses differ: no manager answers the number 0, an unknown enemy answers the flag false, and
// an unknown code falls to the 0 in EnemyInfo.
script_value* GetEnemyInfo(script_value* r, script_machine* m, int, script_value* a) {
  CSTGTaskEnemy* enemies = GetSTGTaskEnemy();
  if (enemies == nullptr) return ReturnReal(r, m, 0);
  const CSTGEnemyBase* e = enemies->GetEnemyById(ArgInt(a[0]));
  if (e == nullptr) return ReturnFlag(r, m, false);
  return ReturnReal(r, m, EnemyInfo(*e, ArgInt(a[1])));
}
script_value* GetEnemyInfoDefault(script_value* r, script_machine* m, int, script_value* a) {
  CSTGTaskEnemy* enemies = GetSTGTaskEnemy();
  const CSTGEnemyBase* e = enemies != nullptr ? enemies->GetEnemyById(ArgInt(a[0])) : nullptr;
  const int32_t what = ArgInt(a[1]);
  // The codes are listed again because EnemyInfo answers 0 for an unknown one, which would hide
  // the script's default. A code added there must be added here too, or this row keeps returning
  // a[2].
  if (e == nullptr || (what != kEnemyX && what != kEnemyY && what != kEnemyLife)) {
    *r = a[2];
    return r;
  }
  return ReturnReal(r, m, EnemyInfo(*e, what));
}
script_value* IsBossExisting(script_value* r, script_machine* m, int, script_value*) {
  return ReturnFlag(r, m, Boss() != nullptr);
}
script_value* OnEnemySpell(script_value* r, script_machine* m, int, script_value*) {
  const CSTGEnemyBase* boss = Boss();
  // A score other than 0 on the boss is what marks a spell in progress here; no separate flag is
  // read.
  return ReturnFlag(r, m, boss != nullptr && boss->score != 0);
}
script_value* OnEnemyLastSpell(script_value* r, script_machine* m, int, script_value*) {
  const CSTGEnemyBase* boss = Boss();
  return ReturnFlag(r, m, boss != nullptr && boss->IsLastSpell());
}
script_value* GetSpellCardBonusScore(script_value* r, script_machine* m, int, script_value*) {
  CSTGEnemyBase* boss = Boss();
  return ReturnReal(r, m, boss != nullptr ? boss->GetSpellCardBonusScore() : 0);
}

// ---- The player.

script_value* GetPlayerX(script_value* r, script_machine* m, int, script_value*) {
  const CSTGPlayerBase* p = FindPlayer();
  return ReturnReal(r, m, p != nullptr ? static_cast<double>(p->x) : 0.0);
}
script_value* GetPlayerY(script_value* r, script_machine* m, int, script_value*) {
  const CSTGPlayerBase* p = FindPlayer();
  // Without a player the position reads as (0, 300), fixed numbers that do not depend on the play
  // field.
  return ReturnReal(r, m, p != nullptr ? static_cast<double>(p->y) : 300.0);
}
// Comes from the selection stored in the scene and not from the player object, so it is answered
// even while no player exists.
script_value* GetPlayerType(script_value* r, script_machine* m, int, script_value*) {
  const CSTGSystem* scene = GetSTGSystem();
  return ReturnReal(r, m, scene != nullptr ? scene->GetPlayerSelectInfo().builtInType : 0);
}
// With no player r is handed back untouched rather than set to 0, so a missing player does not
// read as zero lives. GetPlayerBomb and GetPlayerMoveState do the same.
script_value* GetPlayerLife(script_value* r, script_machine* m, int, script_value*) {
  const CSTGPlayerBase* p = FindPlayer();
  return p != nullptr ? ReturnReal(r, m, p->lives) : r;
}
script_value* GetPlayerBomb(script_value* r, script_machine* m, int, script_value*) {
  const CSTGPlayerBase* p = FindPlayer();
  return p != nullptr ? ReturnReal(r, m, p->bombs) : r;
}
script_value* GetPlayerMoveState(script_value* r, script_machine* m, int, script_value*) {
  const CSTGPlayerBase* p = FindPlayer();
  // Any non-zero slow counts as slow movement and answers 7; otherwise the answer is 8.
  return p != nullptr ? ReturnReal(r, m, p->slow != 0 ? kMoveSlow : kMoveNormal) : r;
}
script_value* GetPlayerInfo(script_value* r, script_machine* m, int, script_value* a) {
  const CSTGPlayerBase* p = FindPlayer();
  if (p == nullptr) return ReturnReal(r, m, 0);
  // Just the code 10 selects the fast speed. Every other argument, including an unknown one,
  // answers the slow speed.
  return ReturnReal(r, m, ArgInt(a[0]) == kPlayerSpeedHigh ? p->fastSpeed : p->slowSpeed);
}
script_value* GetTimeOfPlayerInvincibility(script_value* r, script_machine* m, int, script_value*) {
  const CSTGPlayerBase* p = FindPlayer();
  // Values below zero are reported as 0, so a script can treat the answer as remaining time
  // without checking its sign.
  return ReturnReal(r, m, p != nullptr && p->invincibility > 0 ? p->invincibility : 0);
}
// Any one of three causes is enough: the player's forbidBomb, the player's lastSpellMiss or a boss
// on its last spell. The boss part is judged even when there is no player.
script_value* IsForbidBomb(script_value* r, script_machine* m, int, script_value*) {
  const CSTGPlayerBase* p = FindPlayer();
  const CSTGEnemyBase* boss = Boss();
  return ReturnFlag(r, m, (p != nullptr && (p->forbidBomb != 0 || p->lastSpellMiss != 0)) ||
                              (boss != nullptr && boss->IsLastSpell()));
}
script_value* OnPlayerMissed(script_value* r, script_machine* m, int, script_value*) {
  const CSTGPlayerBase* p = FindPlayer();
  if (p == nullptr) return r;
  // Two states count as missed, so the answer is already true in the death-bomb window and not
  // just from the respawn on.
  return ReturnFlag(r, m, p->state == CSTGPlayerBase::kRespawn || p->state == CSTGPlayerBase::kDeathBombWindow);
}

// ---- The stage scene's counters and flags (0 or false without the scene).

template <typename Read>
script_value* SceneReal(script_value* r, script_machine* m, Read read) {
  // The reader runs only when the scene exists, so the lambdas below can use the reference freely.
  // Its result becomes a double, which holds whole numbers exactly up to 2^53.
  const CSTGSystem* scene = GetSTGSystem();
  return ReturnReal(r, m, scene != nullptr ? static_cast<double>(read(*scene)) : 0.0);
}
template <typename Read>
script_value* SceneFlag(script_value* r, script_machine* m, Read read) {
  // The && stops before read when the scene is missing; swapping its sides would dereference a
  // null pointer.
  const CSTGSystem* scene = GetSTGSystem();
  return ReturnFlag(r, m, scene != nullptr && read(*scene));
}

// Score, graze and point sit together in the object GetScore() returns, while the miss, bomb and
// continue counters further down are fields of the scene itself.
script_value* GetScore(script_value* r, script_machine* m, int, script_value*) {
  return SceneReal(r, m, [](const CSTGSystem& s) { return s.GetScore().score; });
}
script_value* GetGraze(script_value* r, script_machine* m, int, script_value*) {
  return SceneReal(r, m, [](const CSTGSystem& s) { return s.GetScore().graze; });
}
script_value* GetPoint(script_value* r, script_machine* m, int, script_value*) {
  return SceneReal(r, m, [](const CSTGSystem& s) { return s.GetScore().point; });
}
script_value* GetMissCount(script_value* r, script_machine* m, int, script_value*) {
  return SceneReal(r, m, [](const CSTGSystem& s) { return s.missCount; });
}
script_value* GetMissCountInThisSpell(script_value* r, script_machine* m, int, script_value*) {
  return SceneReal(r, m, [](const CSTGSystem& s) { return s.missInSpell; });
}
script_value* GetBombCount(script_value* r, script_machine* m, int, script_value*) {
  return SceneReal(r, m, [](const CSTGSystem& s) { return s.bombCount; });
}
script_value* GetBombCountInThisSpell(script_value* r, script_machine* m, int, script_value*) {
  return SceneReal(r, m, [](const CSTGSystem& s) { return s.bombInSpell; });
}
script_value* GetAllowedContinueCount(script_value* r, script_machine* m, int, script_value*) {
  return SceneReal(r, m, [](const CSTGSystem& s) { return s.allowedContinues; });
}
// The scene keeps its flags as numbers, so this row and the two after it compare with 0 to give
// the script a real flag.
script_value* Continued(script_value* r, script_machine* m, int, script_value*) {
  return SceneFlag(r, m, [](const CSTGSystem& s) { return s.continued != 0; });
}
script_value* UsedDebugKey(script_value* r, script_machine* m, int, script_value*) {
  return SceneFlag(r, m, [](const CSTGSystem& s) { return s.usedDebugKeyFlag != 0; });
}
script_value* IsReplay(script_value* r, script_machine* m, int, script_value*) {
  return SceneFlag(r, m, [](const CSTGSystem& s) { return s.playbackFlag != 0; });
}

// ---- Fixed-id effects and the event task.

script_value* OnBomb(script_value* r, script_machine* m, int, script_value*) {
  // The bomb has a reserved effect id, so whether an effect is registered under it is the whole
  // answer; the player is not asked.
  return ReturnFlag(r, m, EffectExists(CSTGTaskEffect::kBombId));
}
script_value* GetTimeOfAurelith(script_value* r, script_machine* m, int, script_value*) {
  CSTGTaskEffect* effects = GetSTGTaskEffect();
  // The cast checks that the effect under the border's id really is a CSTGAurelith. A null or
  // another class leads to the answer 0.
  const auto* border =
      effects != nullptr ? dynamic_cast<const CSTGAurelith*>(effects->FindById(CSTGTaskEffect::kBorderId)) : nullptr;
  return ReturnReal(r, m, border != nullptr ? border->GetTime() : 0);
}
script_value* IsBGStopping(script_value* r, script_machine* m, int, script_value*) {
  return ReturnFlag(r, m, EffectExists(CSTGTaskEffect::kTimeStopId));
}
// True as long as a task is registered under the event script's id in the game's task manager;
// whether that task has work left is not looked at.
script_value* OnEvent(script_value* r, script_machine* m, int, script_value*) {
  const CTaskManager* tasks = GetGameTaskManager();
  return ReturnFlag(r, m, tasks != nullptr && tasks->GetTask(kEventScriptTaskId) != nullptr);
}

// ---- The play field and the timing.

script_value* GetClipMinX(script_value* r, script_machine* m, int, script_value*) {
  return ReturnReal(r, m, stg::GetPlayField().left);
}
script_value* GetClipMinY(script_value* r, script_machine* m, int, script_value*) {
  return ReturnReal(r, m, stg::GetPlayField().top);
}
// Derived from the left edge and the width: 32 and 384 give 416. GetClipMaxY does the same with
// top and height.
script_value* GetClipMaxX(script_value* r, script_machine* m, int, script_value*) {
  const stg::PlayField f = stg::GetPlayField();
  return ReturnReal(r, m, f.left + f.width);
}
script_value* GetClipMaxY(script_value* r, script_machine* m, int, script_value*) {
  const stg::PlayField f = stg::GetPlayField();
  return ReturnReal(r, m, f.top + f.height);
}
script_value* GetCenterX(script_value* r, script_machine* m, int, script_value*) {
  return ReturnReal(r, m, CenterX());
}
script_value* GetCenterY(script_value* r, script_machine* m, int, script_value*) {
  return ReturnReal(r, m, CenterY());
}
// The pacing mode decides which controller is asked: under variable pacing the answer is the
// controller's work rate, otherwise its frame rate. It is 0 when the controller in question is
// missing.
script_value* GetFps(script_value* r, script_machine* m, int, script_value*) {
  if (IsVariablePacing()) {
    const CAutoFpsController* pacer = GetAutoFpsController();
    return ReturnReal(r, m, pacer != nullptr ? pacer->GetWorkRate() : 0.0f);
  }
  const CFpsController* pacer = GetFpsController();
  return ReturnReal(r, m, pacer != nullptr ? pacer->GetFps() : 0.0f);
}
script_value* GetTime(script_value* r, script_machine* m, int, script_value*) {
  const CSTGSystem* scene = GetSTGSystem();
  const uint32_t start = scene != nullptr ? scene->stageStartTime : 0;
  // Unsigned subtraction survives a wrap of the clock: a start of 0xFFFFFF00 and a reading of
  // 0x100 give 0x200, which is 512. Without the scene the start is 0 and the raw clock reading is
  // returned.
  return ReturnReal(r, m, static_cast<uint32_t>(platform::timeGetTime() - start));
}
// A missing pacer answers true, unlike the zero defaults elsewhere, so scripts that draw on render
// frames still draw. Under fixed pacing just a forced skip makes the answer false.
script_value* IsRenderFrame(script_value* r, script_machine* m, int, script_value*) {
  if (IsVariablePacing()) {
    const CAutoFpsController* pacer = GetAutoFpsController();
    return ReturnFlag(r, m, pacer == nullptr || pacer->IsDrawFrame());
  }
  const CFpsController* pacer = GetFpsController();
  return ReturnFlag(r, m, pacer == nullptr || !pacer->IsForcedSkipFrame());
}

}  // namespace

const SharedRows& QueryRows() {
  // The masks name the tables of rows that are not offered everywhere. The bonus tables leave out
  // the shot table, the missed tables also the player's, the effect tables the shot and event
  // tables, and the event query tables the spell table as well.
  constexpr uint32_t kBonusTables = kSpellTable | kEnemyTable | kEventTable | kPlayerTable | kStageTable;
  constexpr uint32_t kMissedTables = kSpellTable | kEnemyTable | kEventTable | kStageTable;
  constexpr uint32_t kEffectTables = kSpellTable | kEnemyTable | kPlayerTable | kStageTable;
  constexpr uint32_t kEventQueryTables = kEnemyTable | kPlayerTable | kStageTable;
  static const SharedRows rows = {
      {{"GetEnemyX", GetEnemyX, 0}, kAllTables},
      {{"GetEnemyY", GetEnemyY, 0}, kAllTables},
      {{"GetEnemyLife", GetEnemyLife, 0}, kAllTables},
      {{"GetTimer", GetTimer, 0}, kAllTables},
      {{"GetEnemyNum", GetEnemyNum, 0}, kAllTables},
      {{"GetEnemyShotCount", GetEnemyShotCount, 0}, kAllTables},
      {{"GetEnemyShotCountEx", GetEnemyShotCountEx, 4}, kAllTables},
      {{"GetPlayerX", GetPlayerX, 0}, kAllTables},
      {{"GetPlayerY", GetPlayerY, 0}, kAllTables},
      {{"GetPlayerType", GetPlayerType, 0}, kAllTables},
      // The event table lists GetPlayerType on a second row of the same body.
      {{"GetPlayerType", GetPlayerType, 0}, kEventTable},
      {{"GetPlayerLife", GetPlayerLife, 0}, kAllTables},
      {{"GetPlayerBomb", GetPlayerBomb, 0}, kAllTables},
      {{"GetPlayerInfo", GetPlayerInfo, 1}, kAllTables},
      {{"GetMissCount", GetMissCount, 0}, kAllTables},
      {{"GetMissCountInThisSpell", GetMissCountInThisSpell, 0}, kAllTables},
      {{"GetBombCount", GetBombCount, 0}, kAllTables},
      {{"GetBombCountInThisSpell", GetBombCountInThisSpell, 0}, kAllTables},
      {{"IsForbidBomb", IsForbidBomb, 0}, kAllTables},
      {{"GetScore", GetScore, 0}, kAllTables},
      {{"GetGraze", GetGraze, 0}, kAllTables},
      {{"GetPoint", GetPoint, 0}, kAllTables},
      {{"Continued", Continued, 0}, kAllTables},
      {{"GetAllowedContinueCount", GetAllowedContinueCount, 0}, kAllTables},
      {{"OnBomb", OnBomb, 0}, kAllTables},
      {{"OnEnemySpell", OnEnemySpell, 0}, kAllTables},
      {{"OnEnemyLastSpell", OnEnemyLastSpell, 0}, kAllTables},
      {{"IsBossExisting", IsBossExisting, 0}, kAllTables},
      {{"GetCenterX", GetCenterX, 0}, kAllTables},
      {{"GetCenterY", GetCenterY, 0}, kAllTables},
      {{"GetClipMinX", GetClipMinX, 0}, kAllTables},
      {{"GetClipMaxX", GetClipMaxX, 0}, kAllTables},
      {{"GetClipMinY", GetClipMinY, 0}, kAllTables},
      {{"GetClipMaxY", GetClipMaxY, 0}, kAllTables},
      {{"GetFps", GetFps, 0}, kAllTables},
      {{"GetTime", GetTime, 0}, kAllTables},
      {{"IsRenderFrame", IsRenderFrame, 0}, kAllTables},
      {{"EnumEnemyBegin", EnumEnemyBegin, 0}, kFiveTables},
      {{"EnumEnemyEnd", EnumEnemyEnd, 0}, kFiveTables},
      {{"EnumEnemyGetID", EnumEnemyGetID, 1}, kFiveTables},
      {{"GetEnemyInfo", GetEnemyInfo, 2}, kFiveTables},
      {{"GetEnemyInfoDefault", GetEnemyInfoDefault, 3}, kFiveTables},
      {{"GetPlayerMoveState", GetPlayerMoveState, 0}, kFiveTables},
      {{"UsedDebugKey", UsedDebugKey, 0}, kFiveTables},
      {{"GetSpellCardBonusScore", GetSpellCardBonusScore, 0}, kBonusTables},
      {{"IsReplay", IsReplay, 0}, kBonusTables},
      {{"OnPlayerMissed", OnPlayerMissed, 0}, kMissedTables},
      {{"GetTimeOfPlayerInvincibility", GetTimeOfPlayerInvincibility, 0}, kEffectTables},
      {{"GetTimeOfAurelith", GetTimeOfAurelith, 0}, kEffectTables},
      {{"IsBGStopping", IsBGStopping, 0}, kEffectTables},
      {{"OnEvent", OnEvent, 0}, kEventQueryTables},
  };
  return rows;
}

}  // namespace stg
