#pragma once
// An item of the play field: an extra life, a bomb, a point item or a bonus item. It falls (after a
// short rise), flies to the player once collecting, and once collected shows its value rising and
// fading for 30 frames. The item manager (item_manager.h) owns, moves, hands over and draws them.
#include <cstdint>

#include "framework/task/task_work_space.h"
#include "stg/source_rect.h"

class CSTGItemBase : public CTaskWorkSpace {
 public:
  enum Kind : int32_t { kKind1UP = 0, kKindBomb = 1, kKindScore = 2, kKindBonus = 3 };

  CSTGItemBase(int32_t kind, int32_t x, int32_t y, SourceRect rect);

  // Deleted off the screen margins or 30 frames after collection; else one movement step.
  void Work() override;
  // Queues the value digits, the marker above the field, or the sprite into the manager's batches.
  void Render() override;
  virtual void MoveToPlayer();
  // The player takes the item; `itemCollectLine` is the player's item-collect line.
  virtual void Collect(int32_t itemCollectLine) = 0;

  int32_t value = 0;  // the score it gives or gave (shown once collected)
  int32_t kind;
  int32_t id = 0;
  int32_t age = 0;
  int32_t fadeTime = 0;
  float x;
  float y;
  float speed = 3.0f;
  float angle = 270.0f;
  SourceRect rect;
  int32_t alpha = 255, red = 255, green = 255, blue = 255;  // the digits' colour
  int32_t collecting = 0;
  int32_t collected = 0;

 protected:
  // Collected, the system sound played; with `remove` the item is deleted at once (do not touch it
  // afterwards).
  void Taken(int32_t sound, bool remove);
};
