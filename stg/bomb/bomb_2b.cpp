/*
 * Aims beams from the player's position, draws them as textured quads and registers damage lines
 * along them. The base class holds what both bombs share: setting up the image and batch,
 * following the player, fading colours and rendering. Each derived Work decides timing, angles and
 * damage. Work and Render meet only in x, y, beams and frameCounter, so an angle or colour changed
 * by Work shows the next time Render draws.
 */
#include "stg/bomb/bomb_2b.h"

#include <algorithm>
#include <cmath>

#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/texture_manager.h"
#include "framework/task/task_ids.h"
#include "platform/gl/d3dx_math.h"
#include "stg/background/background_base.h"
#include "stg/bomb/bomb_actions.h"
#include "stg/builtin_images.h"
#include "stg/effect/effect_colour.h"
#include "stg/effect/spell_damage.h"
#include "stg/player/find_player.h"
#include "stg/player/player_base.h"

namespace {

constexpr int32_t kBombSound = 7;
constexpr int32_t kHeldFrames = 48;
constexpr float kDepth = 0.5f;
constexpr int32_t kSrcLeft = 1, kSrcTop = 1, kSrcRight = 31, kSrcBottom = 31;
// A quad lying along +y already points to 90 degrees, so turning it by the beam's angle plus 270
// makes a full circle plus that angle. A beam at 270 is turned by 540, which equals 180, and
// points along -y.
constexpr float kBeamRoll = 270.0f;  // the quad's length runs along +y
// CSTGBomb2B1
constexpr int32_t kFanInvincibility = 408;
constexpr int32_t kFanEndFrame = 409;
constexpr int32_t kFanFadeAfter = 300;
constexpr float kFanFadeEnd = 360.0f, kFanFadeFrames = 60.0f;
constexpr int32_t kFanHurtBefore = 360;
constexpr float kFanLength = 800.0f, kFanHalfWidth = 128.0f;
constexpr double kFanDamage = 1.8;
// CSTGBomb2B2
constexpr int32_t kSpinInvincibility = 348;
constexpr int32_t kSpinEndFrame = 349;
constexpr int32_t kSpinFadeAfter = 300;
constexpr float kSpinFadeEnd = 348.0f, kSpinFadeFrames = 48.0f;
constexpr float kSpinTurnDivisor = 64.0f;
constexpr float kSpinLength = 600.0f, kSpinHalfWidth = 36.0f;
constexpr double kSpinDamage = 3.0;

std::vector<CSTGBombBeamsBase::Beam> FanBeams() {
  return {{246.0f, 0xFF402020}, {254.0f, 0xFF404020}, {262.0f, 0xFF602060}, {270.0f, 0xFF606060},
          {278.0f, 0xFF206060}, {286.0f, 0xFF402040}, {294.0f, 0xFF202040}};
}

std::vector<CSTGBombBeamsBase::Beam> SpinBeams() {
  return {{30.0f, 0xFF8080C0}, {150.0f, 0xFF80C0C0}, {270.0f, 0xFF4040C0}};
}

}  // namespace

CSTGBombBeamsBase::CSTGBombBeamsBase(std::vector<Beam> startBeams, int32_t invincibility, BeamLook look)
    : look_(look) {
  DimBackground(kStageBackgroundTaskId);
  LoadBombImage(stg::kBomb2BImage);
  batch_ = std::make_unique<CSpriteList>(GetDirectGraphics());
  batch_->SetTexture(stg::kBomb2BImage);
  beams = std::move(startBeams);
  // The colours are read from beams because startBeams has been moved from by now. FadedColour
  // looks them up by position, so beams must keep its order and must not grow after this.
  for (const Beam& beam : beams) startColours_.push_back(beam.colour);
  FollowPlayer();
  MakePlayerInvincible(invincibility);
}

CSTGBombBeamsBase::~CSTGBombBeamsBase() = default;

void CSTGBombBeamsBase::FollowPlayer() {
  // When no player is found x and y stay as they were, so the beams remain at the last known
  // place.
  if (const CSTGPlayerBase* player = stg::FindPlayer()) {
    x = player->x;
    y = player->y;
  }
}

// Scaling the starting colour, not the current one, keeps the fade linear: applying f to an
// already faded colour frame after frame would darken it far too quickly. Index i must be below
// the number of starting beams.
uint32_t CSTGBombBeamsBase::FadedColour(size_t i, float f) const {
  const uint32_t c = startColours_[i];
  return platform::D3DCOLOR_ARGB(255, stg::ColourByte(((c >> 16) & 0xFF) * f), stg::ColourByte(((c >> 8) & 0xFF) * f),
                                 stg::ColourByte((c & 0xFF) * f));
}

