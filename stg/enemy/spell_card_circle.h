#pragma once
// The magic circle of a boss's spell card as the boss drives it: an effect (the effect manager owns
// it, the boss holds it by its running id) that lasts the spell's time, can be hidden, bursts out
// from the boss's position when the card is captured and fades when it is lost.
#include <cstdint>
#include <functional>
#include <memory>

#include "stg/effect/effect_base.h"

namespace stg {

class SpellCardCircle {
 public:
  virtual ~SpellCardCircle() = default;
  virtual void SetDuration(int32_t frames) = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual void Release(int32_t x, int32_t y) = 0;
  virtual void Remove() = 0;
};

// Makes a circle effect that also is a SpellCardCircle; null when none can be made.
using SpellCardCircleMaker = std::function<std::unique_ptr<CSTGEffectBase>()>;
void SetSpellCardCircleMaker(SpellCardCircleMaker maker);
std::unique_ptr<CSTGEffectBase> MakeSpellCardCircle();

}  // namespace stg
