/*
 * Makes, moves and draws the lights circling a boss. MakeSet creates them with random orbits, Step
 * advances the brightness and the roll, and DrawBossAuras turns each light's angles into a screen
 * offset through Offset. Yaw, pitch and distance stay as made, so each light keeps its orbit while
 * the roll carries it round.
 */
#include "stg/enemy/boss_aura.h"

#include <cmath>

#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/texture.h"
#include "framework/graphics/texture_manager.h"
#include "framework/math/int_truncate.h"
#include "platform/gl/d3dx_math.h"
#include "stg/builtin_images.h"
#include "stg/game_random.h"

namespace {

constexpr float kRadiansPerDegree = 3.14159265358979323846f / 180.0f;
constexpr int32_t kLeft = 1, kTop = 135, kRight = 22, kBottom = 156;
constexpr uint32_t kSpecular = 0xFFFFFF;

float Draw(double a, double b) { return static_cast<float>(stg::RandReal(a, b)); }

}  // namespace

BossAura BossAura::Make() {
  BossAura a;
  // Truncation gives whole steps of 1 to 4, with 5 possible just at the very end of the range.
  a.pulseStep = TruncateToInt32(stg::RandReal(1.0, 5.0));
  a.roll = Draw(0.0, 360.0);
  a.rollStep = Draw(2.0, 5.0);
  a.yaw = Draw(0.0, 360.0);
  a.pitch = Draw(0.0, 360.0);
  a.distance = Draw(64.0, 128.0);
  if (stg::RandReal(0.0, 256.0) < 128.0) a.rollStep = -a.rollStep;
  return a;
}

std::vector<BossAura> BossAura::MakeSet() {
  std::vector<BossAura> auras;
  for (int32_t i = 0; i < kCount; ++i) auras.push_back(Make());
  return auras;
}

void BossAura::Step() {
  // The pulse is held at the limit before it turns back: 253 with a step of 4 becomes 255, and the
  // next frame gives 251.
  pulse += pulseStep;
  if (pulse < 0) {
    pulse = 0;
    pulseStep = -pulseStep;
  } else if (pulse > 255) {
    pulse = 255;
    pulseStep = -pulseStep;
  }
  roll += rollStep;
}

// The first row of the yaw-pitch-roll rotation, scaled by the distance (row vectors).
void BossAura::Offset(float* dx, float* dy) const {
  // With yaw and pitch at 0 the offset is distance times the cosine and sine of the roll, a plain
  // circle; other angles tilt it into an ellipse. The depth part of the row is left out.
  platform::D3DXMATRIX m;
  platform::D3DXMatrixRotationYawPitchRoll(&m, yaw * kRadiansPerDegree, pitch * kRadiansPerDegree,
                                           roll * kRadiansPerDegree);
  *dx = distance * m.m[0][0];
  *dy = distance * m.m[0][1];
}

void DrawBossAuras(const std::vector<BossAura>& auras, float x, float y) {
  CDirectGraphics* graphics = GetDirectGraphics();
  CTextureManager* textures = GetTextureManager();
  CTexture* sheet = textures != nullptr ? textures->FindTexture(stg::kSystemImage) : nullptr;
  if (graphics == nullptr || sheet == nullptr) return;
  graphics->SetBlendMode(kBlendAdd);
  for (const BossAura& a : auras) {
    float dx, dy;
    a.Offset(&dx, &dy);
    // The size follows the roll, from 1.5 at 0 degrees to 0.5 at 180, which makes the light seem
    // to come nearer and move away.
    const float scale = 1.0f + 0.5f * std::cos(a.roll * kRadiansPerDegree);
    const uint32_t p = static_cast<uint32_t>(a.pulse) & 0xFF;
    // The same value fills alpha and all three colours, so a pulse of 128 gives 0x80808080 and a
    // pulse of 0 adds no light.
    const uint32_t colour = p << 24 | p << 16 | p << 8 | p;
    sheet->DrawRotated(kLeft, kTop, kRight, kBottom, x + dx, y + dy, 0.5f, scale, scale, 0.0f, 0.0f, a.roll, colour,
                       kSpecular);
  }
}
