#pragma once
// The builtin world with one object of every class the object rows tell apart, each under a name:
// the boss, an ordinary enemy and a vanished one, script bullets of the three sides, a CreateShot01
// bullet, a fading bullet, straight lasers half and fully grown, a moving laser, a curving laser and a
// timed one, a shot that is only a CSTGShotType01, an explosion holding a running id, an effect
// object and a spell object; plus the collision registry. Rows run in a kind's table; their values
// are described as text ("empty", "true", "164", "'NoData'").
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "stg/effect/explosions.h"
#include "stg/effect/obj_effect.h"
#include "stg/hit/task_hit.h"
#include "stg/shot/obj_laser.h"
#include "stg/shot/obj_shot.h"
#include "stg/shot/sinuatable_laser.h"
#include "stg/shot/timed_lasers.h"
#include "tests/builtins/builtin_world.h"

namespace builtintest {

class ObjectWorld : public BuiltinWorld {
 protected:
  void SetUp() override {
    BuiltinWorld::SetUp();
    hit_ = std::make_unique<CSTGTaskHit>();
    MakeObjects();
  }
  void TearDown() override {
    hit_.reset();
    BuiltinWorld::TearDown();
  }

  void MakeObjects() {
    enemytest::ProbeEnemy* boss = Add("boss", true);
    boss->x = 30.0f;
    boss->y = 40.0f;
    boss->speed = 3.0f;  // its own movement
    Name("boss", boss, 0);
    enemytest::ProbeEnemy* enemy = Add("enemy");
    Name("enemy", enemy, enemy->GetId());
    enemytest::ProbeEnemy* gone = Add("gone");
    gone->vanished = 1;
    Name("vanished", gone, gone->GetId());

    Shot("shotEnemy", new CSTGObjShot(), CSTGShotBase::kSideEnemy);
    Shot("shotPlayer", new CSTGObjShot(), CSTGShotBase::kSidePlayer);
    Shot("shotSpell", new CSTGObjShot(), CSTGShotBase::kSideSpell);
    Shot("shot301", new CSTGShot301(60, 70, 2, 90, -65535, 0, 5), CSTGShotBase::kSideEnemy);
    auto* fading = new CSTGObjShot();
    fading->dying = 1;
    fading->fadeAlpha = 120;
    fading->fadeTimer = 30;
    Shot("fading", fading, CSTGShotBase::kSideEnemy);
    auto* half = new CSTGObjLaser();
    half->growth = 0.5f;
    Shot("laserHalf", half, CSTGShotBase::kSideEnemy);
    auto* full = new CSTGObjLaser();
    full->x = 100.0f;
    full->y = 50.0f;
    full->length = 64.0f;
    full->growth = 1.0f;
    Shot("laser", full, CSTGShotBase::kSideEnemy);
    Shot("laser211", new CSTGLaser211(10, 20, 4, 90, 120, 12, -65535, 0), CSTGShotBase::kSideEnemy);
    auto* curving = new CSTGObjSinuatableLaser();
    curving->length = 20;
    curving->width = 8.0f;
    Shot("curving", curving, CSTGShotBase::kSideEnemy);
    Shot("laser203", new CSTGLaser203(10, 20, 6, 30, -65535, 0), CSTGShotBase::kSideEnemy);
    Shot("type01", new CSTGShotType01(), CSTGShotBase::kSideEnemy);

    Effect("explosion", std::make_unique<CSTGExplosion001>(5.0f, 6.0f));
    Effect("effect", std::make_unique<CSTGObjEffect>());
    Effect("spell", std::make_unique<CSTGObjSpell>());
    ids_["nothing"] = -1;
    ids_["all"] = 256;
    ids_["beyond"] = 0x140000;
  }


 public:
  // Every object removed and made again, under new ids.
  void RemakeObjects() {
    for (const auto& [name, object] : objects_) {
      const int32_t id = ids_.at(name);
      if (id >= 0 && id <= 255) {
        manager_->DeleteEnemy(static_cast<CSTGEnemyBase*>(object));
      } else if (id <= 0x9FFFF) {
        shots_->DeleteShotById(id);
      } else {
        effects_->DeleteById(id);
      }
    }
    objects_.clear();
    ids_.clear();
    MakeObjects();
  }

  template <typename T = CSTGObjectBase>
  T* Get(const std::string& name) {
    return dynamic_cast<T*>(objects_.at(name));
  }
  int32_t Id(const std::string& name) const { return ids_.at(name); }

  // The statements with every "%" replaced by the object's id, run as "MainLoop" in the kind's table;
  // the values given to Out, described and joined by spaces.
  std::string RunOn(const std::string& statements, const std::string& object,
                    script::script_kind kind = script::script_kind::enemy) {
    std::string text;
    for (char c : statements) text += c == '%' ? std::to_string(Id(object)) : std::string(1, c);
    std::string joined;
    for (const script::script_value& v : Run("@MainLoop { " + text + " }", nullptr, kind))
      joined += (joined.empty() ? "" : " ") + Describe(v);
    EXPECT_EQ(error_, "") << statements;
    return joined;
  }

  std::string Describe(const script::script_value& v) const {
    if (v.is_empty()) return "empty";
    if (v.get_type() == types_.boolean_type()) return v.as_boolean() ? "true" : "false";
    if (v.get_type() == types_.real_type()) return Number(v.as_real());
    if (v.get_type() == types_.string_type()) return "'" + script::to_mbcs(v.as_string()) + "'";
    return "?";
  }
  static std::string Number(double d) {
    char text[40];
    std::snprintf(text, sizeof text, "%.9g", d);
    return text;
  }

  std::unique_ptr<CSTGTaskHit> hit_;

 private:
  void Name(const std::string& name, CSTGObjectBase* object, int32_t id) {
    objects_[name] = object;
    ids_[name] = id;
  }
  void Shot(const std::string& name, CSTGShotBase* shot, int32_t side) {
    Name(name, shot, shots_->AddShot(shot, side, CSTGShotBase::kNoOwner));
  }
  void Effect(const std::string& name, std::unique_ptr<CSTGEffectBase> effect) {
    CSTGEffectBase* raw = effect.get();
    Name(name, raw, effects_->AddEffect(std::move(effect), 0));
  }

  std::map<std::string, CSTGObjectBase*> objects_;
  std::map<std::string, int32_t> ids_;
};

}  // namespace builtintest
