/*
 * Gives effects their shared start state, their way out and small helpers for random values,
 * colours and additive drawing. An effect starts without an id; registration assigns one, and the
 * destructor hands it back to the manager. Both overloads of the additive helper find a texture
 * first and then meet in BeginAdditive, which touches the device.
 */
#include "stg/effect/effect_base.h"

#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/texture_manager.h"
#include "framework/math/int_truncate.h"
#include "stg/effect/effect_colour.h"
#include "stg/effect/effect_manager.h"
#include "stg/game_random.h"

CSTGEffectBase::CSTGEffectBase() {
  kind = kKindEffect;
  workLayer_ = kDefaultLayer;
  renderLayer_ = kDefaultLayer;
  taskId_ = kNoId;
}

CSTGEffectBase::~CSTGEffectBase() {
  // An effect refused by AddEffect dies here still without an id, so there is no table entry to
  // clear.
  if (taskId_ == kNoId) return;
  if (CSTGTaskEffect* effects = GetSTGTaskEffect()) effects->ReleaseId(taskId_, this);
}

void CSTGEffectBase::End() {
  // By identity: a fixed id may be shared, and the earliest holder of it need not be this effect.
  if (CSTGTaskEffect* effects = GetSTGTaskEffect()) effects->DeleteEffect(this);
}

double CSTGEffectBase::RandReal(double a, double b) { return stg::RandReal(a, b); }

// Only the draw's upper end gives 255, since 254.9 truncates to 254.
int32_t CSTGEffectBase::RandomColourByte() { return TruncateToInt32(stg::RandReal(0.0, 255.0)); }

uint32_t CSTGEffectBase::OpaqueScaledColour(int32_t red, int32_t green, int32_t blue, float factor) {
  // Wraps instead of clamping: red 200 at factor 1.5 is 300, kept as 44.
  return platform::D3DCOLOR_ARGB(255, stg::ColourByte(red * factor), stg::ColourByte(green * factor),
                                 stg::ColourByte(blue * factor));
}

CTexture* CSTGEffectBase::EffectTexture() {
  CSTGTaskEffect* effects = GetSTGTaskEffect();
  return effects != nullptr ? effects->GetEffectTexture() : nullptr;
}

CTexture* CSTGEffectBase::BeginAdditiveDraw() { return BeginAdditive(EffectTexture()); }

CTexture* CSTGEffectBase::BeginAdditiveDraw(const std::string& textureName) {
  CTextureManager* textures = GetTextureManager();
  return BeginAdditive(textures != nullptr ? textures->FindTexture(textureName) : nullptr);
}

CTexture* CSTGEffectBase::BeginAdditive(CTexture* texture) {
  CDirectGraphics* graphics = GetDirectGraphics();
  if (graphics == nullptr || texture == nullptr) return nullptr;
  graphics->SetBlendMode(kBlendAdd);
  graphics->SetTextureFilter(kFilterLinear);
  return texture;
}
