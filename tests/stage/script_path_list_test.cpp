/*
 * Checks the list of script paths, where a current step selects a record and a current group
 * limits the remaining ratio. Add numbers a record with the current step and then advances it, so
 * a test has to set the step back before it reads from the start.
 */
#include <gtest/gtest.h>

#include "stg/stage/script_path_list.h"

namespace {

TEST(ScriptPathListTest, AddNumbersStepsAndNextStopsAtTheEnd) {
  ScriptPathList list;
  list.Add(0, 300, "a");
  list.Add(0, 100, "b");
  list.Add(1, 50, "c");
  ASSERT_EQ(list.GetRecords().size(), 3u);
  EXPECT_EQ(list.GetRecords()[2].index, 2);
  EXPECT_EQ(list.GetCurrentStep(), 3);
  list.SetCurrentStep(0);
  EXPECT_EQ(list.GetCurrentPath(), "a");
  EXPECT_EQ(list.Next(), 1);
  EXPECT_EQ(list.Next(), 1);
  EXPECT_EQ(list.GetCurrentPath(), "c");
  EXPECT_EQ(list.GetCurrentGroup(), 1);
  // This moves to step 3, one past the last record, and still succeeds with an empty path. Only
  // the next call returns 0, and it leaves the step there.
  EXPECT_EQ(list.Next(), 1);
  EXPECT_EQ(list.GetCurrentPath(), "");
  EXPECT_EQ(list.Next(), 0);
  EXPECT_EQ(list.GetCurrentStep(), 3);
}

TEST(ScriptPathListTest, CurrentPathTakesTheLastRecordOfTheStepAndNeverLowersTheGroup) {
  ScriptPathList list;
  list.Add(2, 1, "first");
  list.SetCurrentStep(0);
  list.Add(0, 1, "second");  // also index 0
  list.SetCurrentStep(0);
  EXPECT_EQ(list.GetCurrentPath(), "second");
  // The first record's group 2 has no effect; only the record that supplies the path counts.
  EXPECT_EQ(list.GetCurrentGroup(), 0);
  list.SetCurrentGroup(5);
  list.GetCurrentPath();
  EXPECT_EQ(list.GetCurrentGroup(), 5);
}

struct RatioCase {
  const char* what;
  std::vector<std::pair<int32_t, int32_t>> groupWeights;
  int32_t step;
  int32_t group;
  float expected;
};

TEST(ScriptPathListTest, RemainingRatioTable) {
  // The ratio is the weight from the current step on, divided by the total weight of the current
  // group. Step 1 of 300 and 100 leaves 100 / 400 = 0.25. A total of zero gives 0 instead of a
  // division.
  const RatioCase cases[] = {
      {"empty list", {}, 0, 0, 0.0f},
      {"zero weights", {{0, 0}, {0, 0}}, 0, 0, 0.0f},
      {"all left", {{0, 300}, {0, 100}}, 0, 0, 1.0f},
      {"one of two left", {{0, 300}, {0, 100}}, 1, 0, 0.25f},
      {"other groups ignored", {{0, 300}, {1, 100}, {1, 300}}, 2, 1, 0.75f},
      {"weights cancelling to zero", {{0, 5}, {0, -5}}, 0, 0, 0.0f},
      {"past the end", {{0, 300}}, 1, 0, 0.0f},
  };
  for (const RatioCase& c : cases) {
    ScriptPathList list;
    for (auto [group, weight] : c.groupWeights) list.Add(group, weight, "p");
    // Needed after the adds, which leave the step at the end of the list.
    list.SetCurrentStep(c.step);
    list.SetCurrentGroup(c.group);
    EXPECT_EQ(list.GetRemainingRatio(), c.expected) << c.what;
  }
}

TEST(ScriptPathListTest, ClearZeroesBothCountersAndDropsTheRecords) {
  ScriptPathList list;
  list.Add(3, 1, "x");
  list.SetCurrentGroup(3);
  list.Clear();
  EXPECT_EQ(list.GetCurrentStep(), 0);
  EXPECT_EQ(list.GetCurrentGroup(), 0);
  EXPECT_TRUE(list.GetRecords().empty());
}

}  // namespace