void CSTGBombBeamsBase::Render() {
  if (frameCounter <= kHeldFrames) return;
  CTextureManager* textures = GetTextureManager();
  CDirectGraphics* graphics = GetDirectGraphics();
  // Quads are only added while the image is there: a batch without its texture keeps them.
  if (textures == nullptr || graphics == nullptr || textures->FindTexture(stg::kBomb2BImage) == nullptr) return;
  for (const Beam& beam : beams) {
    const float radians = beam.angle * platform::kDegreeToRadian;
    // The foot is the beam's near end. With footBack at 16 and an angle of 0 it lies 16 pixels to
    // the left of the position, so the beam's start is drawn behind the player.
    const float footX = x + look_.footOffsetX - look_.footBack * std::cos(radians);
    const float footY = y + look_.footOffsetY - look_.footBack * std::sin(radians);
    batch_->AddSprite3D(kSrcLeft, kSrcTop, kSrcRight, kSrcBottom, look_.dstLeft, look_.dstTop, look_.dstRight,
                        look_.dstBottom, footX, footY, kDepth, 1.0f, 1.0f, 0.0f, 0.0f, beam.angle + kBeamRoll,
                        beam.colour, kSpecular);
  }
  // The quads above are only queued; the blend mode and filter take effect at Draw and so must be
  // set before it.
  graphics->SetBlendMode(kBlendAdd);
  graphics->SetTextureFilter(kFilterLinear);
  batch_->Draw();
}

// The quad is 384 pixels wide and starts 96 below the player, while the damage line in Work starts
// at the player and reaches 128 to either side: the picture is wider than the part that hurts.
CSTGBomb2B1::CSTGBomb2B1() : CSTGBombBeamsBase(FanBeams(), kFanInvincibility, {-192, 800, 192, 0, 0.0f, 96.0f, 0.0f}) {}

void CSTGBomb2B1::Work() {
  const int32_t c = frameCounter;
  if (c >= kFanEndFrame) {
    End();
    return;
  }
  if (c == kHeldFrames) stg::bomb::PlaySound(kBombSound);
  if (c > kHeldFrames) {
    FollowPlayer();
    if (c > kFanFadeAfter) {
      // At frame 330 the factor is 30 / 60 = 0.5 and at 360 it is 0. The bomb lives on until frame
      // 408, so without the max the factor would turn negative from 361 on.
      const float f = std::max(0.0f, (kFanFadeEnd - static_cast<float>(c)) / kFanFadeFrames);
      for (size_t i = 0; i < beams.size(); ++i) beams[i].colour = FadedColour(i, f);
    }
    if (c < kFanHurtBefore) {
      for (const Beam& beam : beams) {
        const float radians = beam.angle * platform::kDegreeToRadian;
        stg::AddSpellDamageLine(GetEffectId(), x, y, x + std::cos(radians) * kFanLength,
                                y + std::sin(radians) * kFanLength, kFanHalfWidth, kFanDamage);
      }
    }
    stg::bomb::CollectItemsToPlayer();
  }
  ++frameCounter;
}

CSTGBomb2B2::CSTGBomb2B2() : CSTGBombBeamsBase(SpinBeams(), kSpinInvincibility, {-36, 600, 36, 0, 0.0f, 0.0f, 16.0f}) {}

void CSTGBomb2B2::Work() {
  const int32_t c = frameCounter;
  if (c >= kSpinEndFrame) {
    End();
    return;
  }
  if (c == kHeldFrames) stg::bomb::PlaySound(kBombSound);
  if (c > kHeldFrames) {
    FollowPlayer();
    for (Beam& beam : beams) {
      // The turn grows with the frame: about 0.77 degrees at frame 49, 5 degrees at frame 320. It
      // stays far below 360, so a single correction is enough to bring a negative angle back into
      // range. Turning comes before the damage lines, which therefore use the same angle as the
      // next draw.
      beam.angle -= static_cast<float>(c) / kSpinTurnDivisor;
      if (beam.angle < 0.0f) beam.angle += 360.0f;
    }
    if (c > kSpinFadeAfter) {
      // No clamp is needed here: frame 348, the last before End, gives exactly 0.
      const float f = (kSpinFadeEnd - static_cast<float>(c)) / kSpinFadeFrames;
      for (size_t i = 0; i < beams.size(); ++i) beams[i].colour = FadedColour(i, f);
    }
    for (const Beam& beam : beams) {
      const float radians = beam.angle * platform::kDegreeToRadian;
      const float endX = x + std::cos(radians) * kSpinLength, endY = y + std::sin(radians) * kSpinLength;
      // Registered twice: each beam hurts twice a frame.
      for (int twice = 0; twice < 2; ++twice)
        stg::AddSpellDamageLine(GetEffectId(), x, y, endX, endY, kSpinHalfWidth, kSpinDamage);
    }
    stg::bomb::CollectItemsToPlayer();
  }
  ++frameCounter;
}
