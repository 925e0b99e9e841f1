// Image decoding with the colour key, and the screenshot bitmap writer.
#include <gtest/gtest.h>

#include "platform/image/bmp_writer.h"
#include "platform/image/image_decoder.h"
#include "tests/graphics/image_fixtures.h"

namespace {

using namespace platform;

TEST(ImageCodec, ColourKeyClearsOnlyExactOpaqueBlack) {
  const std::vector<uint32_t> argb = {0xFF000000, 0xFF010000, 0xFE000000, 0x00000000, 0x80FF8040, 0xFF000000};
  const auto tga = sorvane_test::MakeTga(3, 2, argb);
  DecodedImage image;
  ASSERT_TRUE(DecodeImage(tga.data(), tga.size(), &image));
  ASSERT_EQ(image.width, 3);
  ASSERT_EQ(image.height, 2);
  EXPECT_EQ(image.argb, argb) << "decoded as stored, row 0 on top";
  ApplyColorKey(&image, 0xFF000000);
  EXPECT_EQ(image.argb, (std::vector<uint32_t>{0, 0xFF010000, 0xFE000000, 0, 0x80FF8040, 0}));
}

TEST(ImageCodec, ImagesWithoutAlphaAreOpaque) {
  const std::vector<uint32_t> argb = {0xFF102030, 0xFF000000, 0xFFFFFFFF};
  const auto bmp = EncodeBmp24(3, 1, argb.data());
  DecodedImage image;
  ASSERT_TRUE(DecodeImage(bmp.data(), bmp.size(), &image));
  EXPECT_EQ(image.argb, argb);
}

TEST(ImageCodec, UndecodableBytesFailCleanly) {
  const unsigned char junk[] = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
  DecodedImage image;
  std::string error;
  EXPECT_FALSE(DecodeImage(junk, sizeof junk, &image, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(DecodeImage(nullptr, 0, &image));
  // A PNG signature with nothing after it.
  const unsigned char truncated[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0};
  EXPECT_FALSE(DecodeImage(truncated, sizeof truncated, &image));
}

TEST(ImageCodec, ShrinkToFitKeepsTheShape) {
  DecodedImage image;
  image.width = 8;
  image.height = 2;
  image.argb.resize(16);
  for (int i = 0; i < 16; ++i) image.argb[i] = uint32_t(i);
  ShrinkToFit(&image, 4);
  EXPECT_EQ(image.width, 4);
  EXPECT_EQ(image.height, 1);
  EXPECT_EQ(image.argb, (std::vector<uint32_t>{0, 2, 4, 6}));
}

TEST(BmpWriter, WritesBottomUpPaddedRowsBehindA54ByteHeader) {
  // 3 x 2: rows of 9 bytes padded to 12.
  const std::vector<uint32_t> argb = {0xFF010203, 0xFF040506, 0xFF070809, 0x80A0B0C0, 0xFFD0E0F0, 0x00112233};
  const auto bmp = EncodeBmp24(3, 2, argb.data());
  ASSERT_EQ(bmp.size(), 54u + 24u);
  auto u32 = [&](size_t at) { return bmp[at] | bmp[at + 1] << 8 | bmp[at + 2] << 16 | uint32_t(bmp[at + 3]) << 24; };
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(bmp[1], 'M');
  EXPECT_EQ(u32(2), 78u);
  EXPECT_EQ(u32(10), 54u);
  EXPECT_EQ(u32(14), 40u);
  EXPECT_EQ(u32(18), 3u);
  EXPECT_EQ(u32(22), 2u);
  EXPECT_EQ(bmp[28], 24);
  EXPECT_EQ(u32(30), 0u) << "no compression";
  EXPECT_EQ(u32(34), 24u);
  // The bottom row (the second) comes first, as B, G, R.
  const std::vector<uint8_t> first(bmp.begin() + 54, bmp.begin() + 66);
  EXPECT_EQ(first, (std::vector<uint8_t>{0xC0, 0xB0, 0xA0, 0xF0, 0xE0, 0xD0, 0x33, 0x22, 0x11, 0, 0, 0}));
  EXPECT_EQ(bmp[66], 0x03);
  EXPECT_EQ(bmp[68], 0x01);
  EXPECT_TRUE(EncodeBmp24(0, 2, argb.data()).empty());
}

}  // namespace
