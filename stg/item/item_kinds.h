#pragma once
// The four kinds of item and what taking each gives.
#include <cstdint>

#include "stg/item/item_base.h"

// Lives + 1.
class CSTGItem_1UP : public CSTGItemBase {
 public:
  CSTGItem_1UP(int32_t x, int32_t y);
  void Collect(int32_t itemCollectLine) override;
};

// The bombs' whole part + 1.
class CSTGItem_Bomb : public CSTGItemBase {
 public:
  CSTGItem_Bomb(int32_t x, int32_t y);
  void Collect(int32_t itemCollectLine) override;
};

// Score by the height it is taken at (10000 at or above the collect line), unless a value is set.
class CSTGItem_Score : public CSTGItemBase {
 public:
  CSTGItem_Score(int32_t x, int32_t y);
  void Collect(int32_t itemCollectLine) override;
  // The value taken at height y below the line: 10000 scaled down linearly to 0 at the field's bottom.
  static int32_t ValueByHeight(float y, int32_t itemCollectLine, int32_t fieldTop, int32_t fieldHeight);
};

// A bullet turned into score: it flies to the player from the start and adds its value unrated.
class CSTGItem_Bonus : public CSTGItemBase {
 public:
  CSTGItem_Bonus(int32_t x, int32_t y, int32_t value);
  void Collect(int32_t itemCollectLine) override;
};
