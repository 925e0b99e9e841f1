#include "platform/image/image_decoder.h"

#include "platform/image/image_headers.h"

#include <algorithm>
#include <climits>

#define STBI_NO_STDIO
#include <stb_image.h>

namespace platform {

namespace {

bool Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

// Columns back into left-to-right order.
void MirrorRows(stbi_uc* pixels, int width, int height) {
  for (int y = 0; y < height; ++y) {
    uint32_t* row = reinterpret_cast<uint32_t*>(pixels) + static_cast<size_t>(y) * width;
    std::reverse(row, row + width);
  }
}

}  // namespace

bool DecodeImage(const uint8_t* data, size_t size, DecodedImage* out, std::string* error, int maxSide) {
  if (!data || size == 0 || size > static_cast<size_t>(INT_MAX)) return Fail(error, "empty image data");
  // The headers the image library trusts too far are checked first; then the size, before any
  // pixel memory is taken.
  int width = 0, height = 0, channels = 0;
  bool mirror = false;
  BmpHeader bmp;
  TgaHeader tga;
  std::string why;
  const HeaderCheck bmpCheck = CheckBmpHeader(data, size, &bmp, &why);
  const HeaderCheck tgaCheck =
      bmpCheck == HeaderCheck::kNotThisFormat ? CheckTgaHeader(data, size, &tga, &why) : HeaderCheck::kNotThisFormat;
  if (bmpCheck == HeaderCheck::kRefused || tgaCheck == HeaderCheck::kRefused ||
      CheckPngChunks(data, size, &why) == HeaderCheck::kRefused ||
      CheckJpegTables(data, size, &why) == HeaderCheck::kRefused)
    return Fail(error, why);
  if (bmpCheck == HeaderCheck::kAccepted) {
    width = bmp.width;
    height = bmp.height;
  } else if (tgaCheck == HeaderCheck::kAccepted) {
    width = tga.width;
    height = tga.height;
    mirror = tga.rightToLeft;
  } else if (!stbi_info_from_memory(data, static_cast<int>(size), &width, &height, &channels)) {
    return Fail(error, stbi_failure_reason() ? stbi_failure_reason() : "undecodable image");
  }
  if (width <= 0 || height <= 0) return Fail(error, "empty image");
  if (maxSide > 0 && (width > maxSide || height > maxSide)) return Fail(error, "image larger than the texture limit");
  if (int64_t{width} * height > kMaxImagePixels) return Fail(error, "image of more pixels than the limit");

  stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(size), &width, &height, &channels, 4);
  if (!pixels) return Fail(error, stbi_failure_reason() ? stbi_failure_reason() : "undecodable image");
  if (width <= 0 || height <= 0) {
    stbi_image_free(pixels);
    return Fail(error, "empty image");
  }
  if (mirror) MirrorRows(pixels, width, height);
  out->width = width;
  out->height = height;
  out->argb.resize(static_cast<size_t>(width) * height);
  for (size_t i = 0; i < out->argb.size(); ++i) {
    const stbi_uc* p = pixels + i * 4;
    out->argb[i] = uint32_t{p[3]} << 24 | uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
  }
  stbi_image_free(pixels);
  return true;
}

void ApplyColorKey(DecodedImage* image, uint32_t key) {
  if (key == 0) return;
  for (uint32_t& p : image->argb)
    if (p == key) p = 0;
}

}  // namespace platform
