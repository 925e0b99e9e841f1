/*
 * Builds effect objects from script arguments and hands their ownership to the effect manager.
 * Concentrations and explosions are added under id 0 with nothing deleted first. The time stop,
 * the cut-in and the caption each have a fixed id, and whatever runs under it is deleted before
 * the new effect is added.
 */
#include "stg/enemy/enemy_effects.h"

#include <memory>

#include "stg/effect/concentration.h"
#include "stg/effect/effect_colour.h"
#include "stg/effect/effect_manager.h"
#include "stg/effect/enemy_caption.h"
#include "stg/effect/enemy_cut_in.h"
#include "stg/effect/explosions.h"
#include "stg/effect/time_stop.h"
#include "stg/enemy/enemy_manager.h"
#include "stg/stage/stg_system.h"

namespace stg {

namespace {

// Shared by both concentration kinds, which differ only in the class built; that class must be
// constructible from an enemy reference, a frame count and a colour.
template <typename Concentration>
void AddConcentration(CSTGEnemyBase& enemy, int32_t frames, int32_t red, int32_t green, int32_t blue) {
  CSTGTaskEffect* effects = GetSTGTaskEffect();
  CSTGTaskEnemy* enemies = GetSTGTaskEnemy();
  if (effects == nullptr || enemies == nullptr) return;
  // Each component is at most 255, so the sums never carry into the next byte: red 255, green 128
  // and blue 0 give 0xFFFF8000.
  const uint32_t colour = 0xFF000000u + ColourByte(red) * 65536 + ColourByte(green) * 256 + ColourByte(blue);
  effects->AddEffect(std::make_unique<Concentration>(enemies->RefOf(&enemy), frames, colour), 0);
}

}  // namespace

void AddEnemyConcentration01(CSTGEnemyBase& enemy, int32_t frames, int32_t red, int32_t green, int32_t blue) {
  AddConcentration<CSTGEnemyConcentration01>(enemy, frames, red, green, blue);
}

void AddEnemyConcentration02(CSTGEnemyBase& enemy, int32_t frames, int32_t red, int32_t green, int32_t blue) {
  AddConcentration<CSTGEnemyConcentration02>(enemy, frames, red, green, blue);
}

void AddEnemyExplosion(float x, float y, float fadeStep, float growthStep, int32_t frames) {
  // The explosion gets plain coordinates and no enemy reference, so it does not depend on an enemy
  // that may be removed right after.
  if (CSTGTaskEffect* effects = GetSTGTaskEffect())
    effects->AddEffect(std::make_unique<CSTGExplosion003>(x, y, fadeStep, growthStep, frames), 0);
}

void StartTimeStop(int32_t a, int32_t b, int32_t c, int32_t d) {
  CSTGTaskEffect* effects = GetSTGTaskEffect();
  if (effects == nullptr) return;
  // The delete has to come before the add: both use the same id, so in the other order the new
  // time stop could be the one deleted.
  effects->DeleteById(CSTGTaskEffect::kTimeStopId);
  effects->AddEffect(std::make_unique<CTimeStop>(a, b, c, d), CSTGTaskEffect::kTimeStopId);
}

void ShowEnemyCutIn(int32_t style, const std::string& text, const std::string& image, int32_t left, int32_t top,
                    int32_t right, int32_t bottom) {
  CSTGTaskEffect* effects = GetSTGTaskEffect();
  if (effects == nullptr) return;
  // This runs before the style is looked at, which is how a style such as 0 clears the running
  // cut-in and shows nothing.
  effects->DeleteById(CSTGTaskEffect::kEnemyCutInId);
  if (style == kCutInVerma)
    effects->AddEffect(std::make_unique<CSTGEnemyCutIn01>(text, image, left, top, right, bottom, PlayLedger()),
                       CSTGTaskEffect::kEnemyCutInId);
  else if (style == kCutInKestra)
    effects->AddEffect(std::make_unique<CSTGEnemyCutIn02>(text, image, left, top, right, bottom, PlayLedger()),
                       CSTGTaskEffect::kEnemyCutInId);
}

void ShowEnemyCaption(const std::string& text) {
  CSTGTaskEffect* effects = GetSTGTaskEffect();
  if (effects == nullptr) return;
  effects->DeleteById(CSTGTaskEffect::kEnemyCaptionId);
  effects->AddEffect(std::make_unique<CSTGEnemyCaption01>(text, PlayLedger()), CSTGTaskEffect::kEnemyCaptionId);
}

void RemoveEnemyCaption() {
  if (CSTGTaskEffect* effects = GetSTGTaskEffect()) effects->DeleteById(CSTGTaskEffect::kEnemyCaptionId);
}

}  // namespace stg
