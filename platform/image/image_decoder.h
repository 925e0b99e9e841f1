#pragma once
// Decoding of the image files textures are made from (PNG, BMP, JPEG, TGA) into ARGB words, and the
// colour key that turns one exact colour transparent.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// The most pixels an image may have: 4096 x 4096, 64 MiB once decoded (the image library's buffer and
// ours, 128 MiB at the peak, fit well under the program's memory ceiling). The built-in pictures are at
// most 4096 wide and 640 x 480 in area, the screen is 640 x 480; the device may accept textures of
// 16384 a side (software Mesa), but one such picture alone would take 1 GiB.
constexpr int64_t kMaxImagePixels = int64_t{4096} * 4096;

struct DecodedImage {
  int width = 0, height = 0;
  std::vector<uint32_t> argb;  // 0xAARRGGBB, row 0 the top row; images without alpha have alpha 255
};

// The picture's size as its header gives it, after the checks that find the image unfit for decoding:
// false (and *error set) when the bytes are no image this decoder knows, the header is damaged (a BMP
// or TGA shorter than its header says), or the picture is empty, of more than kMaxImagePixels pixels,
// or wider or taller than maxSide (when above 0). No pixel is decoded.
bool ReadImageSize(const uint8_t* data, size_t size, int* width, int* height, std::string* error = nullptr,
                   int maxSide = 0);

// The whole picture: false (and *error set) when ReadImageSize refuses it or its pixels cannot be
// decoded. Every TGA origin gives the same picture. Whatever the outcome (an allocation that fails
// included, which throws std::bad_alloc), nothing of the image library's is left behind.
bool DecodeImage(const uint8_t* data, size_t size, DecodedImage* out, std::string* error = nullptr,
                 int maxSide = 0);

// Every pixel exactly equal to key becomes transparent black (0x00000000). A key of 0 means none.
void ApplyColorKey(DecodedImage* image, uint32_t key);

}  // namespace platform
