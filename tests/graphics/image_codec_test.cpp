// Image decoding with the colour key, and the screenshot bitmap writer.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/image/bmp_writer.h"
#include "platform/image/image_decoder.h"
#include "platform/little_endian.h"
#include "tests/graphics/image_fixtures.h"
#include "tests/support/peak_memory.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace platform;

TEST(ImageCodec, ColourKeyClearsOnlyExactOpaqueBlack) {
  // Next to the two exact matches stand near misses: red one step above black, and black with
  // alpha 0xFE. The fourth word is already 0 and stays so.
  const std::vector<uint32_t> argb = {0xFF000000, 0xFF010000, 0xFE000000, 0x00000000, 0x80FF8040, 0xFF000000};
  const auto tga = sorvane_test::MakeTga(3, 2, argb);
  DecodedImage image;
  ASSERT_TRUE(DecodeImage(tga.data(), tga.size(), &image));
  ASSERT_EQ(image.width, 3);
  ASSERT_EQ(image.height, 2);
  EXPECT_EQ(image.argb, argb) << "decoded as stored, row 0 on top";
  // The key is compared with the whole 32-bit word, alpha included, and a match becomes 0, losing
  // both colour and opacity.
  ApplyColorKey(&image, 0xFF000000);
  EXPECT_EQ(image.argb, (std::vector<uint32_t>{0, 0xFF010000, 0xFE000000, 0, 0x80FF8040, 0}));
}

TEST(ImageCodec, ImagesWithoutAlphaAreOpaque) {
  // A 24-bit file stores no alpha, so only opaque input can come back equal. The black pixel stays
  // 0xFF000000, which shows that decoding alone applies no colour key.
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
  // A null pointer with size 0 is refused like any other bad input, and the error string may be
  // left out.
  EXPECT_FALSE(DecodeImage(nullptr, 0, &image));
  // A PNG signature with nothing after it.
  const unsigned char truncated[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0};
  EXPECT_FALSE(DecodeImage(truncated, sizeof truncated, &image));
}

// A TGA of a picture given top row first, stored in the order an origin asks for, raw or in runs.
std::vector<unsigned char> TgaWithOrigin(int w, int h, const std::vector<uint32_t>& picture, bool topDown,
                                         bool rightToLeft, bool runs) {
  std::vector<unsigned char> out(18, 0);
  // TGA image type 10 is run-length true colour, type 2 the same pixels uncompressed.
  out[2] = runs ? 10 : 2;
  // Only the low byte of each side is written, so width and height must stay below 256.
  out[12] = static_cast<unsigned char>(w);
  out[14] = static_cast<unsigned char>(h);
  out[16] = 32;
  // The low bits of the descriptor give 8 alpha bits; 0x20 puts the first row at the top and 0x10
  // the first column at the right.
  out[17] = 8 | (topDown ? 0x20 : 0) | (rightToLeft ? 0x10 : 0);
  std::vector<uint32_t> stored;
  // Walks the file's order and picks the matching picture pixel. For a 3 x 2 picture stored
  // bottom-up and right to left, r = 0, c = 0 takes index 1 * 3 + 2 = 5, the bottom-right pixel.
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) stored.push_back(picture[(topDown ? r : h - 1 - r) * w + (rightToLeft ? w - 1 - c : c)]);
  auto put = [&](uint32_t p) {
    // Lowest byte first, which turns an ARGB word into the B, G, R, A order of the file.
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<unsigned char>(p >> (8 * k)));
  };
  // The loop header does not advance i; each branch moves past the pixels it wrote. The pixels are
  // scanned as one flat sequence, so a run may cross the end of a row.
  for (size_t i = 0; i < stored.size();) {
    size_t run = 1;
    while (i + run < stored.size() && stored[i + run] == stored[i] && run < 128) ++run;
    if (!runs) {
      put(stored[i++]);
    } else if (run > 1) {  // one pixel repeated
      // The top bit marks a repeat packet and the low seven bits hold the length less one, so a
      // run of 2 writes 0x81 and the longest possible run is 128.
      out.push_back(static_cast<unsigned char>(0x80 | (run - 1)));
      put(stored[i]);
      i += run;
    } else {  // one literal pixel
      // A clear top bit marks a literal packet, and the count 0 stands for one pixel.
      out.push_back(0);
      put(stored[i++]);
    }
  }
  return out;
}

