// The statements of a first-generation enemy script.
#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/screen_effect.h"
#include "framework/graphics/texture_manager.h"
#include "framework/math/int_truncate.h"
#include "framework/task/task_manager.h"
#include "stg/effect/concentration.h"
#include "stg/effect/effect_manager.h"
#include "stg/effect/enemy_caption.h"
#include "stg/effect/enemy_cut_in.h"
#include "stg/effect/explosions.h"
#include "stg/effect/time_stop.h"
#include "stg/enemy/enemy_manager.h"
#include "stg/enemy/firstgen_enemy.h"
#include "stg/enemy/motion_blur_strength.h"
#include "stg/event/event_script.h"
#include "stg/hit/task_hit.h"
#include "stg/play_field.h"
#include "stg/player/find_player.h"
#include "stg/player/player_base.h"
#include "stg/shot/firstgen_shot_statements.h"
#include "stg/shot/script_construction_depth.h"
#include "stg/shot/task_shot.h"
#include "stg/stage/stg_system.h"
#include "stg/stage/system_services.h"

namespace {

constexpr int32_t kSideEnemy = 1;
constexpr int32_t kShotKindDamage = 256;
constexpr int32_t kEnemySlowIndex = 1;
constexpr int32_t kMaxSlow = 3;
constexpr int32_t kBlurWorkLayer = 0;
constexpr int32_t kBlurShotRenderLayer = 3;
constexpr int32_t kBlurAllRenderLayer = 1;
constexpr int32_t kBlurCompanionLayer = 4;
constexpr int32_t kBlurTrailMode = 2;

uint32_t LowByte(int32_t v) { return static_cast<uint32_t>(v) & 0xFFu; }

}  // namespace

