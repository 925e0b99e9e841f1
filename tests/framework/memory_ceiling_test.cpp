// The program's one memory ceiling: every heap block and what is taken outside the heap counts;
// script work on the game thread is refused past it, its own code outside script work only past the
// reserve above it, and no other thread ever.
#include "platform/memory_ceiling.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <thread>
#include <vector>

namespace {

using platform::memory_ceiling;

constexpr std::size_t kMiB = std::size_t{1} << 20;

int g_refusals_seen = 0;
void CountRefusal() { ++g_refusals_seen; }

// A ceiling a little above what the test process holds now, on this thread as the game thread.
class MemoryCeilingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    memory_ceiling::bind_game_thread();
    previousHook_ = memory_ceiling::set_refusal_hook(CountRefusal);
    g_refusals_seen = 0;
    memory_ceiling::set_ceiling_for_testing(memory_ceiling::held() + 8 * kMiB);
  }
  void TearDown() override {
    memory_ceiling::set_ceiling_for_testing(0);
    memory_ceiling::set_refusal_hook(previousHook_);
    memory_ceiling::unbind_game_thread();
  }
  memory_ceiling::refusal_hook previousHook_ = nullptr;
  struct ScriptWork {
    ScriptWork() { memory_ceiling::enter_script_work(); }
    ~ScriptWork() { memory_ceiling::leave_script_work(); }
  };
};

TEST_F(MemoryCeilingTest, HeapBlocksAreCountedWhileTheyLiveAndGivenBackWhenFreed) {
  const std::size_t start = memory_ceiling::held();
  auto block = std::make_unique<char[]>(kMiB);
  EXPECT_GE(memory_ceiling::held(), start + kMiB);
  block.reset();
  EXPECT_EQ(memory_ceiling::held(), start);
  // Blocks freed without their size (a vector's buffer, an over-aligned object) count the same.
  {
    std::vector<int> v(100000);
    struct alignas(64) Wide {
      char bytes[200];
    };
    auto wide = std::make_unique<Wide>();
    EXPECT_GT(memory_ceiling::held(), start + 400000);
  }
  EXPECT_EQ(memory_ceiling::held(), start);
}

TEST_F(MemoryCeilingTest, ScriptWorkPastTheCeilingIsRefusedAndTakesNothingElse) {
  const std::size_t start = memory_ceiling::held();
  std::unique_ptr<char[]> kept;
  {
    ScriptWork work;
    kept = std::make_unique<char[]>(4 * kMiB);
    const std::size_t before = memory_ceiling::held();
    EXPECT_THROW((void)std::make_unique<char[]>(16 * kMiB), std::bad_alloc);
    EXPECT_EQ(memory_ceiling::held(), before);  // the refused block is not counted, the kept one is
    EXPECT_EQ(g_refusals_seen, 1);
    // Off the heap: refused the same way, nothing taken.
    EXPECT_FALSE(memory_ceiling::take(16 * kMiB));
    EXPECT_EQ(memory_ceiling::held(), before);
    EXPECT_EQ(g_refusals_seen, 2);
    ASSERT_TRUE(memory_ceiling::take(kMiB));
    memory_ceiling::give_back(kMiB);
    // The driver's own allocations are never refused; what it keeps still is.
    {
      memory_ceiling::lenient_scope driver;
      auto driverBlock = std::make_unique<char[]>(16 * kMiB);
      EXPECT_FALSE(memory_ceiling::take(16 * kMiB));
    }
  }
  EXPECT_NE(kept, nullptr);
  kept.reset();
  EXPECT_EQ(memory_ceiling::held(), start);
}

TEST_F(MemoryCeilingTest, TheGameThreadsOwnCodeMayUseTheReserveAndNoOtherThreadIsRefused) {
  // Past the ceiling but within the reserve: the program can still report and unwind.
  auto reserveBlock = std::make_unique<char[]>(16 * kMiB);
  EXPECT_EQ(g_refusals_seen, 0);
  EXPECT_FALSE(memory_ceiling::below_ceiling());
  EXPECT_THROW((void)std::make_unique<char[]>(memory_ceiling::kReserveBytes), std::bad_alloc);
  EXPECT_EQ(g_refusals_seen, 1);
  // Another thread (audio) is counted but never refused.
  std::size_t seenByOther = 0;
  std::thread other([&] {
    auto block = std::make_unique<char[]>(memory_ceiling::kReserveBytes);
    seenByOther = memory_ceiling::held();
  });
  other.join();
  EXPECT_GT(seenByOther, memory_ceiling::ceiling() + memory_ceiling::kReserveBytes);
  EXPECT_EQ(g_refusals_seen, 1);
}

}  // namespace