TEST(ImageCodec, EveryTgaOriginGivesTheSamePicture) {
  // 3 x 2, the first two pixels of the bottom row equal so the runs have a repeat packet.
  const std::vector<uint32_t> picture = {0xFF102030, 0xFF405060, 0x80708090, 0xFFA0B0C0, 0xFFA0B0C0, 0x00D0E0F0};
  // Two encodings by four origins give eight files that must all decode to the same picture.
  // Mirroring keeps the two equal pixels next to each other, so every run-length file contains a
  // repeat packet.
  for (bool runs : {false, true})
    for (bool topDown : {false, true})
      for (bool rightToLeft : {false, true}) {
        const auto tga = TgaWithOrigin(3, 2, picture, topDown, rightToLeft, runs);
        DecodedImage image;
        std::string error;
        ASSERT_TRUE(DecodeImage(tga.data(), tga.size(), &image, &error)) << error;
        EXPECT_EQ(image.argb, picture) << "runs " << runs << " top-down " << topDown << " right-to-left " << rightToLeft;
      }
}

// A 40-byte info header of the given size and depth, no pixel data.
std::vector<unsigned char> BmpHeader(int32_t w, int32_t h, uint16_t bits) {
  // 14 bytes of file header and 40 of info header. Fields not set below stay 0, among them the
  // file size and the compression.
  std::vector<unsigned char> out(54, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k) out[at + k] = static_cast<unsigned char>(v >> (8 * k));
  };
  out[0] = 'B';
  out[1] = 'M';
  // The pixel data starts right behind the headers, at offset 54.
  put32(10, 54);
  put32(14, 40);
  // Negative sides are stored as two's complement: -4 becomes FC FF FF FF.
  put32(18, static_cast<uint32_t>(w));
  put32(22, static_cast<uint32_t>(h));
  out[26] = 1;
  out[28] = static_cast<unsigned char>(bits);
  return out;
}

TEST(ImageCodec, DamagedAndTruncatedBmpAndTgaFilesAreRefused) {
  // A row of 408 pixels takes 1224 bytes, already a multiple of 4, so there is no padding and the
  // file that is one byte short lacks a real pixel byte.
  std::vector<uint32_t> pixels(408 * 167, 0xFF336699);
  const auto bmp = EncodeBmp24(408, 167, pixels.data());
  const auto tga = sorvane_test::MakeTga(256, 256, std::vector<uint32_t>(256 * 256, 0xFF102030));
  std::vector<uint32_t> varied(16 * 16);
  // Every value fills three neighbouring pixels. 256 is not a multiple of 3, so the last pixel
  // stands alone and the run-length file ends in a literal packet of 1 + 4 bytes.
  for (size_t i = 0; i < varied.size(); ++i) varied[i] = 0xFF000000u | uint32_t(i / 3);
  const auto rle = TgaWithOrigin(16, 16, varied, true, false, true);
  using Bytes = std::vector<unsigned char>;
  auto cut = [](const Bytes& b, size_t n) { return Bytes(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(n)); };
  // A negative height means the rows are stored from the top down.
  Bytes topDownMinimum = BmpHeader(1, -1, 24);
  // 54 header bytes, 3 for the one pixel and 1 of row padding make 58, the least a complete file
  // of this size can have.
  topDownMinimum.resize(58, 0x7F);
  // Height -2^31 is listed because it has no positive counterpart in 32 bits, so the usual
  // negation for a top-down file cannot represent it.
  struct Case {
    const char* what;
    Bytes bytes;
    bool ok;
  } cases[] = {
      {"whole BMP", bmp, true},
      {"BMP cut to 32 bytes", cut(bmp, 32), false},
      {"BMP cut after its header", cut(bmp, 54), false},
      {"BMP one byte short", cut(bmp, bmp.size() - 1), false},
      {"BMP of height -2^31", BmpHeader(1, INT32_MIN, 24), false},
      {"BMP of width 0", BmpHeader(0, 1, 24), false},
      {"BMP of negative width", BmpHeader(-4, 1, 24), false},
      {"top-down BMP of one pixel", topDownMinimum, true},
      {"whole TGA", tga, true},
      {"TGA cut to 20 bytes", cut(tga, 20), false},
      {"TGA one byte short", cut(tga, tga.size() - 1), false},
      {"whole run-length TGA", rle, true},
      {"run-length TGA whose runs end early", cut(rle, rle.size() - 5), false},
      {"run-length TGA without its last packet", cut(rle, rle.size() - 4), false},
  };
  for (const Case& c : cases) {
    DecodedImage image;
    std::string error;
    EXPECT_EQ(DecodeImage(c.bytes.data(), c.bytes.size(), &image, &error), c.ok) << c.what << ": " << error;
  }
}

