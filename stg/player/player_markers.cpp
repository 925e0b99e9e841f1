/*
 * Draws the two player markers from one shared sheet, looked up at each call. Both read the
 * player's state without changing it. The halo leaves additive blending set, while the slow marker
 * uses whatever mode it finds, so the slow marker has to be drawn first.
 */
#include "stg/player/player_markers.h"

#include <algorithm>
#include <cstdint>

#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/texture.h"
#include "framework/graphics/texture_manager.h"
#include "framework/math/int_truncate.h"
#include "stg/builtin_images.h"
#include "stg/player/player_base.h"
#include "stg/source_rect.h"

namespace stg {

namespace {

constexpr SourceRect kSlowMarker{4, 91, 10, 97};
constexpr SourceRect kHalo{1, 384, 127, 511};
constexpr float kDepth = 0.5f;
constexpr uint32_t kHaloColour = 0xFFFF8080;
constexpr uint32_t kSpecular = 0x00FFFFFF;

CTexture* SystemSheet() {
  CTextureManager* textures = GetTextureManager();
  return textures != nullptr ? textures->FindTexture(kSystemImage) : nullptr;
}

void Draw(CTexture* texture, const SourceRect& r, float x, float y, float scale, float roll, uint32_t colour) {
  texture->DrawRotated(r.left, r.top, r.right, r.bottom, x, y, kDepth, scale, scale, 0.0f, 0.0f, roll, colour,
                       kSpecular);
}

}  // namespace

void DrawSlowMarker(const CSTGPlayerBase& player) {
  CTexture* sheet = SystemSheet();
  if (sheet == nullptr) return;
  // The marker is never fully opaque: a full fade of 1.0 gives alpha 192 of 255, a half fade 96.
  const auto alpha = static_cast<uint32_t>(TruncateToInt32(player.slowFade * 192.0f)) & 0xFFu;
  Draw(sheet, kSlowMarker, player.x, player.y, 1.0f, 0.0f, alpha << 24 | 0x00FFFFFFu);
}

void DrawInvincibilityHalo(const CSTGPlayerBase& player) {
  if (player.invincibility < 1) return;
  CDirectGraphics* graphics = GetDirectGraphics();
  CTexture* sheet = SystemSheet();
  if (graphics == nullptr || sheet == nullptr) return;
  graphics->SetBlendMode(kBlendAdd);
  // blinkStep is 1 / the length last set, so with 30 of 120 frames left the scale is 0.25. The
  // frames left also serve as the roll, which therefore changes by one for each frame counted
  // down.
  const float scale = std::min(static_cast<float>(player.invincibility) * player.blinkStep, 1.0f);
  Draw(sheet, kHalo, player.x, player.y, scale, static_cast<float>(player.invincibility), kHaloColour);
}

}  // namespace stg
