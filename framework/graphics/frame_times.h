#pragma once
// The rate measured over one second from the durations of its frames, shared by both pacers.
#include <cstdint>
#include <vector>

// 1000 / mean frame duration in ms, or 0 when no frame had a duration.
inline float RateFromFrameTimes(const std::vector<int32_t>& times) {
  if (times.empty()) return 0.0f;
  int64_t total = 0;
  for (int32_t t : times) total += t;
  float mean = static_cast<float>(total) / static_cast<float>(times.size());
  return 1000.0f / mean;
}
