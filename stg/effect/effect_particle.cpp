/*
 * Draws one particle, with its fade worked into the colour while the alpha byte stays 255.
 */
#include "stg/effect/effect_particle.h"

#include "framework/graphics/texture.h"
#include "stg/effect/effect_colour.h"

namespace stg {

void DrawParticle(CTexture& texture, const EffectParticle& p, float x, float y) {
  // A channel of 200 at alpha 0.5 becomes 100; particles kept by FadeAndGrow stay within 0..255.
  auto channel = [&](int32_t shift) { return ColourByte(static_cast<float>((p.colour >> shift) & 0xFFu) * p.alpha); };
  const uint32_t colour = 0xFF000000u | channel(16) << 16 | channel(8) << 8 | channel(0);
  texture.DrawRotated(p.source[0], p.source[1], p.source[2], p.source[3], x, y, 0.5f, p.scale, p.scale, p.angle1,
                      p.angle2, p.angle3 + 90.0f, colour, 0xFFFFFF);
}

}  // namespace stg
