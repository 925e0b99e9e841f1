/*
 * Turns a picture of ARGB words into the bytes of a complete bitmap file in memory. Bmp24FileSize
 * both sizes the buffer and decides what is refused, so EncodeBmp24 can write header fields and
 * rows at computed offsets without further bounds checks.
 */
#include "platform/image/bmp_writer.h"

#include <cstddef>

namespace platform {

namespace {
void Put16(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  out[at] = v & 0xFF;
  out[at + 1] = (v >> 8) & 0xFF;
}
void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = (v >> (8 * i)) & 0xFF;
}
}  // namespace

size_t Bmp24FileSize(int width, int height) {
  if (width <= 0 || height <= 0 || width > 65536 || height > 65536) return 0;
  // Rounds the row up to a multiple of four: a width of 3 gives 9 bytes, and (9 + 3) & ~3 is 12.
  const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
  return 54 + stride * static_cast<size_t>(height);
}

std::vector<uint8_t> EncodeBmp24(int width, int height, const uint32_t* argb) {
  const size_t fileSize = Bmp24FileSize(width, height);
  if (fileSize == 0 || !argb) return {};
  const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
  const size_t imageSize = fileSize - 54;
  // The zero fill supplies the row padding and the header fields not written below, compression
  // among them.
  std::vector<uint8_t> out(fileSize, 0);
  out[0] = static_cast<uint8_t>(kBmpMagic[0]);
  out[1] = static_cast<uint8_t>(kBmpMagic[1]);
  Put32(out, 2, static_cast<uint32_t>(out.size()));
  Put32(out, 10, 54);
  Put32(out, 14, 40);
  Put32(out, 18, static_cast<uint32_t>(width));
  Put32(out, 22, static_cast<uint32_t>(height));  // positive: bottom-up
  Put16(out, 26, 1);
  Put16(out, 28, 24);
  Put32(out, 34, static_cast<uint32_t>(imageSize));
  for (int y = 0; y < height; ++y) {
    uint8_t* row = out.data() + 54 + stride * (height - 1 - y);
    const uint32_t* src = argb + static_cast<size_t>(y) * width;
    for (int x = 0; x < width; ++x) {
      row[x * 3] = src[x] & 0xFF;
      row[x * 3 + 1] = (src[x] >> 8) & 0xFF;
      row[x * 3 + 2] = (src[x] >> 16) & 0xFF;
    }
  }
  return out;
}

}  // namespace platform
