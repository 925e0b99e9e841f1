#pragma once
// Decoding of the image files textures are made from (PNG, BMP, JPEG, TGA) into ARGB words, and the
// colour key that turns one exact colour transparent.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct DecodedImage {
  int width = 0, height = 0;
  std::vector<uint32_t> argb;  // 0xAARRGGBB, row 0 the top row; images without alpha have alpha 255
};

// False (and *error set) when the bytes are no image this decoder knows, the image is empty or damaged
// (a BMP or TGA shorter than its header says), or wider or taller than maxSide (when above 0): that is
// found from the header, before any pixel is decoded. Every TGA origin gives the same picture.
bool DecodeImage(const uint8_t* data, size_t size, DecodedImage* out, std::string* error = nullptr,
                 int maxSide = 0);

// Every pixel exactly equal to key becomes transparent black (0x00000000). A key of 0 means none.
void ApplyColorKey(DecodedImage* image, uint32_t key);

}  // namespace platform
