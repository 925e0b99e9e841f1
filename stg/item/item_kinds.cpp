/*
 * Gives each kind of item its sprite, its starting state and its effect when taken. Each Collect
 * sets collected, applies the reward if the player or stage system exists, and ends in Taken.
 * Extra lives and bombs are deleted there at once, while score and bonus items stay to show their
 * value as fading digits.
 */
#include "stg/item/item_kinds.h"

#include <algorithm>
#include <cmath>

#include "framework/math/int_truncate.h"
#include "stg/play_field.h"
#include "stg/player/find_player.h"
#include "stg/player/player_base.h"
#include "stg/stage/stg_system.h"

namespace {

constexpr int32_t kSound1UP = 11;
constexpr int32_t kSoundScore = 12;
constexpr int32_t kFullValue = 10000;

}  // namespace

CSTGItem_1UP::CSTGItem_1UP(int32_t x, int32_t y) : CSTGItemBase(kKind1UP, x, y, {1, 1, 16, 16}) {}

void CSTGItem_1UP::Collect(int32_t) {
  collected = 1;
  if (CSTGPlayerBase* player = stg::FindPlayer()) player->lives += 1;
  // Must stay last: with true this deletes the item.
  Taken(kSound1UP, true);
}

CSTGItem_Bomb::CSTGItem_Bomb(int32_t x, int32_t y) : CSTGItemBase(kKindBomb, x, y, {20, 1, 35, 16}) {}

void CSTGItem_Bomb::Collect(int32_t) {
  collected = 1;
  // A fraction is dropped before adding, so 2.75 becomes 3.
  if (CSTGPlayerBase* player = stg::FindPlayer()) player->bombs = std::trunc(player->bombs) + 1.0f;
  Taken(kSoundScore, true);
}

CSTGItem_Score::CSTGItem_Score(int32_t x, int32_t y) : CSTGItemBase(kKindScore, x, y, {1, 20, 16, 35}) {}

int32_t CSTGItem_Score::ValueByHeight(float y, int32_t itemCollectLine, int32_t fieldTop, int32_t fieldHeight) {
  const double line = itemCollectLine;
  if (static_cast<double>(y) <= line) return kFullValue;
  // A line on or below the field's bottom leaves no span to scale over; an item taken below the
  // bottom is worth 0, never less.
  const double span = static_cast<double>(fieldTop) + fieldHeight - line;
  if (span <= 0.0) return kFullValue;
  // With the line at 100 and a field from 16 of height 448 the span is 364; an item at 282 gets 1
  // - 182 / 364 = 0.5, worth 5000.
  const double factor = std::clamp(1.0 - (static_cast<double>(y) - line) / span, 0.0, 1.0);
  return TruncateToInt32(factor * kFullValue);
}

void CSTGItem_Score::Collect(int32_t itemCollectLine) {
  collected = 1;
  const stg::PlayField field = stg::GetPlayField();
  const int32_t v = value != 0 ? value : ValueByHeight(y, itemCollectLine, field.top, field.height);
  if (v == kFullValue) blue = 128;
  value = v;
  if (CSTGSystem* scene = GetSTGSystem()) {
    StageScore& score = scene->GetScore();
    scene->AddScore(v);
    score.point += 1;
    // AddScore was given v without the rate; from here value only feeds the digits, which show the
    // rated figure.
    if (score.rateSystem != 0) value = TruncateToInt32(static_cast<double>(v) * score.rate);
  }
  Taken(kSoundScore, false);
}

CSTGItem_Bonus::CSTGItem_Bonus(int32_t x, int32_t y, int32_t value)
    : CSTGItemBase(kKindBonus, x, y, {20, 20, 35, 35}) {
  this->value = value;
  collecting = 1;
}

void CSTGItem_Bonus::Collect(int32_t) {
  collected = 1;
  if (CSTGSystem* scene = GetSTGSystem()) scene->GetScore().score += value;
  Taken(kSoundScore, false);
}
