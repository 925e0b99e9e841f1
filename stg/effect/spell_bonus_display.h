#pragma once
// The display of a captured spell-card bonus: "Spell Card Bonus！" in blue-tinted text over the
// bonus "＋<n>" in red-tinted text, near the top of the play field, for 122 frames. Register it
// with a running id (see effect_base.h).
//
// Its two text textures are registered in the texture manager as "GetSpellBonus" and
// "GetSpellBonus_Score", or, when a name is taken (a second display alive at once, a script's own
// texture of that name), under a unique name derived from it. It draws only what it registered and
// deletes only that. When the title texture could not be made it draws nothing and still ends on
// time.
#include <cstdint>
#include <string>

#include "stg/effect/effect_base.h"
#include "stg/effect/owned_texture.h"

class CSTGGetSpellBonus : public CSTGEffectBase {
 public:
  static constexpr const char* kTitleName = "GetSpellBonus";
  static constexpr const char* kScoreName = "GetSpellBonus_Score";

  explicit CSTGGetSpellBonus(int32_t bonus);
  ~CSTGGetSpellBonus() override;
  void Work() override;
  void Render() override;

  // The names its textures were registered under (empty when that texture was not made).
  const std::string& GetTitleTextureName() const { return title_.name; }
  const std::string& GetScoreTextureName() const { return score_.name; }

 private:
  stg::OwnedTexture title_;
  stg::OwnedTexture score_;
};
