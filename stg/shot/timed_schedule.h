#pragma once
// What a timed shot does at given frames of its own counter: its keyframe entries, and the child
// shots it owns until it releases them. Items are kept in insertion order; the first time the shot
// asks what is due they are sorted by frame, stably (items of one frame stay in insertion order), so
// each frame looks at the next due item only. Items whose frame has passed are never due again.
#include <algorithm>
#include <cstddef>
#include <climits>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "stg/shot/shot_type01.h"
#include "stg/shot/task_shot.h"

template <typename Item>
class TimedSchedule {
 public:
  // Items added after the schedule started are due from their frame on, like the others.
  void Add(Item item) {
    items_.push_back(std::move(item));
    sorted_ = false;
  }
  size_t Size() const { return items_.size() - next_; }
  // What it is counted as: every item added, due or not (all are kept as long as the schedule).
  uint64_t Bytes() const { return items_.size() * sizeof(Item); }

  // Calls take(item) for every item of that frame, in insertion order; the taken items leave the
  // schedule's reach (a child's owner may be moved out by take).
  template <typename Take>
  void TakeDue(int32_t frame, Take&& take) {
    // The next item's frame is kept beside the list, so a frame with nothing due reads no item.
    if (sorted_ && frame < nextFrame_) return;
    if (!sorted_) {
      SortRest();
      sorted_ = true;
    }
    while (next_ < items_.size() && items_[next_].frame < frame) ++next_;
    while (next_ < items_.size() && items_[next_].frame == frame) take(items_[next_++]);
    nextFrame_ = next_ < items_.size() ? items_[next_].frame : INT32_MAX;
  }

 private:
  // The items from next_ on by frame, stably. A program holds a few, so they are moved into place one
  // by one (std::stable_sort would allocate its buffer for every shot); many go to the library.
  void SortRest() {
    const auto first = items_.begin() + static_cast<std::ptrdiff_t>(next_);
    const auto last = items_.end();
    const auto byFrame = [](const Item& a, const Item& b) { return a.frame < b.frame; };
    if (last - first > kInsertionSortLimit) {
      std::stable_sort(first, last, byFrame);
      return;
    }
    for (auto it = first; it != last; ++it) {
      // Past every earlier item of a frame not above its own, so items of one frame keep their order.
      const auto place = std::upper_bound(first, it, *it, byFrame);
      std::rotate(place, it, it + 1);
    }
  }
  static constexpr std::ptrdiff_t kInsertionSortLimit = 32;

  std::vector<Item> items_;
  size_t next_ = 0;
  int32_t nextFrame_ = INT32_MAX;  // items_[next_].frame, or INT32_MAX past the end; read while sorted_
  bool sorted_ = false;
};

// A child shot of a timed shot: released at its frame, placed relative to its parent (lasers place
// it `distance` along their length).
struct TimedChild {
  int32_t frame = 0;
  float distance = 0.0f;
  std::unique_ptr<CSTGShotBase> shot;
};

namespace stg {

// Counts one more step of a program before it is added to it: false past the play's memory line,
// where the step is not added.
template <typename Shot>
bool RoomForStep(Shot& shot) {
  return Recount(shot, shot.CountedBytes() + sizeof(typename Shot::Entry));
}

// The NULL of the timed entries, as it reads in a float field and in a graphic: keep the current one.
constexpr float kKeepValue = 2147483648.0f;
constexpr int32_t kKeepGraphic = 2147483647;
inline float KeepOr(float value, float current) { return value == kKeepValue ? current : value; }

// An entry's angle as it is applied: NULL keeps `current`; under PLAYER the angle to the player is
// added; under SEQUENCE, in flight only, the angle turns from `current`.
inline float EntryAngle(float value, int32_t directionType, float current, bool inFlight, const CSTGShotType01& shot) {
  if (value == kKeepValue) return current;
  if (directionType == CSTGTaskShot::kDirectionPlayer) return value + shot.GetAngleToPlayer();
  if (inFlight && directionType == CSTGTaskShot::kDirectionSequence) return value + current;
  return value;
}

// A bullet entry's graphic and colour factors taken by the shot (a NULL graphic keeps its own).
inline void TakeEntryGraphic(CSTGShotType01& shot, int32_t* code, float red, float green, float blue) {
  if (*code == kKeepGraphic) *code = shot.graphic;
  shot.factorRed = red;
  shot.factorGreen = green;
  shot.factorBlue = blue;
  shot.SetGraphic(*code);
}

// The manager's direction type and shot colour, which entries record when they are added (absolute
// and white while there is no manager).
inline int32_t CurrentDirectionType() {
  const CSTGTaskShot* manager = GetShotManager();
  return manager != nullptr ? manager->directionType : CSTGTaskShot::kDirectionAbsolute;
}
inline void CurrentShotColour(float* red, float* green, float* blue) {
  const CSTGTaskShot* manager = GetShotManager();
  *red = manager != nullptr ? manager->shotColourRed : 1.0f;
  *green = manager != nullptr ? manager->shotColourGreen : 1.0f;
  *blue = manager != nullptr ? manager->shotColourBlue : 1.0f;
}

// The start of a released child of a bullet or curving laser: its parent's position plus its own,
// heading the parent's way.
inline auto PlaceAtParent(const CSTGShotBase& parent) {
  return [&parent](CSTGShotBase& child, float) {
    child.x += parent.x;
    child.y += parent.y;
    child.angle = parent.angle;
  };
}

// Hands the children due at `frame` to the shot manager on the enemy side under the owner, each
// first put at its start by place(child, distance).
template <typename Place>
void ReleaseDueChildren(TimedSchedule<TimedChild>& children, int32_t frame, int32_t owner, Place&& place) {
  children.TakeDue(frame, [&](TimedChild& child) {
    std::unique_ptr<CSTGShotBase> shot = std::move(child.shot);
    CSTGTaskShot* manager = GetShotManager();
    if (shot == nullptr || manager == nullptr) return;
    place(*shot, child.distance);
    manager->AddShot(shot.release(), CSTGShotBase::kSideEnemy, owner);
  });
}

}  // namespace stg