TEST(ImageCodec, ImagesBeyondTheSizeLimitAreRefusedFromTheirHeader) {
  const auto tga = sorvane_test::MakeTga(64, 2, std::vector<uint32_t>(128, 0xFF808080));
  DecodedImage image;
  std::string error;
  // The limit is inclusive: a side of 64 passes at 64 and fails at 63.
  EXPECT_TRUE(DecodeImage(tga.data(), tga.size(), &image, &error, 64)) << error;
  EXPECT_FALSE(DecodeImage(tga.data(), tga.size(), &image, &error, 63));
  EXPECT_EQ(error, "image larger than the texture limit");
  // A PNG header that claims 16000 x 16000 pixels: refused before the 1 GB of pixels are asked for,
  // with the decoder's own complaint about the missing data never reached.
  std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  // PNG stores its numbers highest byte first, so 16000 is written as 00 00 3E 80.
  for (uint32_t side : {16000u, 16000u})
    for (int k = 3; k >= 0; --k) png.push_back(static_cast<unsigned char>(side >> (8 * k)));
  png.insert(png.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});  // RGBA, 8 bits; the CRC is not checked
  png.insert(png.end(), {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82});
  // The result of the call is dropped here because only its memory is measured; the refusal itself
  // is checked by a second call below.
  const int64_t growth = testsupport::PeakMemoryGrowthKb([&] { DecodeImage(png.data(), png.size(), &image, &error, 8192); });
  // A negative figure would pass the upper bound below without showing anything.
  EXPECT_GE(growth, 0);
  // In kilobytes: 16 MB, far below the 1,024,000,000 bytes that 16000 x 16000 pixels of four bytes
  // would take.
  EXPECT_LT(growth, 16 * 1024);
  EXPECT_FALSE(DecodeImage(png.data(), png.size(), &image, &error, 8192));
  EXPECT_EQ(error, "image larger than the texture limit");
}

// A 32-bit TGA of one grey colour stored as runs of 128 pixels: a picture of any size in a small file.
std::vector<unsigned char> RunTga(int w, int h) {
  // Each packet of 5 bytes covers up to 128 pixels, so 4096 x 4096 pixels need 131072 packets,
  // about 640 KB instead of 64 MB.
  std::vector<unsigned char> out = sorvane_test::TgaHeader32(w, h, 10);
  for (int64_t left = int64_t{w} * h; left > 0; left -= 128) {
    // The last packet takes what is left when the pixel count is not a multiple of 128.
    out.push_back(static_cast<unsigned char>(0x80 | (std::min<int64_t>(left, 128) - 1)));
    out.insert(out.end(), {0x80, 0x80, 0x80, 0xFF});
  }
  return out;
}

// A PNG of the signature, the header chunk and the end chunk only: no pixel data at all.
std::vector<unsigned char> HeaderOnlyPng(uint32_t w, uint32_t h) {
  std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  for (uint32_t side : {w, h})
    for (int k = 3; k >= 0; --k) png.push_back(static_cast<unsigned char>(side >> (8 * k)));
  // 8 bits per channel, colour type 6 for RGBA, three zero method bytes and four zero bytes in
  // place of the CRC.
  png.insert(png.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});
  png.insert(png.end(), {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82});
  return png;
}

TEST(ImageCodec, ImagesOfMorePixelsThanTheLimitAreRefusedFromTheirHeader) {
  // The device's side limit (16384 on software Mesa) lets these through; the pixel limit does not.
  constexpr int kDeviceSide = 16384;
  // No side exceeds 16384, so only the pixel count can cause the refusal. 4097 x 4096 is the
  // narrowest case: 16,781,312 pixels, one column of 4096 above the limit.
  for (const auto& [w, h] : std::vector<std::pair<uint32_t, uint32_t>>{{16384, 16384}, {4097, 4096}, {16384, 1025}}) {
    const auto png = HeaderOnlyPng(w, h);
    DecodedImage image;
    std::string error;
    const int64_t growth =
        testsupport::PeakMemoryGrowthKb([&] { DecodeImage(png.data(), png.size(), &image, &error, kDeviceSide); });
    // Even the smallest of these pictures would need about 64 MB as 32-bit pixels, so growth under
    // 4 MB means no pixel buffer was filled.
    EXPECT_LT(growth, 4 * 1024) << w << " x " << h << ": nothing is decoded";
    EXPECT_FALSE(DecodeImage(png.data(), png.size(), &image, &error, kDeviceSide)) << w << " x " << h;
    EXPECT_EQ(error, "image of more pixels than the limit");
    // Unlike the PNG, this file holds packets for all its pixels, so missing data cannot be the
    // reason it is refused.
    const auto tga = RunTga(static_cast<int>(w), static_cast<int>(h));
    EXPECT_FALSE(DecodeImage(tga.data(), tga.size(), &image, &error, kDeviceSide)) << w << " x " << h;
    EXPECT_EQ(error, "image of more pixels than the limit");
  }
  // At the limit, square or not, the picture decodes whole.
  for (const auto& [w, h] : std::vector<std::pair<int, int>>{{4096, 4096}, {16384, 1024}}) {
    // Ties both sizes to the constant: if the limit changes, the test stops here instead of
    // checking a boundary that has moved.
    ASSERT_EQ(int64_t{w} * h, kMaxImagePixels);
    const auto tga = RunTga(w, h);
    DecodedImage image;
    std::string error;
    ASSERT_TRUE(DecodeImage(tga.data(), tga.size(), &image, &error, kDeviceSide)) << w << " x " << h << ": " << error;
    EXPECT_EQ(image.width, w);
    EXPECT_EQ(image.height, h);
    // First and last pixel together show that the runs were followed to the end of the picture.
    EXPECT_EQ(image.argb.front(), 0xFF808080u);
    EXPECT_EQ(image.argb.back(), 0xFF808080u);
  }
}

