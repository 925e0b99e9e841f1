#pragma once
// The boss scripts of a Single or Plural play: one record per step, grouped so that a boss's life bar
// can show how much of its group is left. The game start and the boss-file loader fill it; the boss
// scripts step through it.
#include <cstdint>
#include <string>
#include <vector>

class ScriptPathList {
 public:
  struct Record {
    int32_t weight;
    int32_t index;  // the current step when it was added
    int32_t group;
    std::string path;
  };

  // Appends {weight, current step, group, path} and advances the current step.
  void Add(int32_t group, int32_t weight, const std::string& path);
  // 0 when the current step equals the record count; else the next step and 1.
  int32_t Next();
  // Searching from the last record back, the first whose index is the current step: the current group
  // is raised to its group and its path returned. Empty when none.
  std::string GetCurrentPath();
  // The weights of the current group from the current step on over those of the whole group; 0 when
  // either sum is 0.
  float GetRemainingRatio() const;
  // Both counters 0 and no records.
  void Clear();

  int32_t GetCurrentStep() const { return currentStep_; }
  void SetCurrentStep(int32_t step) { currentStep_ = step; }
  int32_t GetCurrentGroup() const { return currentGroup_; }
  void SetCurrentGroup(int32_t group) { currentGroup_ = group; }
  const std::vector<Record>& GetRecords() const { return records_; }

 private:
  int32_t currentStep_ = 0;
  int32_t currentGroup_ = 0;
  std::vector<Record> records_;
};
