#include "platform/image/image_decoder.h"

#include <algorithm>
#include <climits>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_BMP
#define STBI_ONLY_JPEG
#define STBI_ONLY_TGA
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace platform {

bool DecodeImage(const uint8_t* data, size_t size, DecodedImage* out, std::string* error) {
  if (!data || size == 0 || size > static_cast<size_t>(INT_MAX)) {
    if (error) *error = "empty image data";
    return false;
  }
  int width = 0, height = 0, channels = 0;
  stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(size), &width, &height, &channels, 4);
  if (!pixels) {
    if (error) *error = stbi_failure_reason() ? stbi_failure_reason() : "undecodable image";
    return false;
  }
  if (width <= 0 || height <= 0) {
    stbi_image_free(pixels);
    if (error) *error = "empty image";
    return false;
  }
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

void ShrinkToFit(DecodedImage* image, int maxSide) {
  if (maxSide <= 0 || (image->width <= maxSide && image->height <= maxSide)) return;
  const int w = std::max(1, static_cast<int>(int64_t{image->width} * maxSide / std::max(image->width, image->height)));
  const int h = std::max(1, static_cast<int>(int64_t{image->height} * maxSide / std::max(image->width, image->height)));
  std::vector<uint32_t> shrunk(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    const int sy = static_cast<int>(int64_t{y} * image->height / h);
    for (int x = 0; x < w; ++x) {
      const int sx = static_cast<int>(int64_t{x} * image->width / w);
      shrunk[static_cast<size_t>(y) * w + x] = image->argb[static_cast<size_t>(sy) * image->width + sx];
    }
  }
  image->width = w;
  image->height = h;
  image->argb = std::move(shrunk);
}

}  // namespace platform
