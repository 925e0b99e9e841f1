// The drawing of a first-generation enemy: its "@DrawLoop", and for the boss its magic circle, its
// six lights, its time and its life bar.
#include <algorithm>

#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/texture.h"
#include "framework/graphics/texture_manager.h"
#include "stg/builtin_images.h"
#include "stg/enemy/boss_status_display.h"
#include "stg/enemy/firstgen_enemy.h"
#include "stg/shot/firstgen_draw_failure.h"

namespace {

constexpr SourceRect kCircleSource{1, 384, 127, 511};

}  // namespace

void CSTGEnemyScript::Render() {
  if (IsFailed()) return;
  if (CDirectGraphics* graphics = GetDirectGraphics()) graphics->SetBlendMode(kBlendAlpha);
  if (drawStart_ != kNoPos && ExecuteBlock(drawStart_, drawEnd_) == 0) {
    // This enemy is destroyed by the clear: nothing of it may be touched from here on.
    stg::ClearPlayAfterDrawFailure();
    return;
  }
  if (IsBoss()) DrawBossDisplay();
}

void CSTGEnemyScript::DrawMagicCircle() {
  CDirectGraphics* graphics = GetDirectGraphics();
  CTextureManager* textures = GetTextureManager();
  CTexture* sheet = textures != nullptr ? textures->FindTexture(stg::kSystemImage) : nullptr;
  if (graphics == nullptr || sheet == nullptr) return;
  graphics->SetBlendMode(kBlendAdd);
  graphics->SetTextureFilter(kFilterLinear);
  const float s = std::min(static_cast<float>(timer) * 0.0005f + 0.1f, 1.5f);
  const auto grey = static_cast<uint32_t>(std::clamp(frameCounter / 2, 0, 96));
  const uint32_t colour = 0xFF000000u | grey << 16 | grey << 8 | grey;
  sheet->DrawRotated(kCircleSource.left, kCircleSource.top, kCircleSource.right, kCircleSource.bottom, x, y, 0.5f, s,
                     s, 0.0f, 0.0f, static_cast<float>(frameCounter % 360), colour, 0xFFFFFF);
}

void CSTGEnemyScript::DrawBossDisplay() {
  if (score > 0 && life > 0.0) DrawMagicCircle();
  if (life > 0.0) DrawBossAuras(auras_, x, y);
  // The digits take whatever blend the lights left.
  DrawBossTimer(*this);
  DrawBossLifeBar(*this, barFill_);
}
