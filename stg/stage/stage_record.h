#pragma once
// What a play keeps of one stage slot: its starting values, its recorded input and its frame-rate
// samples, and the seed it ran with. Replay headers are built from these and loaded back into them.
#include <array>
#include <cstdint>
#include <vector>

struct StageRecord {
  int32_t present = 0;
  int32_t stageIndex = 0;
  int32_t keyDataSize = 0;
  int32_t startScore = 0;  // low 32 bits
  int32_t endScore = 0;    // low 32 bits
  float startRate = 0.0f;
  float startMaximumRate = 0.0f;
  int32_t startGraze = 0;
  int32_t startLives = 0;
  int32_t startBombs = 0;  // whole part
  float meanFps = 0.0f;
  int32_t frames = 0;
  std::vector<int32_t> fpsSamples;  // sampleCount entries
  int32_t sampleCount = 0;
  std::vector<uint8_t> keyData;  // REPLAYDATA block, keyDataSize bytes
  uint32_t seed = 0;
};

inline constexpr int kStageSlots = 7;
using StageRecords = std::array<StageRecord, kStageSlots>;
