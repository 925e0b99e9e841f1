/*
 * Moves, draws and retires one item, a step per call. Work first checks whether the item has left
 * the margins or finished its fade, then moves it by the first state that applies: collected,
 * collecting, or rising and falling by age. Deletion goes through the manager by id and destroys
 * the object, so nothing may touch the item after it. Render queues sprites into the manager's
 * batches, which the manager draws later.
 */
#include "stg/item/item_base.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "framework/graphics/sprite_list.h"
#include "framework/math/int_truncate.h"
#include "stg/aim_angle.h"
#include "stg/item/item_manager.h"
#include "stg/play_field.h"
#include "stg/player/find_player.h"
#include "stg/player/player_base.h"
#include "stg/stage/system_services.h"

namespace {

// An item that starts at y 0 rises 88.5 before it turns, which the top margin of 100 allows; the
// 50 used on the other sides would delete it on the way up.
constexpr float kMarginX = 50.0f, kMarginTop = 100.0f, kMarginBottom = 50.0f;
constexpr float kScreenWidth = 640.0f, kScreenHeight = 480.0f;
constexpr int32_t kFadeFrames = 30;
constexpr int32_t kTurnAge = 60;
constexpr float kDegreesToRadians = 0.017453292f;
constexpr uint32_t kSpecular = 0x00FFFFFF;
constexpr float kDepth = 1.0f;
constexpr SourceRect kMarkerRect{112, 1, 126, 11};
constexpr uint32_t kMarkerColours[] = {0xFFF31BE3, 0xFF20FF7F, 0xFF2B10FF};
constexpr int32_t kDigitCell = 36, kDigitWidth = 7, kDigitHeight = 14;

uint32_t Byte(int32_t v) { return static_cast<uint32_t>(v) & 0xFFu; }

}  // namespace

CSTGItemBase::CSTGItemBase(int32_t kind, int32_t x, int32_t y, SourceRect rect)
    : kind(kind), x(static_cast<float>(x)), y(static_cast<float>(y)), rect(rect) {}

void CSTGItemBase::Work() {
  CSTGItemManager* manager = GetItemManager();
  const bool outside = x < -kMarginX || x > kScreenWidth + kMarginX || y < -kMarginTop ||
                       y > kScreenHeight + kMarginBottom;
  // fadeTime grows before the test, so the first 30 calls after collection still move the item and
  // the 31st deletes it; alpha has then reached 255 - 30 * 8 = 15 and never gone below 0.
  if (collected != 0) ++fadeTime;
  if (outside || fadeTime > kFadeFrames) {
    if (manager != nullptr) manager->DeleteById(id);  // destroys this item
    return;
  }
  MoveToPlayer();
  ++age;
}

void CSTGItemBase::MoveToPlayer() {
  // Tested before collecting, which stays set on an item that was flying when taken.
  if (collected != 0) {
    alpha -= 8;
    speed = 1.0f;
    angle = 270.0f;
  } else if (collecting != 0) {
    const CSTGItemManager* manager = GetItemManager();
    const CSTGPlayerBase* player = manager != nullptr ? manager->GetPlayer() : stg::FindPlayer();
    angle = player != nullptr ? stg::AimAngle(player->x - x, player->y - y) : 90.0f;
    speed = 8.0f;
  } else if (age < kTurnAge) {
    // 60 steps bring the speed from 3.0 to about 0 while the angle points up; after the turn 50
    // steps reach 2.5.
    speed -= 0.05f;
  } else if (age == kTurnAge) {
    speed = 0.0f;
    angle = 90.0f;
  } else {
    speed = std::min(speed + 0.05f, 2.5f);
  }
  x += speed * std::cos(angle * kDegreesToRadians);
  y += speed * std::sin(angle * kDegreesToRadians);
}

void CSTGItemBase::Render() {
  CSTGItemManager* manager = GetItemManager();
  if (manager == nullptr) return;
  if (collected != 0) {
    const uint32_t colour = Byte(alpha) << 24 | Byte(red) << 16 | Byte(green) << 8 | Byte(blue);
    // Widened before negating, as the lowest int32 has no positive int32 counterpart; the digits
    // carry no sign.
    const int64_t magnitude = value < 0 ? -int64_t{value} : int64_t{value};
    const std::string digits = std::to_string(magnitude);
    const auto left = TruncateToInt32(x), top = TruncateToInt32(y);
    for (size_t i = 0; i < digits.size(); ++i) {
      const int32_t d = digits[i] - '0', dx = left + static_cast<int32_t>(i) * kDigitWidth;
      manager->GetFontBatch()->AddSpriteRect(kDigitCell * d, 0, kDigitCell * d + 35, 31, dx, top, dx + kDigitWidth,
                                             top + kDigitHeight, colour, kSpecular);
    }
    return;
  }
  const stg::PlayField field = stg::GetPlayField();
  if (static_cast<float>(field.top) > y) {
    // The marker colours cover kinds 0 to 2, so this test also keeps the index below inside the
    // array.
    if (kind < 0 || kind >= kKindBonus) return;  // a bonus item above the field is not drawn
    manager->GetItemBatch()->AddSprite(kMarkerRect.left, kMarkerRect.top, kMarkerRect.right, kMarkerRect.bottom, x,
                                       static_cast<float>(field.top + 5), kDepth, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f,
                                       kMarkerColours[kind], kSpecular);
    return;
  }
  manager->GetItemBatch()->AddSprite(rect.left, rect.top, rect.right, rect.bottom, x, y, kDepth, 1.0f, 1.0f, 0.0f,
                                     0.0f, 0.0f, 0xFFFFFFFF, kSpecular);
}

void CSTGItemBase::Taken(int32_t sound, bool remove) {
  if (stg::SystemServices* services = stg::GetSystemServices()) services->PlaySystemSE(sound);
  if (!remove) return;
  if (CSTGItemManager* manager = GetItemManager()) manager->DeleteById(id);
}
