// The timed schedule's own ordering against the library's stable sort over random programs: items
// added before and after the first question, many of one frame, more items than it sorts by itself,
// frames asked in order, skipped and asked again; and the items it holds end with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "stg/shot/timed_schedule.h"

namespace shottest {
namespace {

struct Item {
  int32_t frame = 0;
  int32_t id = 0;
};

// The schedule as it was first written: the library's stable sort of the rest whenever items were
// added, then the items of the frame asked.
class PlainSchedule {
 public:
  void Add(Item item) {
    items_.push_back(item);
    sorted_ = false;
  }
  size_t Size() const { return items_.size() - next_; }
  template <typename Take>
  void TakeDue(int32_t frame, Take&& take) {
    if (!sorted_) {
      std::stable_sort(items_.begin() + static_cast<std::ptrdiff_t>(next_), items_.end(),
                       [](const Item& a, const Item& b) { return a.frame < b.frame; });
      sorted_ = true;
    }
    while (next_ < items_.size() && items_[next_].frame < frame) ++next_;
    while (next_ < items_.size() && items_[next_].frame == frame) take(items_[next_++]);
  }

 private:
  std::vector<Item> items_;
  size_t next_ = 0;
  bool sorted_ = false;
};

int32_t IdOf(const Item& item) { return item.id; }

// An item that only moves, as a child's owner does.
struct OwningItem {
  int32_t frame = 0;
  std::unique_ptr<int32_t> id;
  OwningItem() = default;
  explicit OwningItem(const Item& item) : frame(item.frame), id(std::make_unique<int32_t>(item.id)) {}
};
// Taken as a child is: its owner moved out.
int32_t IdOf(OwningItem& item) {
  const std::unique_ptr<int32_t> owned = std::move(item.id);
  return *owned;
}

template <typename Schedule, typename Wrap>
void TakesWhatTheLibrarysStableSortTakes(Wrap&& wrap) {
  struct Case {
    uint32_t seed;
    int32_t maxAdded;  // items added at a time, 0 to this
    int32_t frames;    // item frames 0 to this
  } const cases[] = {
      {1, 3, 60},     // programs as scripts write them
      {2, 8, 4},      // many items of a few frames
      {3, 40, 30},    // more than the schedule sorts by itself
      {4, 120, 500},  // long programs added in one go
      {5, 1, 0},      // every item at frame 0
      {6, 2, 8},      // short programs
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "seed " << c.seed);
    std::mt19937 random(c.seed);
    const auto draw = [&](int32_t low, int32_t high) {
      return std::uniform_int_distribution<int32_t>(low, high)(random);
    };
    Schedule schedule;
    PlainSchedule plain;
    int32_t id = 0, frame = 0;
    std::vector<int32_t> taken, plainTaken;
    const auto takeInto = [&](auto& item) { taken.push_back(IdOf(item)); };
    for (int step = 0; step < 400; ++step) {
      if (draw(0, 3) == 0 || step == 0) {
        // The first frame asked always has something to look at.
        for (int32_t n = draw(step == 0 ? 1 : 0, c.maxAdded); n > 0; --n) {
          const Item item{draw(0, c.frames), id++};
          schedule.Add(wrap(item));
          plain.Add(item);
        }
      }
      schedule.TakeDue(frame, takeInto);
      plain.TakeDue(frame, [&](const Item& item) { plainTaken.push_back(item.id); });
      ASSERT_EQ(taken, plainTaken) << "frame " << frame;
      ASSERT_EQ(schedule.Size(), plain.Size());
      // Mostly the next frame; now and then frames skipped (a delay) or asked again.
      const int32_t move = draw(0, 9);
      frame += move < 7 ? 1 : move == 7 ? draw(2, 12) : -draw(0, 3);
    }
    EXPECT_FALSE(taken.empty());
  }
}

TEST(TimedSchedule, TakesWhatTheLibrarysStableSortTakes) {
  const auto same = [](const Item& item) { return item; };
  const auto owning = [](const Item& item) { return OwningItem(item); };
  TakesWhatTheLibrarysStableSortTakes<TimedSchedule<Item>>(same);
  TakesWhatTheLibrarysStableSortTakes<TimedSchedule<OwningItem>>(owning);
}

// Items still in a schedule end with it, taken or not.
TEST(TimedSchedule, EndsTheItemsItStillHolds) {
  for (int32_t added : {0, 1, 3, 6}) {
    SCOPED_TRACE(testing::Message() << added << " items");
    std::vector<std::weak_ptr<int32_t>> watched;
    {
      struct Shared {
        int32_t frame = 0;
        std::shared_ptr<int32_t> value;
      };
      TimedSchedule<Shared> schedule;
      for (int32_t i = 0; i < added; ++i) {
        Shared item{i, std::make_shared<int32_t>(i)};
        watched.push_back(item.value);
        schedule.Add(std::move(item));
      }
      schedule.TakeDue(1, [](Shared&) {});  // passes frame 0, takes frame 1 without moving it out
      for (const auto& w : watched) EXPECT_FALSE(w.expired());
    }
    for (const auto& w : watched) EXPECT_TRUE(w.expired());
  }
}

}  // namespace
}  // namespace shottest
