#pragma once
// One bullet graphic defined by a shot-data file: its rectangle on the file's image, blend mode, delay
// flash colour, alpha, optional frame animation and spin range. The shot manager keeps a user table
// and a player table of these, indexed by graphic id 1-255 (entry 0 is never written).
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/graphics/blend_mode.h"
#include "stg/source_rect.h"

struct CSTGShotAnimationFrame {
  int32_t duration = 0;  // frames this rectangle shows
  SourceRect rect;

  bool operator==(const CSTGShotAnimationFrame&) const = default;
};

struct CSTGShotDataRecord {
  int32_t id = 1;
  SourceRect rect;
  int32_t render = kBlendAlpha;  // 1 alpha blending, anything else additive
  int32_t delayRed = 128;
  int32_t delayGreen = 128;
  int32_t delayBlue = 128;
  int32_t alpha = 255;
  uint8_t animated = 0;
  std::vector<CSTGShotAnimationFrame> frames;
  double spinMin = 0.0;
  double spinMax = 0.0;

  bool operator==(const CSTGShotDataRecord&) const = default;
};

constexpr size_t kShotDataTableSize = 256;
using ShotDataTable = std::array<CSTGShotDataRecord, kShotDataTableSize>;
