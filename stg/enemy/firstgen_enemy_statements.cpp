// The statements of a first-generation enemy script: one table of name, argument count and handler,
// in registration order. The handlers call the same enemy, effect and collision helpers as the
// second-generation builtins of the same names; where a statement differs from its builtin (SetScore,
// SetDamageRate, SetText, the words in place of kinds) the difference belongs to the generation. The
// drawing and shot statements are shared with the first-generation shot scripts and have no handler
// here; a name the table does not know is an application statement.
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "framework/math/int_truncate.h"
#include "stg/enemy/enemy_collision_circles.h"
#include "stg/enemy/enemy_effects.h"
#include "stg/enemy/enemy_manager.h"
#include "stg/enemy/firstgen_enemy.h"
#include "stg/enemy/life_bar_fill.h"
#include "stg/enemy/play_field_motion_blur.h"
#include "stg/event/event_script.h"
#include "stg/player/find_player.h"
#include "stg/player/player_base.h"
#include "stg/shot/firstgen_shot_statements.h"
#include "stg/shot/script_construction_depth.h"
#include "stg/shot/task_shot.h"
#include "stg/stage/stg_system.h"
#include "stg/stage/system_services.h"

namespace {

constexpr int32_t kShotKindDamage = 256;
// A text drawn into a texture of its own (a caption, a cut-in) costs the run about what this many
// plain units do, and this many more for each of its bytes.
constexpr uint64_t kRenderedTextUnits = 2048;
constexpr uint64_t kRenderedTextUnitsPerByte = 128;
constexpr int32_t kEnemySlowIndex = 1;
constexpr int32_t kMaxSlow = 3;

}  // namespace

struct FirstGenEnemyStatements {
  // The arguments of one statement call, evaluated on request.
  struct Args {
    CSTGEnemyScript& enemy;
    CallRecord& record;

    double Num(size_t i) const { return enemy.Evaluate(record.args[i]); }
    float F(size_t i) const { return static_cast<float>(Num(i)); }
    int32_t I(size_t i) const { return TruncateToInt32(Num(i)); }
    std::string Word(size_t i) const { return CSTGEnemyScript::StripBlanks(record.args[i]); }
  };
  // 1 goes on with the next statement; 0 is a failure already shown.
  using Handler = int32_t (*)(CSTGEnemyScript&, Args&);

  static Handler Find(std::string_view name);

  static int32_t DrawLoop(CSTGEnemyScript&, Args&) { return 1; }

