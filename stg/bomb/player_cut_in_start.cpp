#include "stg/bomb/player_cut_in_start.h"

#include <memory>

#include "stg/effect/cut_in_flash.h"
#include "stg/effect/effect_manager.h"
#include "stg/effect/player_cut_in.h"
#include "stg/player/player_base.h"
#include "stg/stage/stg_system.h"

namespace stg {

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;

}  // namespace

void StartPlayerCutIn(const std::string& title, const std::string& imagePath, const CSTGPlayerBase* player) {
  CSTGTaskEffect* effects = GetSTGTaskEffect();
  if (effects == nullptr) return;
  // Past the effect limit neither is made (the cut-in would load its picture first).
  if (!effects->HasRoom(CSTGTaskEffect::kPlayerCutInId)) {
    effects->AddEffect(nullptr, CSTGTaskEffect::kPlayerCutInId);
    return;
  }
  // Every caller is a script's builtin: what the cut-in makes is the play's.
  effects->AddEffect(std::make_unique<CSTGPlayerCutIn01>(title, imagePath, PlayLedger()),
                     CSTGTaskEffect::kPlayerCutInId);
  if (player != nullptr) effects->AddEffect(std::make_unique<CSTGCutInEffect>(player->x, player->y, kWhite), 0);
}

}  // namespace stg
