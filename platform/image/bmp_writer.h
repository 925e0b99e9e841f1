#pragma once
// Screenshots as Windows bitmaps: 24 bits per pixel, bottom-up rows padded to 4 bytes, a 14-byte file
// header "BM" and a 40-byte info header without compression or resolution.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace platform {

// What every bitmap file begins with.
inline constexpr std::string_view kBmpMagic = "BM";

// The bytes of the file EncodeBmp24 makes of a picture this large; 0 for a size it refuses.
size_t Bmp24FileSize(int width, int height);

// argb holds width x height words, row 0 the top row. Empty result for a non-positive size.
std::vector<uint8_t> EncodeBmp24(int width, int height, const uint32_t* argb);

}  // namespace platform
