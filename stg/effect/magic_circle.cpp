/*
 * Bends a strip of cells into a ring whose radius shows the time left to the spell card, and after
 * a capture flies it to the player. Each Work writes the cells' points first and eases their
 * stored radii afterwards, so a frame shows the radii the previous one left. The released flag
 * chooses between FollowBoss and FlyToPlayer, which share the centre, rotation, radiusFactor and
 * radii_. frameCounter times both courses and restarts at Release.
 */
#include "stg/effect/magic_circle.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "framework/graphics/direct_graphics.h"
#include "framework/math/int_truncate.h"
#include "platform/gl/d3dx_math.h"
#include "stg/builtin_images.h"
#include "stg/effect/bomb_base.h"
#include "stg/effect/effect_colour.h"
#include "stg/effect/effect_manager.h"
#include "stg/enemy/enemy_manager.h"
#include "stg/player/find_player.h"
#include "stg/player/player_base.h"
#include "stg/stage/stg_system.h"
#include "stg/stage/system_services.h"

namespace {

// The strip: 64 cells over (0, 0)-(4092, 63), sized 256 x 256.
constexpr int32_t kStripRight = 4092, kStripBottom = 63;
constexpr float kStripSize = 256.0f;
// The angle between two cells: the 64 cells cover a little more than one turn (360 / 64 x 65 / 64).
constexpr float kCellStep = 5.712890625f;
constexpr int32_t kSpellCardSound = 13;
// Frames after which the band opens (the outer radius follows), and the flight's last frame.
constexpr int32_t kBandFrame = 45;
constexpr int32_t kFlightLastFrame = 105;

CSTGEnemyBase* Boss() {
  CSTGTaskEnemy* enemies = GetSTGTaskEnemy();
  return enemies != nullptr ? enemies->GetBoss() : nullptr;
}

// The running bomb's cut-in holds the game (the first effect under 65538, when it is a bomb).
bool HeldByCutIn() {
  CSTGTaskEffect* effects = GetSTGTaskEffect();
  // An effect of another class under that id fails the cast and counts as no hold.
  const auto* bomb =
      effects != nullptr ? dynamic_cast<const CSTGBombBase*>(effects->FindById(CSTGTaskEffect::kBombId)) : nullptr;
  return bomb != nullptr && bomb->cutInHold != 0;
}

}  // namespace

CMagicCircle::CMagicCircle() : radii_(kCellCount) {
  Create(GetDirectGraphics(), stg::kMagicCircleImage, kCellCount, 0, 0, kStripRight, kStripBottom, kStripSize,
         kStripSize);
  const CSTGEnemyBase* boss = Boss();
  PlaceAllAt(boss != nullptr ? boss->x : 0.0f, boss != nullptr ? boss->y : 0.0f);
  if (stg::SystemServices* services = stg::GetSystemServices()) services->PlaySystemSE(kSpellCardSound);
}

void CMagicCircle::SetDuration(int32_t frames) {
  duration = frames;
  remaining = frames;
}

// Restarting frameCounter puts the flight at its first phase. The radii and intensity carry over,
// so the ring flies on from its present size and brightness.
void CMagicCircle::Release(int32_t px, int32_t py) {
  centreX = static_cast<float>(px);
  centreY = static_cast<float>(py);
  PlaceAllAt(centreX, centreY);
  radiusFactor = 1.0f;
  released = 1;
  frameCounter = 0;
}

void CMagicCircle::Remove() {
  if (CSTGTaskEffect* effects = GetSTGTaskEffect()) effects->DeleteById(GetEffectId());
}

// Gathers the whole strip in one spot, where it covers no area until PlaceCell spreads it again;
// radii_ is left as it is.
void CMagicCircle::PlaceAllAt(float px, float py) {
  for (SheetRow& row : GetRows()) {
    row.left[0] = row.right[0] = px;
    row.left[1] = row.right[1] = py;
  }
}

void CMagicCircle::PlaceCell(size_t i, float a) {
  std::vector<SheetRow>& rows = GetRows();
  if (i >= rows.size()) return;
  const float radians = a * platform::kDegreeToRadian;
  const float c = std::cos(radians), s = std::sin(radians);
  rows[i].left[0] = centreX + radii_[i].inner * c;
  rows[i].left[1] = centreY + radii_[i].inner * s;
  rows[i].right[0] = centreX + radii_[i].outer * c;
  rows[i].right[1] = centreY + radii_[i].outer * s;
}

