/*
 * Checks that bytes put in through CByteWriter come back from CByteReader in the same order, and
 * that a read beyond the data is cut short.
 */
#include "framework/file/byte_stream.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(ByteStream, WriterGrowsToWhatWasWrittenAndReaderTakesItBack) {
  CByteWriter w;
  int32_t a = -7;
  double b = 2.5;
  w.Write(&a, 4);
  w.Write(&b, 8);
  w.Write("xyz", 3);
  w.Write(nullptr, 0);
  EXPECT_EQ(w.GetBuffer().size(), 15u);
  EXPECT_EQ(w.GetPosition(), 15u);

  CByteReader r(w.GetBuffer());
  int32_t a2 = 0;
  double b2 = 0;
  char c[3];
  EXPECT_EQ(r.Read(&a2, 4), 4u);
  EXPECT_EQ(r.Read(&b2, 8), 8u);
  EXPECT_EQ(r.Read(c, 3), 3u);
  EXPECT_EQ(a2, -7);
  EXPECT_EQ(b2, 2.5);
  EXPECT_EQ(std::memcmp(c, "xyz", 3), 0);
}

TEST(ByteStream, ReadingPastTheEndStaysInsideTheData) {
  CByteReader r({1, 2, 3});
  uint8_t out[6];
  std::memset(out, 0xAA, sizeof(out));
  EXPECT_EQ(r.Read(out, 2), 2u);
  // One byte is left: it is copied, 1 is returned, and the other three requested bytes are zeroed
  // over the 0xAA fill.
  EXPECT_EQ(r.Read(out + 2, 4), 1u);
  const uint8_t expected[6] = {1, 2, 3, 0, 0, 0};
  EXPECT_EQ(std::memcmp(out, expected, 6), 0);
  // At the end nothing is copied, yet the request is still zeroed: out[0] held 1.
  EXPECT_EQ(r.Read(out, 2), 0u);
  EXPECT_EQ(out[0], 0);
}

}  // namespace
