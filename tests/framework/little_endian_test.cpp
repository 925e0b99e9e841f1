/*
 * Checks little-endian loads at odd offsets and a round trip through the 32-bit writer.
 */
#include "platform/little_endian.h"

#include <gtest/gtest.h>

namespace {

TEST(LittleEndian, ReadsUnalignedWithoutSignExtension) {
  const uint8_t bytes[] = {0x00, 0x34, 0x12, 0xFF, 0xFE, 0x80, 0x90};
  EXPECT_EQ(LoadU16(bytes + 1), 0x1234);
  EXPECT_EQ(LoadU16(bytes + 3), 0xFEFF);
  EXPECT_EQ(LoadU32(bytes + 1), 0xFEFF1234u);
  // Bytes FF FE 80 90, each with its top bit set.
  EXPECT_EQ(LoadU32(bytes + 3), 0x9080FEFFu);
  std::vector<uint8_t> out;
  PutU32(&out, 0x9080FEFFu);
  EXPECT_EQ(LoadU32(out.data()), 0x9080FEFFu);
  EXPECT_EQ(out.size(), 4u);
}

}  // namespace
