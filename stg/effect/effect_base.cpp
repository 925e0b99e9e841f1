#include "stg/effect/effect_base.h"

#include "framework/graphics/direct_graphics.h"
#include "stg/effect/effect_manager.h"
#include "stg/game_random.h"

CSTGEffectBase::CSTGEffectBase() {
  kind = kKindEffect;
  workLayer_ = kDefaultLayer;
  renderLayer_ = kDefaultLayer;
  taskId_ = kNoId;
}

CSTGEffectBase::~CSTGEffectBase() {
  if (taskId_ == kNoId) return;
  if (CSTGTaskEffect* effects = GetSTGTaskEffect()) effects->ReleaseId(taskId_, this);
}

void CSTGEffectBase::End() {
  // By identity: a fixed id may be shared, and the earliest holder of it need not be this effect.
  if (CSTGTaskEffect* effects = GetSTGTaskEffect()) effects->DeleteEffect(this);
}

double CSTGEffectBase::RandReal(double a, double b) { return stg::RandReal(a, b); }

CTexture* CSTGEffectBase::EffectTexture() {
  CSTGTaskEffect* effects = GetSTGTaskEffect();
  return effects != nullptr ? effects->GetEffectTexture() : nullptr;
}

CTexture* CSTGEffectBase::BeginAdditiveDraw() {
  CDirectGraphics* graphics = GetDirectGraphics();
  CTexture* texture = EffectTexture();
  if (graphics == nullptr || texture == nullptr) return nullptr;
  graphics->SetBlendMode(kBlendAdd);
  graphics->SetTextureFilter(kFilterLinear);
  return texture;
}
