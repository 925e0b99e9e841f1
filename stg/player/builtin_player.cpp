/*
 * Runs the frame of a built-in player around one volley timer, shotTimer, which is -1 while idle
 * and counts up from 0 during a volley. UpdateNormal moves the player, then the options, and only
 * then fires, so the derived class's Fire sees this frame's positions and the current timer value.
 * A bomb key press is handled last and goes through UseBomb. Render draws from the positions,
 * spins and direction left by the update.
 */
#include "stg/player/builtin_player.h"

#include <algorithm>
#include <cmath>

#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/texture.h"
#include "framework/graphics/texture_manager.h"
#include "framework/input/direct_input.h"
#include "framework/math/int_truncate.h"
#include "platform/gl/d3dx_math.h"
#include "stg/aim_angle.h"
#include "stg/effect/bomb_base.h"
#include "stg/effect/effect_manager.h"
#include "stg/effect/player_cut_in.h"
#include "stg/play_field.h"
#include "stg/player/player_markers.h"
#include "stg/shot/shot_base.h"
#include "stg/shot/straight_player_shot.h"
#include "stg/shot/task_shot.h"
#include "stg/stage/system_services.h"

namespace {

constexpr uint32_t kColourKey = 0xFF000000;
constexpr SourceRect kLifeRect{1, 1, 47, 47};
constexpr float kDepth = 0.5f;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kSpecular = 0x00FFFFFF;
constexpr int32_t kShotSound = 0;
// Degrees per frame, so a full turn takes 60 frames.
constexpr float kOptionSpin = 6.0f;
constexpr float kOptionStep = 1.0f / 6.0f;  // of the distance to the target, per frame

// One option one sixth of the way to its target, along the game's aiming angle.
void Follow(CSTGBuiltinPlayer::Option& option, float targetX, float targetY) {
  const float dx = targetX - option.x, dy = targetY - option.y;
  const float distance = std::sqrt(dx * dx + dy * dy);
  // The step is a share of what is left, so the option slows as it closes in: 60 pixels away it
  // moves 10, then 50 / 6, about 8.3.
  const float radians = stg::AimAngle(dx, dy) * platform::kDegreeToRadian;
  option.x += std::cos(radians) * distance * kOptionStep;
  option.y += std::sin(radians) * distance * kOptionStep;
}

void Draw(CTexture* texture, const SourceRect& r, float x, float y, float scale, float roll, uint32_t colour) {
  if (texture == nullptr) return;
  texture->DrawRotated(r.left, r.top, r.right, r.bottom, x, y, kDepth, scale, scale, 0.0f, 0.0f, roll, colour,
                       kSpecular);
}

}  // namespace

CSTGBuiltinPlayer::CSTGBuiltinPlayer(const Traits& traits) : traits_(traits), sheetName_(traits.texture) {
  if (CTextureManager* textures = GetTextureManager())
    ownsTexture_ = textures->LoadTexture(traits.texture, kColourKey, kFormatA8R8G8B8) == 1;
  lifeTexture = traits.texture;
  lifeRect = kLifeRect;
  rebirthFrames = maxRebirthFrames = traits.rebirthFrames;
  initialBombs = traits.bombs;
  bombs = static_cast<float>(traits.bombs);
  fastSpeed = traits.fastSpeed;
  slowSpeed = traits.slowSpeed;
  // With the default field top of 16 and a trait of 128 the line lies at y = 144.
  itemCollectLine = stg::GetPlayField().top + traits.collectLineBelowTop;
  state = kNormal;
  direction = 0;
  // The start position must be set first, since PlaceOptions works from x and y.
  MoveToStartPosition();
  PlaceOptions();
}

CSTGBuiltinPlayer::~CSTGBuiltinPlayer() {
  if (!ownsTexture_) return;
  if (CTextureManager* textures = GetTextureManager()) textures->DeleteTexture(traits_.texture);
}

bool CSTGBuiltinPlayer::SlowedByBomb() const { return traits_.slowDuringBomb && BombRunning(); }

void CSTGBuiltinPlayer::PlaceOptions() {
  // These are the same offsets MoveOptions aims at without the slow key, so freshly placed options
  // are already at rest.
  leftOption = {x - 20.0f, y - 8.0f, 0.0f};
  rightOption = {x + 20.0f, y - 8.0f, 0.0f};
}

void CSTGBuiltinPlayer::MoveOptions() {
  leftOption.spin += kOptionSpin;
  rightOption.spin -= kOptionSpin;
  // Only KEY_HOLD picks the close formation: on a frame that reports KEY_PUSH the options still
  // head for the wide one.
  if (KeyState(kKeySlow) == KEY_HOLD) {
    Follow(leftOption, x - 10.0f, y - 24.0f);
    Follow(rightOption, x + 10.0f, y - 24.0f);
  } else {
    Follow(leftOption, x - 20.0f, y - 8.0f);
    Follow(rightOption, x + 20.0f, y - 8.0f);
  }
}