  static int32_t SetScore(CSTGEnemyScript& e, Args& a) {
    e.score = a.I(0);
    // Whichever enemy calls it: the boss draws its circle itself, so nothing else starts here.
    if (e.score > 0) {
      if (CSTGSystem* scene = GetSTGSystem()) scene->spellCardBonusFlag = 1;
    }
    return 1;
  }
  static int32_t SetLife(CSTGEnemyScript& e, Args& a) {
    e.SetLife(static_cast<double>(a.I(0)));
    e.barFill_ = stg::LifeBarFillAfterSetLife();
    return 1;
  }
  static int32_t SetTimer(CSTGEnemyScript& e, Args& a) {
    e.SetTimerSeconds(a.Num(0));
    return 1;
  }
  static int32_t SetInvincibility(CSTGEnemyScript& e, Args& a) {
    e.invincibility = a.I(0);
    return 1;
  }
  // Percentages held within 0..100, unlike the second generation's, which only stop at 0.
  static int32_t SetDamageRate(CSTGEnemyScript& e, Args& a) {
    const int32_t shot = a.I(0), spell = a.I(1);
    e.shotDamageRate = std::clamp(shot, 0, 100) / 100.0;
    e.spellDamageRate = std::clamp(spell, 0, 100) / 100.0;
    return 1;
  }
  static int32_t SetDurableSpellCard(CSTGEnemyScript& e, Args&) {
    e.durable_ = 1;
    return 1;
  }
  static int32_t SetSpeed(CSTGEnemyScript& e, Args& a) {
    e.speed = a.F(0);
    return 1;
  }
  static int32_t SetAngle(CSTGEnemyScript& e, Args& a) {
    e.angle = a.F(0);
    return 1;
  }
  static int32_t SetCollisionA(CSTGEnemyScript& e, Args& a) {
    const float x = a.F(0), y = a.F(1), r = a.F(2);
    stg::AddEnemyBodyCircle(e, x, y, r);
    return 1;
  }
  static int32_t SetCollisionB(CSTGEnemyScript&, Args& a) {
    const float x = a.F(0), y = a.F(1), r = a.F(2);
    stg::AddEnemyShotCircle(x, y, r);
    return 1;
  }
  static int32_t SetMovePosition01(CSTGEnemyScript& e, Args& a) {
    const float x = a.F(0), y = a.F(1), v = a.F(2);
    e.SetMovePosition01(x, y, v);
    return 1;
  }
  static int32_t SetMovePosition02(CSTGEnemyScript& e, Args& a) {
    const float x = a.F(0), y = a.F(1);
    e.SetMovePosition02(x, y, static_cast<double>(a.I(2)));
    return 1;
  }
  static int32_t SetMovePosition03(CSTGEnemyScript& e, Args& a) {
    const float x = a.F(0), y = a.F(1), divisor = a.F(2), maximum = a.F(3);
    e.SetMovePosition03(x, y, divisor, maximum);
    return 1;
  }
  static int32_t SetMovePositionHermite(CSTGEnemyScript& e, Args& a) {
    float v[6];
    for (size_t i = 0; i < 6; ++i) v[i] = a.F(i);
    e.SetMovePositionHermite(v[0], v[1], v[2], v[3], v[4], v[5], static_cast<double>(a.I(6)));
    return 1;
  }
  static int32_t SetMovePositionRandom01(CSTGEnemyScript& e, Args& a) {
    float v[7];
    for (size_t i = 0; i < 7; ++i) v[i] = a.F(i);
    e.SetMovePositionRandom01(v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
    return 1;
  }
  static int32_t SetX(CSTGEnemyScript& e, Args& a) {
    e.SetX(a.F(0));
    return 1;
  }
  static int32_t SetY(CSTGEnemyScript& e, Args& a) {
    e.SetY(a.F(0));
    return 1;
  }
  static int32_t SetPlayerX(CSTGEnemyScript&, Args& a) {
    const float value = a.F(0);
    if (CSTGPlayerBase* player = stg::FindPlayer()) player->x = value;
    return 1;
  }
  static int32_t SetPlayerY(CSTGEnemyScript&, Args& a) {
    const float value = a.F(0);
    if (CSTGPlayerBase* player = stg::FindPlayer()) player->y = value;
    return 1;
  }
  static int32_t CreateEnemyFromScript(CSTGEnemyScript& e, Args& a) {
    auto it = e.enemyBlocks_.find(a.Word(0));
    if (it == e.enemyBlocks_.end()) {
      e.SetFailed(1);
      e.ShowError("未定义敌方脚本。", e.GetStatementPosition());
      return 0;
    }
    const float ex = a.F(1), ey = a.F(2), es = a.F(3), ea = a.F(4);
    const double argument = a.Num(5);
    CSTGTaskEnemy* enemies = GetSTGTaskEnemy();
    const stg::ScriptConstructionScope scope;
    if (enemies == nullptr || !scope.Entered()) return 1;
    // Started inside the add; a full manager destroys it unstarted.
    enemies->AddEnemy(std::make_unique<CSTGEnemyScript>(e.GetSharedSource(), it->second.start, it->second.end, ex, ey,
                                                        es, ea, argument));
    return 1;
  }
  static int32_t DeleteEnemyShot(CSTGEnemyScript&, Args& a) {
    const std::string word = a.Word(0);
    if (CSTGTaskShot* shots = GetShotManager()) {
      if (word == "ALL") shots->FadeEnemyShots();
      if (word == "SHOT") shots->DamageEnemyShots(kShotKindDamage);
    }
    return 1;
  }
  static int32_t Concentration01(CSTGEnemyScript& e, Args& a) {
    const int32_t frames = a.I(0);
    stg::AddEnemyConcentration01(e, frames, e.drawing_.red, e.drawing_.green, e.drawing_.blue);
    return 1;
  }
  static int32_t Explosion01(CSTGEnemyScript&, Args& a) {
    const float x = a.F(0), y = a.F(1), fade = a.F(2), growth = a.F(3);
    const int32_t frames = a.I(4);
    stg::AddEnemyExplosion(x, y, fade, growth, frames);
    return 1;
  }
  static int32_t MotionBlur01(CSTGEnemyScript&, Args& a) {
    const std::string word = a.Word(0);
    const int32_t frames = a.I(1), alpha = a.I(2);
    if (word != "SHOT" && word != "ALL") return 1;
    stg::AddPlayFieldMotionBlur(frames, stg::MotionBlurStrength(alpha),
                                word == "SHOT" ? stg::kBlurFromShots : stg::kBlurFromAll);
    return 1;
  }
  static int32_t Slow(CSTGEnemyScript&, Args& a) {
    const int32_t level = std::min(a.I(0), kMaxSlow);
    stg::SystemServices* services = stg::GetSystemServices();
    if (services != nullptr && services->HasSystemTask()) services->SetSlow(kEnemySlowIndex, level);
    return 1;
  }
  // The text's drawing is charged before it is made; 0 once that spent the run's budget.
  static bool ChargeRenderedText(CSTGEnemyScript& e, const std::string& text) {
    return e.Charge(kRenderedTextUnits + text.size() * kRenderedTextUnitsPerByte);
  }
  static int32_t CutIn(CSTGEnemyScript& e, Args& a) {
    const std::string style = a.Word(0);
    const std::string& text = a.record.args[1];
    if (!ChargeRenderedText(e, text)) return 0;
    const std::string image = a.Word(2);
    const int32_t left = a.I(3), top = a.I(4), right = a.I(5), bottom = a.I(6);
    const int32_t kind = style == "VERMA" ? stg::kCutInVerma : style == "KESTRA" ? stg::kCutInKestra : 0;
    stg::ShowEnemyCutIn(kind, text, image, left, top, right, bottom);
    return 1;
  }
  // Unlike the second generation's, an empty text still shows its (empty) caption.
  static int32_t SetText(CSTGEnemyScript& e, Args& a) {
    if (!ChargeRenderedText(e, a.record.args[0])) return 0;
    stg::ShowEnemyCaption(a.record.args[0]);
    return 1;
  }
  static int32_t TimeStop(CSTGEnemyScript&, Args& a) {
    const int32_t p = a.I(0), q = a.I(1), r = a.I(2), s = a.I(3);
    stg::StartTimeStop(p, q, r, s);
    return 1;
  }
  static int32_t SetGraphicRect(CSTGEnemyScript& e, Args& a) {
    const int32_t left = a.I(0), top = a.I(1), right = a.I(2), bottom = a.I(3);
    e.graphicRect_ = {left, top, right, bottom};
    return 1;
  }
  static int32_t Event(CSTGEnemyScript& e, Args& a) {
    auto it = e.eventBlocks_.find(a.Word(0));
    if (it == e.eventBlocks_.end()) {
      e.SetFailed(1);
      e.ShowError("未定义运动脚本。", e.GetStatementPosition());
      return 0;
    }
    // Nothing starts while a dialogue runs; the block's offsets are in the source the copy carries.
    CSTGEventScript::Start(e.GetSourceText(), it->second.start, it->second.end);
    return 1;
  }

  // The drawing statements, then the shot statements shared with the shot scripts, then the
  // application's statements.
  static int32_t Shared(CSTGEnemyScript& e, CallRecord& r) {
    if (e.drawing_.Execute(e, r, e.graphicRect_)) return 1;
    const CSTGTaskEnemy* enemies = GetSTGTaskEnemy();
    stg::FirstGenShotContext context{e,
                                     e.pending_,
                                     e.shotBlocks_,
                                     e.shotSource_,
                                     e.x,
                                     e.y,
                                     enemies != nullptr ? enemies->RefOf(&e) : EnemyRef{},
                                     e.GetId()};
    const int32_t result = stg::ExecuteFirstGenShotStatement(context, r);
    if (result >= 0) return result;
    return e.ExecuteAppStatement(std::move(r));
  }
};

namespace {

using S = FirstGenEnemyStatements;

struct Statement {
  const char* name;
  int32_t arguments;
  S::Handler handler;  // null: a drawing or shot statement shared with the shot scripts
};

// In registration order.
constexpr Statement kTable[] = {
    {"@DrawLoop", 0, &S::DrawLoop},
    {"SetScore", 1, &S::SetScore},
    {"SetLife", 1, &S::SetLife},
    {"SetTimer", 1, &S::SetTimer},
    {"SetInvincibility", 1, &S::SetInvincibility},
    {"SetDamageRate", 2, &S::SetDamageRate},
    {"SetDurableSpellCard", 0, &S::SetDurableSpellCard},
    {"SetSpeed", 1, &S::SetSpeed},
    {"SetAngle", 1, &S::SetAngle},
    {"SetCollision", 3, &S::SetCollisionA},
    {"SetCollisionA", 3, &S::SetCollisionA},
    {"SetCollisionB", 3, &S::SetCollisionB},
    {"SetMovePosition01", 3, &S::SetMovePosition01},
    {"SetMovePosition02", 3, &S::SetMovePosition02},
    {"SetMovePosition03", 4, &S::SetMovePosition03},
    {"SetMovePositionHermite", 7, &S::SetMovePositionHermite},
    {"SetMovePositionRandom01", 7, &S::SetMovePositionRandom01},
    {"SetX", 1, &S::SetX},
    {"SetY", 1, &S::SetY},
    {"SetPlayerX", 1, &S::SetPlayerX},
    {"SetPlayerY", 1, &S::SetPlayerY},
    {"CreateEnemyFromScript", 6, &S::CreateEnemyFromScript},
    {"CreateShot01", 6, nullptr},
    {"CreateShot02", 8, nullptr},
    {"CreateLaser01", 8, nullptr},
    {"CreateShotA", 4, nullptr},
    {"CreateShotB", 4, nullptr},
    {"CreateLaserA", 7, nullptr},
    {"CreateLaserB", 5, nullptr},
    {"SetShotDataA", 8, nullptr},
    {"SetShotDataB", 9, nullptr},
    {"SetLaserDataA", 7, nullptr},
    {"SetLaserDataB", 9, nullptr},
    {"FireShot", 1, nullptr},
    {"AddShot", 4, nullptr},
    {"SetShotDirectionType", 1, nullptr},
    {"SetShotKillTime", 2, nullptr},
    {"CreateShotFromScript", 7, nullptr},
    {"DeleteEnemyShot", 1, &S::DeleteEnemyShot},
    {"Concentration01", 1, &S::Concentration01},
    {"Explosion01", 5, &S::Explosion01},
    {"MotionBlur01", 3, &S::MotionBlur01},
    {"Slow", 1, &S::Slow},
    {"CutIn", 7, &S::CutIn},
    {"SetText", 1, &S::SetText},
    {"TimeStop", 4, &S::TimeStop},
    {"DrawGraphic", 2, nullptr},
    {"SetTexture", 1, nullptr},
    {"SetGraphicRect", 4, &S::SetGraphicRect},
    {"SetGraphicExpansion", 2, nullptr},
    {"SetGraphicAngle", 3, nullptr},
    {"SetAlpha", 1, nullptr},
    {"SetColor", 3, nullptr},
    {"SetRenderState", 1, nullptr},
    {"Event", 1, &S::Event},
};

}  // namespace

FirstGenEnemyStatements::Handler FirstGenEnemyStatements::Find(std::string_view name) {
  static const std::unordered_map<std::string_view, Handler> handlers = [] {
    std::unordered_map<std::string_view, Handler> map;
    for (const Statement& s : kTable)
      if (s.handler != nullptr) map.emplace(s.name, s.handler);
    return map;
  }();
  auto it = handlers.find(name);
  return it != handlers.end() ? it->second : nullptr;
}

void CSTGEnemyScript::RegisterStatements(CScriptBase& script) {
  for (const Statement& s : kTable) script.AddStatement(s.name, s.arguments);
}

int32_t CSTGEnemyScript::CallStatement(CallRecord r) {
  if (S::Handler handler = S::Find(r.name)) {
    S::Args args{*this, r};
    return handler(*this, args);
  }
  return S::Shared(*this, r);
}