TEST(ImageCodec, TheFuzzSeedsDecodeAsTheirNamesSay) {
  // Drawn with an opaque black top-left pixel, whatever order the file stores its pixels in.
  struct Seed {
    const char* file;
    // Zero in the width is what the loop below tests, so a refused seed needs no flag of its own.
    int width, height;  // 0: refused
  } seeds[] = {
      {"rgba.png", 6, 4},           {"grey.jpg", 16, 16},          {"bottom_up_24.bmp", 9, 5},
      {"top_down_32.bmp", 3, 2},    {"palette_8.bmp", 4, 3},       {"os2_header.bmp", 2, 2},
      {"bottom_left.tga", 3, 2},    {"top_right_runs.tga", 8, 4},  {"bottom_right_24.tga", 4, 3},
      {"four_colours.gif", 0, 0},   {"height_int_min.bmp", 0, 0},  {"truncated.bmp", 0, 0},
      {"runs_end_early.tga", 0, 0}, {"claims_16000_square.png", 0, 0}, {"idat_claims_a_gigabyte.png", 0, 0},
      {"huffman_table_of_320_codes.jpg", 0, 0},   {"scan_without_its_table.jpg", 0, 0},
  };
  // Without the variable the corpus is looked up from the current directory, which then has to be
  // the source root.
  const char* root = std::getenv("SORVANE_SOURCE_DIR");
  for (const Seed& seed : seeds) {
    const std::string bytes =
        testsupport::ReadFileBytes(std::string(root ? root : ".") + "/tests/fuzz/corpus/image_decode/" + seed.file);
    // An empty read would also be refused by the decoder, so without this check a missing file
    // would pass for a seed that is meant to be refused.
    ASSERT_FALSE(bytes.empty()) << seed.file;
    DecodedImage image;
    std::string error;
    const bool ok = DecodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &image, &error, 4096);
    ASSERT_EQ(ok, seed.width != 0) << seed.file << ": " << error;
    if (!ok) continue;
    EXPECT_EQ(image.width, seed.width) << seed.file;
    EXPECT_EQ(image.height, seed.height) << seed.file;
    // JPEG is lossy, so its corners are only checked to be dark and light; the other formats must
    // give the exact black.
    if (std::string(seed.file).find(".jpg") == std::string::npos) {
      EXPECT_EQ(image.argb[0], 0xFF000000u) << seed.file;
      // The other end of the top row must not be black, so a picture mirrored left to right is
      // noticed.
      EXPECT_NE(image.argb[size_t(seed.width) - 1], 0xFF000000u) << seed.file;
    } else {
      EXPECT_LT(image.argb[0] & 0xFF, 0x30u) << "dark top-left corner";
      EXPECT_GT(image.argb.back() & 0xFF, 0x80u) << "light bottom-right corner";
    }
  }
}

TEST(BmpWriter, WritesBottomUpPaddedRowsBehindA54ByteHeader) {
  // 3 x 2: rows of 9 bytes padded to 12.
  const std::vector<uint32_t> argb = {0xFF010203, 0xFF040506, 0xFF070809, 0x80A0B0C0, 0xFFD0E0F0, 0x00112233};
  const auto bmp = EncodeBmp24(3, 2, argb.data());
  // Two rows of 12 bytes make the 24 behind the header, which gives the file size of 78 checked
  // below.
  ASSERT_EQ(bmp.size(), 54u + 24u);
  auto u32 = [&](size_t at) { return LoadU32(&bmp[at]); };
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
  // 0x80A0B0C0 becomes C0 B0 A0: its alpha is dropped, not blended in. The last three zeros are
  // the row padding.
  EXPECT_EQ(first, (std::vector<uint8_t>{0xC0, 0xB0, 0xA0, 0xF0, 0xE0, 0xD0, 0x33, 0x22, 0x11, 0, 0, 0}));
  // The top row starts at 54 + 12 = 66, so 0xFF010203 puts its blue 03 there and its red 01 at 68.
  EXPECT_EQ(bmp[66], 0x03);
  EXPECT_EQ(bmp[68], 0x01);
  // A picture with no width yields no bytes at all rather than a bare header.
  EXPECT_TRUE(EncodeBmp24(0, 2, argb.data()).empty());
}

}  // namespace