int32_t CSTGEnemyScript::CallStatement(CallRecord r) {
  const std::string_view n = r.name;
  auto num = [&](size_t i) { return Evaluate(r.args[i]); };
  auto f = [&](size_t i) { return static_cast<float>(num(i)); };
  auto i32 = [&](size_t i) { return TruncateToInt32(num(i)); };
  CSTGTaskEffect* effects = GetSTGTaskEffect();
  if (n == "@DrawLoop") return 1;
  if (n == "SetScore") {
    score = i32(0);
    if (score > 0) {
      if (CSTGSystem* scene = GetSTGSystem()) scene->spellCardBonusFlag = 1;
    }
  } else if (n == "SetLife") {
    SetLife(static_cast<double>(i32(0)));
    CSTGSystem* scene = GetSTGSystem();
    const bool fresh = scene == nullptr || TruncateToInt32(scene->GetScriptPathList().GetRemainingRatio()) == 1 ||
                       scene->GetScriptPathList().GetRecords().size() == 1;
    barFill_ = fresh ? 0.0f : 1.0f;
  } else if (n == "SetTimer") {
    // Seconds in frames, held within the 32-bit range.
    const int64_t frames = static_cast<int64_t>(i32(0)) * 60;
    timer = initialTimer = static_cast<int32_t>(std::clamp<int64_t>(frames, INT32_MIN, INT32_MAX));
  } else if (n == "SetInvincibility") {
    invincibility = i32(0);
  } else if (n == "SetDamageRate") {
    const int32_t shot = i32(0), spell = i32(1);
    shotDamageRate = std::clamp(shot, 0, 100) / 100.0;
    spellDamageRate = std::clamp(spell, 0, 100) / 100.0;
  } else if (n == "SetDurableSpellCard") {
    durable_ = 1;
  } else if (n == "SetSpeed") {
    speed = f(0);
  } else if (n == "SetAngle") {
    angle = f(0);
  } else if (n == "SetCollision" || n == "SetCollisionA" || n == "SetCollisionB") {
    const float cx = f(0), cy = f(1), cr = f(2);
    if (CSTGTaskHit* hits = GetSTGTaskHit()) {
      if (n == "SetCollisionB") {
        hits->AddShotCircle(cx, cy, cr, kSideEnemy, 0, nullptr);
      } else {
        const CSTGTaskEnemy* enemies = GetSTGTaskEnemy();
        hits->AddBodyCircle(cx, cy, cr, kSideEnemy, GetId(), enemies != nullptr ? enemies->RefOf(this) : EnemyRef{});
      }
    }
  } else if (n == "SetMovePosition01") {
    const float a = f(0), b = f(1), c = f(2);
    SetMovePosition01(a, b, c);
  } else if (n == "SetMovePosition02") {
    const float a = f(0), b = f(1);
    SetMovePosition02(a, b, static_cast<double>(i32(2)));
  } else if (n == "SetMovePosition03") {
    const float a = f(0), b = f(1), c = f(2), d = f(3);
    SetMovePosition03(a, b, c, d);
  } else if (n == "SetMovePositionHermite") {
    float v[6];
    for (size_t i = 0; i < 6; ++i) v[i] = f(i);
    SetMovePositionHermite(v[0], v[1], v[2], v[3], v[4], v[5], static_cast<double>(i32(6)));
  } else if (n == "SetMovePositionRandom01") {
    float v[7];
    for (size_t i = 0; i < 7; ++i) v[i] = f(i);
    SetMovePositionRandom01(v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
  } else if (n == "SetX") {
    SetX(f(0));
  } else if (n == "SetY") {
    SetY(f(0));
  } else if (n == "SetPlayerX" || n == "SetPlayerY") {
    const float value = f(0);
    if (CSTGPlayerBase* player = stg::FindPlayer()) (n == "SetPlayerX" ? player->x : player->y) = value;
  } else if (n == "CreateEnemyFromScript") {
    const std::string name = StripBlanks(r.args[0]);
    auto it = enemyBlocks_.find(name);
    if (it == enemyBlocks_.end()) {
      SetFailed(1);
      ShowError("未定义敌方脚本。", GetStatementPosition());
      return 0;
    }
    const float ex = f(1), ey = f(2), es = f(3), ea = f(4);
    const double argument = num(5);
    CSTGTaskEnemy* enemies = GetSTGTaskEnemy();
    const stg::ScriptConstructionScope scope;
    if (enemies == nullptr || !scope.Entered()) return 1;
    // Started inside the add; a full manager destroys it unstarted.
    enemies->AddEnemy(
        std::make_unique<CSTGEnemyScript>(GetSharedSource(), it->second.start, it->second.end, ex, ey, es, ea, argument));
  } else if (n == "DeleteEnemyShot") {
    const std::string word = StripBlanks(r.args[0]);
    if (CSTGTaskShot* shots = GetShotManager()) {
      if (word == "ALL") shots->FadeEnemyShots();
      if (word == "SHOT") shots->DamageEnemyShots(kShotKindDamage);
    }
  } else if (n == "Concentration01") {
    const int32_t frames = i32(0);
    const CSTGTaskEnemy* enemies = GetSTGTaskEnemy();
    const uint32_t colour =
        0xFF000000u | LowByte(drawing_.red) << 16 | LowByte(drawing_.green) << 8 | LowByte(drawing_.blue);
    if (effects != nullptr && enemies != nullptr)
      effects->AddEffect(std::make_unique<CSTGEnemyConcentration01>(enemies->RefOf(this), frames, colour), 0);
  } else if (n == "Explosion01") {
    const float a = f(0), b = f(1), c = f(2), d = f(3);
    const int32_t frames = i32(4);
    if (effects != nullptr) effects->AddEffect(std::make_unique<CSTGExplosion003>(a, b, c, d, frames), 0);
  } else if (n == "MotionBlur01") {
    const std::string word = StripBlanks(r.args[0]);
    const int32_t frames = i32(1), alpha = i32(2);
    if (word != "SHOT" && word != "ALL") return 1;
    CTaskManager* taskList = stg::GetGameTaskManager();
    CDirectGraphics* graphics = GetDirectGraphics();
    if (taskList == nullptr || graphics == nullptr) return 1;
    const stg::PlayField field = stg::GetPlayField();
    CTaskManager& tasks = *taskList;
    tasks.AddTask(new CScreenEffect_MotionBlurA(graphics, &tasks, GetTextureManager(), frames, field.left, field.top,
                                                field.left + field.width, field.top + field.height,
                                                stg::MotionBlurStrength(alpha), kBlurCompanionLayer, kBlurTrailMode),
                  kScreenEffectTaskId, kBlurWorkLayer, word == "SHOT" ? kBlurShotRenderLayer : kBlurAllRenderLayer);
  } else if (n == "Slow") {
    const int32_t level = std::min(i32(0), kMaxSlow);
    stg::SystemServices* services = stg::GetSystemServices();
    if (services != nullptr && services->HasSystemTask()) services->SetSlow(kEnemySlowIndex, level);
  } else if (n == "CutIn") {
    const std::string style = StripBlanks(r.args[0]);
    const std::string& text = r.args[1];
    const std::string image = StripBlanks(r.args[2]);
    const int32_t l = i32(3), t = i32(4), rr = i32(5), b = i32(6);
    if (effects == nullptr) return 1;
    effects->DeleteById(CSTGTaskEffect::kEnemyCutInId);
    if (style == "VERMA")
      effects->AddEffect(std::make_unique<CSTGEnemyCutIn01>(text, image, l, t, rr, b), CSTGTaskEffect::kEnemyCutInId);
    else if (style == "KESTRA")
      effects->AddEffect(std::make_unique<CSTGEnemyCutIn02>(text, image, l, t, rr, b), CSTGTaskEffect::kEnemyCutInId);
  } else if (n == "SetText") {
    if (effects == nullptr) return 1;
    effects->DeleteById(CSTGTaskEffect::kEnemyCaptionId);
    effects->AddEffect(std::make_unique<CSTGEnemyCaption01>(r.args[0]), CSTGTaskEffect::kEnemyCaptionId);
  } else if (n == "TimeStop") {
    const int32_t a = i32(0), b = i32(1), c = i32(2), d = i32(3);
    if (effects == nullptr) return 1;
    effects->DeleteById(CSTGTaskEffect::kTimeStopId);
    effects->AddEffect(std::make_unique<CTimeStop>(a, b, c, d), CSTGTaskEffect::kTimeStopId);
  } else if (n == "Event") {
    const std::string name = StripBlanks(r.args[0]);
    auto it = eventBlocks_.find(name);
    if (it == eventBlocks_.end()) {
      SetFailed(1);
      ShowError("未定义运动脚本。", GetStatementPosition());
      return 0;
    }
    // Nothing starts while a dialogue runs; the block's offsets are in the source the copy carries.
    CSTGEventScript::Start(GetSourceText(), it->second.start, it->second.end);
  } else if (n == "SetGraphicRect") {
    const int32_t l = i32(0), t = i32(1), rr = i32(2), b = i32(3);
    graphicRect_ = {l, t, rr, b};
  } else if (drawing_.Execute(*this, r, graphicRect_)) {
    return 1;
  } else {
    const CSTGTaskEnemy* enemies = GetSTGTaskEnemy();
    stg::FirstGenShotContext context{*this,
                                     pending_,
                                     shotBlocks_,
                                     shotSource_,
                                     x,
                                     y,
                                     enemies != nullptr ? enemies->RefOf(this) : EnemyRef{},
                                     GetId()};
    const int32_t result = stg::ExecuteFirstGenShotStatement(context, r);
    if (result >= 0) return result;
    return ExecuteAppStatement(std::move(r));
  }
  return 1;
}
