#pragma once
// The border (effect 65539) as the player's hit and bomb rules see it: a hit or a bomb while it runs
// breaks it once instead of costing a life or a bomb.
#include "stg/effect/effect_base.h"

namespace stg {

class BorderEffect : public CSTGEffectBase {
 public:
  virtual bool IsBroken() const = 0;
  virtual void Break() = 0;
};

}  // namespace stg