void CSTGBuiltinPlayer::UpdateNormal() {
  CSTGPlayerBase::UpdateNormal();
  Move();
  MoveOptions();
  // A volley starts only from idle, by the key or by the chain flag the previous volley left,
  // which is used up here.
  if ((KeyPressed(kKeyShot) || shotHeld == 1) && shotTimer == -1) {
    shotTimer = 0;
    shotHeld = 0;
  }
  // The flag outlasts the key: once it is set, releasing the key still lets one more volley
  // follow.
  if (KeyState(kKeyShot) == KEY_HOLD && shotTimer > traits_.chainAfter) shotHeld = 1;
  // forbidShot suppresses the shots but not the timer, so a volley under way runs on silently.
  if (forbidShot == 0 && shotTimer >= 0) Fire(KeyPressed(kKeySlow));
  AfterFiring();
  if (shotTimer >= 0) {
    ++shotTimer;
    // With volleyFrames 30, Fire sees timers 0 to 29; the increment to 30 returns to idle, and a
    // chained volley begins at 0 in the next frame without a gap.
    if (shotTimer == traits_.volleyFrames) shotTimer = -1;
  }
  // bombs is a float, so a fraction below one whole bomb is not enough.
  if (!BombRunning() && KeyState(kKeyBomb) == KEY_PUSH && bombs >= 1.0f) UseBomb();
}

void CSTGBuiltinPlayer::UpdateDialogue() {
  // Dropping both timer and chain flag means that no volley carries on after the dialogue unless
  // the shot key asks for it.
  shotTimer = -1;
  shotHeld = 0;
  Move();
  MoveOptions();
}

void CSTGBuiltinPlayer::ResetPosition() {
  CSTGPlayerBase::ResetPosition();
  // Placed directly instead of followed, so the options do not trail across the field from the old
  // position.
  PlaceOptions();
  shotTimer = -1;
}

bool CSTGBuiltinPlayer::CanStartBomb() { return GetSTGTaskEffect() != nullptr; }

void CSTGBuiltinPlayer::AddBombAndCutIn(std::unique_ptr<CSTGBombBase> bomb, BuiltinBomb which) {
  CSTGTaskEffect* effects = GetSTGTaskEffect();
  // The manager is not tested here: callers must have had true from CanStartBomb, as StartBomb
  // does before it even makes the bomb.
  effects->AddEffect(std::move(bomb), CSTGTaskEffect::kBombId);
  effects->AddEffect(std::make_unique<CSTGPlayerCutIn01>(GetBuiltinSpellCardTitle(traits_.type, which),
                                                         traits_.cutInImage),
                     CSTGTaskEffect::kPlayerCutInId);
}

void CSTGBuiltinPlayer::AddPlayerShot(CSTGShotBase* shot) {
  // The caller gives up the pointer in either case and must not use the shot afterwards.
  if (CSTGTaskShot* shots = GetShotManager()) {
    shots->AddShot(shot, CSTGShotBase::kSidePlayer, kShotOwner);
  } else {
    delete shot;
  }
}

void CSTGBuiltinPlayer::FireStraight(const SourceRect& rect, float x0, float y0, float speed0, float angle0,
                                     int32_t brightness, double damage0) {
  AddPlayerShot(new CSTGShot001(rect.left, rect.top, rect.right, rect.bottom, x0, y0, speed0, angle0, brightness,
                                damage0));
}

void CSTGBuiltinPlayer::PlayShotSound() {
  if (stg::SystemServices* services = stg::GetSystemServices()) services->PlaySystemSE(kShotSound);
}

void CSTGBuiltinPlayer::Render() {
  if (state == kGameOver || state == kRespawn || state == kDeathBombWindow) return;
  CDirectGraphics* graphics = GetDirectGraphics();
  CTextureManager* textures = GetTextureManager();
  if (graphics == nullptr || textures == nullptr) return;
  CTexture* sheet = textures->FindTexture(sheetName_);
  graphics->SetBlendMode(kBlendAlpha);
  if (traits_.whiteMaterial) graphics->SetMaterial(1.0f, 1.0f, 1.0f, 1.0f);
  // Each direction has its own 48-pixel row on the sheet: direction 1 gives row 48 and the source
  // rectangle 1, 49, 47, 96.
  const int32_t row = 48 * direction;
  Draw(sheet, {1, row + 1, 47, row + 48}, x, y, 1.0f, 0.0f, kWhite);
  stg::DrawSlowMarker(*this);
  // The character needs alpha blending, the options additive, so the mode changes between them and
  // the order of drawing matters.
  graphics->SetBlendMode(kBlendAdd);
  Draw(sheet, traits_.optionRect, leftOption.x, leftOption.y, 1.0f, leftOption.spin, kWhite);
  Draw(sheet, traits_.optionRect, rightOption.x, rightOption.y, 1.0f, rightOption.spin, kWhite);
  stg::DrawInvincibilityHalo(*this);
}
