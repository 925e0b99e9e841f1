// The statements of a first-generation shot script.
#include "stg/shot/shot_script.h"

#include "framework/math/int_truncate.h"
#include "stg/hit/hit_registry_task.h"
#include "stg/player/find_player.h"
#include "stg/player/player_base.h"
#include "stg/shot/firstgen_shot_statements.h"
#include "stg/enemy/enemy_manager.h"

namespace {

// Bomb resistance is not a flag here but a life of 16777216: Work removes the shot only once life
// is down to 0 or below.
constexpr int32_t kBombResistLife = 0x1000000;

// Without an enemy manager or a boss the answer is an empty reference, so the caller needs no test
// of its own.
EnemyRef BossRef() {
  const CSTGTaskEnemy* enemies = GetSTGTaskEnemy();
  const CSTGEnemyBase* boss = enemies != nullptr ? enemies->GetBoss() : nullptr;
  return boss != nullptr ? enemies->RefOf(boss) : EnemyRef{};
}

}  // namespace

// Arguments are evaluated only inside the branch that matches, through `num` and `f`, and each use
// evaluates the expression anew. Names tested here win over the drawing statements, then come the
// shared shot statements, and last the application's.
int32_t CSTGShotScript::CallStatement(CallRecord r) {
  const std::string_view n = r.name;
  auto num = [&](size_t i) { return Evaluate(r.args[i]); };
  auto f = [&](size_t i) { return static_cast<float>(num(i)); };
  if (n == "@DrawLoop") return 1;
  if (n == "SetDefault") {
    SetGraphic(EvaluateShotGraphic(r.args[0]));
  } else if (n == "SetX" || n == "SetY") {
    (n == "SetX" ? x : y) = f(0);
    // SetX and SetY also halt the shot, so a speed has to be set after them: SetSpeed(3) followed
    // by SetX(100) leaves it at rest.
    speed = 0.0f;
    movement_.mode = ScriptShotMovement::kNone;
    movement_.framesLeft = 0.0f;
  } else if (n == "SetSpeed") {
    speed = f(0);
  } else if (n == "SetAngle") {
    angle = f(0);
  } else if (n == "SetCollisionB") {
    // Read into locals first because C++ does not fix the order in which call arguments are
    // evaluated.
    const float cx = f(0), cy = f(1), cr = f(2);
    if (stg::HitRegistryTask* hits = stg::GetHitRegistryTask()) hits->AddShotCircle(cx, cy, cr, kSideEnemy, 0, this);
  } else if (n == "SetCollisionBDefault") {
    RegisterHitCircles(x, y, rect, angle);
  } else if (n == "SetBombResist") {
    life = kBombResistLife;
  } else if (n == "SetMovePosition01") {
    const float a = f(0), b = f(1), c = f(2);
    movement_.SetMovePosition01(*this, a, b, c);
  } else if (n == "SetMovePosition02") {
    const float a = f(0), b = f(1);
    // The frame count loses its fraction, so 59.9 becomes 59.
    const auto frames = static_cast<float>(TruncateToInt32(num(2)));
    movement_.SetMovePosition02(*this, a, b, frames);
  } else if (n == "SetMovePosition03") {
    const float a = f(0), b = f(1), c = f(2), d = f(3);
    movement_.SetMovePosition03(*this, a, b, c, d);
  } else if (n == "SetMovePositionHermite") {
    float v[7];
    for (size_t i = 0; i < 7; ++i) v[i] = f(i);
    movement_.SetMovePositionHermite(*this, v[0], v[1], v[2], v[3], v[4], v[5],
                                     static_cast<float>(TruncateToInt32(v[6])));
  } else if (n == "SetMovePositionRandom01") {
    float v[7];
    for (size_t i = 0; i < 7; ++i) v[i] = f(i);
    movement_.SetMovePositionRandom01(*this, v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
  } else if (n == "SetPlayerX" || n == "SetPlayerY") {
    // Evaluated before the player is looked up, so the expression runs even when there is no
    // player.
    const float value = f(0);
    if (CSTGPlayerBase* player = stg::FindPlayer()) (n == "SetPlayerX" ? player->x : player->y) = value;
  } else if (n == "DrawGraphicDefault") {
    DrawDefault();
  } else if (n == "SetGraphicRect") {
    const int32_t l = TruncateToInt32(num(0)), t = TruncateToInt32(num(1));
    const int32_t rr = TruncateToInt32(num(2)), b = TruncateToInt32(num(3));
    rect = {l, t, rr, b};
  } else if (drawing_.Execute(*this, r, rect)) {
    return 1;
  } else {
    // CreateLaserB of a shot script orbits the boss.
    stg::FirstGenShotContext context{*this, pending_, GetShotBlocks(), shotSource_, x, y, BossRef(),
                                     stg::kFirstGenShotOwner};
    // A negative result means the statement was not taken. Only then may `r` be moved away, as `n`
    // is a view of its name and is not read afterwards.
    const int32_t result = stg::ExecuteFirstGenShotStatement(context, r);
    if (result >= 0) return result;
    return ExecuteAppStatement(std::move(r));
  }
  return 1;
}
