/*
 * Keeps steps in the order they were added; one counter numbers the records while they are added
 * and later selects the one to play, so it has to be set back before the list is read from its
 * start.
 */
#include "stg/stage/script_path_list.h"

#include <algorithm>

void ScriptPathList::Add(int32_t group, int32_t weight, const std::string& path) {
  records_.push_back({weight, currentStep_, group, path});
  ++currentStep_;
}

int32_t ScriptPathList::Next() {
  if (static_cast<size_t>(currentStep_) == records_.size()) return 0;
  ++currentStep_;
  return 1;
}

std::string ScriptPathList::GetCurrentPath() {
  for (auto it = records_.rbegin(); it != records_.rend(); ++it) {
    if (it->index == currentStep_) {
      currentGroup_ = std::max(currentGroup_, it->group);
      return it->path;
    }
  }
  return {};
}

float ScriptPathList::GetRemainingRatio() const {
  // Summed in 64 bits: script weights are arbitrary integers.
  int64_t total = 0;
  // Weights 100 and 300 in one group at step 1 give 300 / 400 = 0.75.
  int64_t all = 0;
  for (const Record& r : records_) {
    if (r.group != currentGroup_) continue;
    all += r.weight;
    if (r.index >= currentStep_) total += r.weight;
  }
  if (total == 0 || all == 0) return 0.0f;
  return static_cast<float>(total) / static_cast<float>(all);
}

void ScriptPathList::Clear() {
  currentStep_ = 0;
  currentGroup_ = 0;
  records_.clear();
}
