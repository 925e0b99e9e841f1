#pragma once
// The time stop, fixed effect 65542: for duration + 1 worked frames it suspends the work of the
// player (task 1006), the shot manager (1008) and the stage background (1002), each when its flag is
// 1, while a stopped player can still be hit (its body circles are registered for it every frame it
// is not invincible). It works in layer 1, ends when the boss is defeated (finish flag) and resumes
// exactly the tasks its suspension reached when it is destroyed, however it ends. It draws nothing.
//
// Made by the time-stop builtin, which first ends the running one:
//   effects->DeleteById(CSTGTaskEffect::kTimeStopId);
//   effects->AddEffect(std::make_unique<CTimeStop>(frames, 1, 1, 0), CSTGTaskEffect::kTimeStopId);
#include <cstdint>
#include <vector>

#include "stg/effect/effect_base.h"

class CTimeStop : public CSTGEffectBase {
 public:
  static constexpr int32_t kWorkLayer = 1;

  // A flag stops its task only when it is 1. A duration of 0 or less lasts one frame.
  CTimeStop(int32_t duration, int32_t stopPlayer, int32_t stopShots, int32_t stopBackground);
  ~CTimeStop() override;

  void Work() override;

  int32_t duration;
  int32_t stopPlayer;
  int32_t stopShots;
  int32_t stopBackground;

 private:
  std::vector<int32_t> suspended_;  // the tasks whose suspension took effect
};