// With 300 of 600 frames left radiusFactor is 0.5, so the inner radius eases to 153.6, a sixteenth
// of the gap per frame. The outer radius stays 0 through frame 45, which fills the disc, then
// eases four times more slowly to 307.2 x (0.5 - 0.04) = 141.3.
void CMagicCircle::FollowBoss() {
  const int32_t n = frameCounter;
  const CSTGSystem* scene = GetSTGSystem();
  // The band's width as a share of 307.2: about 24.6 with the bonus flag set, 12.3 without.
  const float e = scene != nullptr && scene->spellCardBonusFlag != 0 ? 0.08f : 0.04f;
  // Without a duration the ring has no time left to show.
  radiusFactor = duration > 0 ? static_cast<float>(remaining) / static_cast<float>(duration) : 0.0f;
  float a = rotation;
  for (size_t i = 0; i < radii_.size(); ++i) {
    PlaceCell(i, a);
    Radii& r = radii_[i];
    r.inner += (kBaseRadius * radiusFactor - r.inner) / 16.0f;
    if (n > kBandFrame) r.outer += (kBaseRadius * std::max(0.0f, radiusFactor - e) - r.outer) / 64.0f;
    // The last cell is 63 steps from the first, 359.9 degrees, so it lands almost on it and closes
    // the ring.
    a += kCellStep;
  }
}

// Through frame 45 the ring opens to full size while its centre closes a sixteenth of the gap to
// the player per frame; after that the centre is locked to the player and the cells draw in.
bool CMagicCircle::FlyToPlayer() {
  const CSTGPlayerBase* player = stg::FindPlayer();
  if (player == nullptr) return false;
  const int32_t n = frameCounter;
  centreX += (player->x - centreX) / 16.0f;
  centreY += (player->y - centreY) / 16.0f;
  // From full brightness this takes 45 frames, so the light is gone around frame 89, before the
  // flight ends.
  if (n >= kBandFrame) intensity = std::max(intensity - 1.0f / 45.0f, 0.0f);
  float a = rotation;
  for (size_t i = 0; i < radii_.size(); ++i) {
    Radii& r = radii_[i];
    if (n <= kBandFrame) {
      radiusFactor = 1.0f;
      PlaceCell(i, a);
      r.inner += (kBaseRadius - r.inner) / 8.0f;
      r.outer += (kBaseRadius * 0.92f - r.outer) / 8.0f;
    } else {
      // Successive cells shrink in turn: the factor falls by 1/60 per cell, frame after frame.
      centreX = player->x;
      centreY = player->y;
      // Not reset between cells or frames: in frame 46 it falls from 59/60 at the first cell to
      // about 0 at the 60th, and goes on below zero. A negative inner radius puts the point across
      // the centre, while the outer target is held at 0 or more.
      radiusFactor -= 1.0f / 60.0f;
      // The remainder repeats six times a turn, which gives the ring six lobes: an angle of 130.7
      // becomes 10, with a sine of 0.17.
      const float q = radiusFactor *
                      std::sin(static_cast<float>(TruncateToInt32(a) % 60) * platform::kDegreeToRadian);
      PlaceCell(i, a);
      r.inner += (kBaseRadius * q - r.inner) / 16.0f;
      r.outer += (kBaseRadius * std::max(0.0f, q - 0.08f) - r.outer) / 16.0f;
    }
    a += kCellStep;
  }
  return true;
}

void CMagicCircle::Work() {
  if (visible == 0 || HeldByCutIn()) return;
  if (released == 0) {
    intensity = std::min(intensity + 1.0f / 120.0f, 1.0f);
    const CSTGEnemyBase* boss = Boss();
    if (boss == nullptr) {
      End();
      return;
    }
    centreX = boss->x;
    centreY = boss->y;
    FollowBoss();
  } else if (!FlyToPlayer()) {
    return;
  }
  if (released != 0 && frameCounter > kFlightLastFrame) {
    End();
    return;
  }
  rotation += 1.0f;
  if (rotation > 360.0f) rotation = 0.0f;
  // Stops at the lowest int32_t, where one more step would overflow.
  if (remaining > std::numeric_limits<int32_t>::min()) --remaining;
  ++frameCounter;
}

void CMagicCircle::Render() {
  if (visible == 0) return;
  CDirectGraphics* graphics = GetDirectGraphics();
  if (graphics == nullptr) return;
  graphics->SetBlendMode(kBlendAdd);
  const CSTGEnemyBase* boss = Boss();
  const bool lastSpell = boss != nullptr && boss->IsLastSpell();
  const float i = intensity;
  // Reddish for a last spell, bluish otherwise, also when no boss is left during the flight.
  // Scaling the channels by intensity is the whole fade, since the drawing is additive.
  const uint32_t colour = lastSpell ? platform::D3DCOLOR_ARGB(255, stg::ColourByte(255 * i), stg::ColourByte(192 * i),
                                                              stg::ColourByte(192 * i))
                                    : platform::D3DCOLOR_ARGB(255, stg::ColourByte(192 * i), stg::ColourByte(192 * i),
                                                              stg::ColourByte(255 * i));
  Draw(0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, colour, kSpecular);
}
