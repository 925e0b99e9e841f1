#pragma once
// The 96 built-in bullet graphics of "img\Shot.png", codes -65535 ... -65440: twelve groups of eight
// colours in the order red, green, blue, yellow, purple, aqua, white, orange (code = -65535 +
// 8 x (group - 1) + colour). Each has its cell on the image and its delay-flash colour; the eight
// 63 x 63 graphics of the third group are big, which makes them always drawn additively. Code -65536
// is no graphic (an empty cell); every other code selects a shot-data record.
#include <cstdint>

#include "stg/source_rect.h"

constexpr int32_t kNoShotGraphic = -65536;
constexpr int32_t kFirstBuiltinShotGraphic = -65535;
constexpr int32_t kLastBuiltinShotGraphic = -65440;
constexpr int32_t kBuiltinShotGraphicCount = 96;
constexpr int32_t kShotColourCount = 8;

// The delay flash, drawn from the same image.
constexpr SourceRect kDelayFlashRect{3, 224, 32, 253};

// A delay-flash colour before the shot's colour factors are applied.
struct ShotDelayColour {
  int32_t alpha = 128;
  int32_t red = 128;
  int32_t green = 128;
  int32_t blue = 128;

  bool operator==(const ShotDelayColour&) const = default;
};

struct BuiltinShotGraphic {
  SourceRect rect;
  ShotDelayColour delay;
  bool big = false;
};

// The graphic of a code -65535 ... -65440; null for any other code (-65536 included).
const BuiltinShotGraphic* FindBuiltinShotGraphic(int32_t code);
// True for the codes that never select a record: -65536 ... -65440.
constexpr bool IsBuiltinShotGraphicCode(int32_t code) {
  return code >= kNoShotGraphic && code <= kLastBuiltinShotGraphic;
}
// The shot-data record a code or graphic id selects: 1 for values <= 0, 255 for values >= 256, else
// the value itself.
constexpr int32_t ShotDataIndex(int32_t code) { return code <= 0 ? 1 : code >= 256 ? 255 : code; }
// The flash colour as an ARGB word: red, green and blue each times its colour factor, truncated to an
// integer and kept to its low 8 bits; the alpha as it is, to its low 8 bits.
uint32_t MakeShotDelayColour(const ShotDelayColour& colour, float factorRed, float factorGreen,
                             float factorBlue);
