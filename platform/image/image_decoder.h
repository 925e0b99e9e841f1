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

// False (and *error set) when the bytes are no image this decoder knows or the image is empty.
bool DecodeImage(const uint8_t* data, size_t size, DecodedImage* out, std::string* error = nullptr);

// Every pixel exactly equal to key becomes transparent black (0x00000000). A key of 0 means none.
void ApplyColorKey(DecodedImage* image, uint32_t key);

// Shrinks an image so neither side exceeds maxSide (nearest texel), keeping the aspect roughly.
void ShrinkToFit(DecodedImage* image, int maxSide);

}  // namespace platform
