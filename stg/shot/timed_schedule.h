#pragma once
// What a timed shot does at given frames of its own counter: its keyframe entries, and the child
// shots it owns until it releases them. Items are kept in insertion order; the first time the shot
// asks what is due they are sorted by frame, stably (items of one frame stay in insertion order), so
// each frame looks at the next due item only. Items whose frame has passed are never due again. The
// first kInline items are kept inside the schedule, so a short program needs no heap block of its own
// that a due frame or the shot's end would have to fetch.
#include <algorithm>
#include <cstddef>
#include <climits>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "stg/shot/shot_type01.h"
#include "stg/shot/task_shot.h"

namespace stg {

// Asks for the cache lines of [start, start + bytes) ahead of their use.
inline void PrefetchBytes(const void* start, size_t bytes) {
  constexpr size_t kLine = 64;
  const auto* p = static_cast<const char*>(start);
  for (size_t line = 0; line < bytes; line += kLine) __builtin_prefetch(p + line);
  __builtin_prefetch(p + bytes - 1);
}

}  // namespace stg

template <typename Item, size_t kInline = 0>
class TimedSchedule {
 public:
  TimedSchedule() = default;
  // The first items live inside the schedule itself.
  TimedSchedule(const TimedSchedule&) = delete;
  TimedSchedule& operator=(const TimedSchedule&) = delete;
  ~TimedSchedule() {
    if (spill_ != nullptr) return;
    for (uint32_t i = 0; i < count_; ++i) InlineItems()[i].~Item();
  }

  // Items added after the schedule started are due from their frame on, like the others.
  void Add(Item item) {
    if (spill_ == nullptr && count_ == kInline) Spill();
    if (spill_ != nullptr)
      spill_->push_back(std::move(item));
    else
      new (InlineItems() + count_) Item(std::move(item));
    ++count_;
    sorted_ = false;
  }
  size_t Size() const { return count_ - next_; }
  // No item is due before this frame: the next item's frame once sorted, INT32_MIN until then.
  int32_t NextFrame() const { return sorted_ ? nextFrame_ : INT32_MIN; }
  // The next item, or null past the end (before the first question it may not be the next due).
  Item* Next() { return next_ < count_ ? Items() + next_ : nullptr; }
  const Item* Next() const { return next_ < count_ ? Items() + next_ : nullptr; }
  // The bytes before the items kept inside, which every question reads.
  size_t HeadBytes() const { return static_cast<size_t>(inline_ - reinterpret_cast<const unsigned char*>(this)); }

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
    Item* items = Items();
    while (next_ < count_ && items[next_].frame < frame) ++next_;
    while (next_ < count_ && items[next_].frame == frame) take(items[next_++]);
    nextFrame_ = next_ < count_ ? items[next_].frame : INT32_MAX;
  }

 private:
  Item* InlineItems() { return std::launder(reinterpret_cast<Item*>(inline_)); }
  const Item* InlineItems() const { return std::launder(reinterpret_cast<const Item*>(inline_)); }
  Item* Items() { return spill_ != nullptr ? spill_->data() : InlineItems(); }
  const Item* Items() const { return spill_ != nullptr ? spill_->data() : InlineItems(); }
  // More items than fit inside: all of them move to the heap, in their order.
  void Spill() {
    auto spill = std::make_unique<std::vector<Item>>();
    spill->reserve(2 * kInline + 4);
    for (uint32_t i = 0; i < count_; ++i) {
      spill->push_back(std::move(InlineItems()[i]));
      InlineItems()[i].~Item();
    }
    spill_ = std::move(spill);
  }
  // The items from next_ on by frame, stably. A program holds a few, so they are moved into place one
  // by one (std::stable_sort would allocate its buffer for every shot); many go to the library.
  void SortRest() {
    Item* const first = Items() + next_;
    Item* const last = Items() + count_;
    const auto byFrame = [](const Item& a, const Item& b) { return a.frame < b.frame; };
    if (last - first > kInsertionSortLimit) {
      std::stable_sort(first, last, byFrame);
      return;
    }
    for (Item* it = first; it != last; ++it) {
      // Past every earlier item of a frame not above its own, so items of one frame keep their order.
      Item* place = std::upper_bound(first, it, *it, byFrame);
      std::rotate(place, it, it + 1);
    }
  }
  static constexpr std::ptrdiff_t kInsertionSortLimit = 32;

  // What a destroyed or due schedule reads first lies at its start (see CSTGShot401's layout).
  std::unique_ptr<std::vector<Item>> spill_;  // every item once more than kInline were added
  uint32_t count_ = 0;
  uint32_t next_ = 0;
  int32_t nextFrame_ = INT32_MAX;  // the next item's frame, or INT32_MAX past the end; read while sorted_
  bool sorted_ = false;
  alignas(Item) unsigned char inline_[kInline > 0 ? kInline * sizeof(Item) : 1];
};

// A child shot of a timed shot: released at its frame, placed relative to its parent (lasers place
// it `distance` along their length).
struct TimedChild {
  int32_t frame = 0;
  float distance = 0.0f;
  std::unique_ptr<CSTGShotBase> shot;
};

namespace stg {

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
template <size_t kInline, typename Place>
void ReleaseDueChildren(TimedSchedule<TimedChild, kInline>& children, int32_t frame, int32_t owner, Place&& place) {
  children.TakeDue(frame, [&](TimedChild& child) {
    std::unique_ptr<CSTGShotBase> shot = std::move(child.shot);
    CSTGTaskShot* manager = GetShotManager();
    if (shot == nullptr || manager == nullptr) return;
    place(*shot, child.distance);
    manager->AddShot(shot.release(), CSTGShotBase::kSideEnemy, owner);
  });
}

}  // namespace stg
