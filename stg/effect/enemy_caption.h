#pragma once
// The spell card's caption at the top right of the play field (fixed id
// CSTGTaskEffect::kEnemyCaptionId): the spell's name on a bar, slid in from the right, with the
// boss's current spell-card bonus ("Bonus %d") over the bar while a boss exists. Neither caption
// ends by itself: the next caption or cut-in, the boss's end or the stage deletes it.
//
// CSTGEnemyCaption01 (made by the caption builtin) slides in at its place; CSTGEnemyCaption02 (made
// by the enemy cut-ins at their first frame) appears low in the field and rises to the same place.
//
// The text (code-page bytes) is rendered white over (255, 64, 64) as "EnemyCaption", or under a
// derived name when that is taken (two captions alive at once); the caption deletes only that. A
// caption whose text texture could not be made draws its bar and bonus line without text.
#include <cstdint>
#include <memory>
#include <string>

#include "stg/effect/effect_base.h"
#include "stg/effect/owned_texture.h"

class CSTGEnemyCaptionBase : public CSTGEffectBase {
 public:
  uint64_t CountedBytes() const override { return sizeof(*this); }
  static constexpr const char* kTextName = "EnemyCaption";

  ~CSTGEnemyCaptionBase() override;
  void Render() override;

  const std::string& GetTextTextureName() const { return textTexture_.name; }

  float barX, barY, barAlpha;
  float textX, textY, textAlpha;

 protected:
  // A script's caption is counted in its play's ledger (none: the program's own).
  CSTGEnemyCaptionBase(const std::string& text, float barStartY, float textStartY,
                       const std::shared_ptr<MemoryLedger>& ledger);
  // The bar's slide and fade, the same for both.
  void SlideBar();

 private:
  stg::OwnedTexture textTexture_;
};

class CSTGEnemyCaption01 : public CSTGEnemyCaptionBase {
 public:
  explicit CSTGEnemyCaption01(const std::string& text, const std::shared_ptr<MemoryLedger>& ledger = nullptr);
  void Work() override;
};

class CSTGEnemyCaption02 : public CSTGEnemyCaptionBase {
 public:
  explicit CSTGEnemyCaption02(const std::string& text, const std::shared_ptr<MemoryLedger>& ledger = nullptr);
  void Work() override;
};
