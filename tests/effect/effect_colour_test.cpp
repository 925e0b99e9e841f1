// The colour byte every sprite colour is packed from: a script's or an effect's component, truncated
// toward zero and kept to its low eight bits, so that out-of-range colours wrap as they always have.
#include "stg/effect/effect_colour.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

TEST(ColourByteTest, TruncatesTowardZeroAndKeepsTheLowByte) {
  struct Case {
    double value;
    uint32_t byte;
  };
  const Case cases[] = {
      {0.0, 0x00},    {255.0, 0xFF},  {128.9, 0x80},  {256.0, 0x00}, {300.0, 0x2C}, {-1.0, 0xFF},
      {-0.9, 0x00},   {-1.5, 0xFF},   {-256.0, 0x00}, {511.99, 0xFF}, {1000.0, 0xE8}, {-257.0, 0xFF},
      // The integer components of scripts (colour statements, draw colours) keep their low byte.
      {2147483647.0, 0xFF}, {-2147483648.0, 0x00},
      {std::numeric_limits<double>::quiet_NaN(), 0x00},
      {1e12, 0xFF},   // beyond int32: the largest int32, whose low byte is 0xFF
      {-1e12, 0x00},  // below int32: the smallest, whose low byte is 0
  };
  for (const Case& c : cases) EXPECT_EQ(stg::ColourByte(c.value), c.byte) << c.value;
}

TEST(ColourByteTest, WhiteTakesTheAlphaByte) {
  EXPECT_EQ(stg::WhiteWithAlpha(128.7), 0x80FFFFFFu);
  EXPECT_EQ(stg::WhiteWithAlpha(-1.0), 0xFFFFFFFFu);
  EXPECT_EQ(stg::WhiteWithAlpha(256.0), 0x00FFFFFFu);
}

}  // namespace
