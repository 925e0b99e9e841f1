/*
 * Turns the bytes of an image file into ARGB words, with the size settled from the header first.
 * ReadImageSize and DecodeImage share CheckedSize, so both refuse the same headers; DecodeImage
 * then lets the library decode, compares its size with the checked one, undoes a mirrored TGA and
 * repacks the bytes. ApplyColorKey is a separate step on the finished picture.
 */
#include "platform/image/image_decoder.h"

#include "platform/image/image_headers.h"

#include <algorithm>
#include <climits>
#include <memory>

#define STBI_NO_STDIO
#include <stb_image.h>

namespace platform {

namespace {

// Returns false so that a caller can set the message and leave in one statement; a null error
// drops the message.
bool Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

// Columns back into left-to-right order.
void MirrorRows(stbi_uc* pixels, int width, int height) {
  // Each pixel's four bytes move as one word, so the channel order inside a pixel survives the
  // reversal.
  for (int y = 0; y < height; ++y) {
    uint32_t* row = reinterpret_cast<uint32_t*>(pixels) + static_cast<size_t>(y) * width;
    std::reverse(row, row + width);
  }
}

// The header checks of ReadImageSize, and whether the columns come right to left (a TGA's bit).
bool CheckedSize(const uint8_t* data, size_t size, int* widthOut, int* heightOut, bool* mirror, std::string* error,
                 int maxSide) {
  // The library takes the length as an int, so a larger size could not be passed on intact.
  if (!data || size == 0 || size > static_cast<size_t>(INT_MAX)) return Fail(error, "empty image data");
  // The headers the image library trusts too far are checked first; then the size, before any
  // pixel memory is taken.
  int width = 0, height = 0, channels = 0;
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
  *mirror = false;
  // BMP and TGA sizes come from the checks above; for the rest the library reads the header.
  if (bmpCheck == HeaderCheck::kAccepted) {
    width = bmp.width;
    height = bmp.height;
  } else if (tgaCheck == HeaderCheck::kAccepted) {
    width = tga.width;
    height = tga.height;
    *mirror = tga.rightToLeft;
  } else if (!stbi_info_from_memory(data, static_cast<int>(size), &width, &height, &channels)) {
    return Fail(error, stbi_failure_reason() ? stbi_failure_reason() : "undecodable image");
  }
  if (width <= 0 || height <= 0) return Fail(error, "empty image");
  if (maxSide > 0 && (width > maxSide || height > maxSide)) return Fail(error, "image larger than the texture limit");
  // Widened before multiplying: 65536 x 65536 would overflow an int.
  if (int64_t{width} * height > kMaxImagePixels) return Fail(error, "image of more pixels than the limit");
  *widthOut = width;
  *heightOut = height;
  return true;
}

struct LibraryBufferFree {
  void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

}  // namespace

bool ReadImageSize(const uint8_t* data, size_t size, int* widthOut, int* heightOut, std::string* error,
                   int maxSide) {
  bool mirror = false;
  return CheckedSize(data, size, widthOut, heightOut, &mirror, error, maxSide);
}

bool DecodeImage(const uint8_t* data, size_t size, DecodedImage* out, std::string* error, int maxSide) {
  int width = 0, height = 0;
  bool mirror = false;
  if (!CheckedSize(data, size, &width, &height, &mirror, error, maxSide)) return false;
  int channels = 0, decodedWidth = 0, decodedHeight = 0;
  // Owned from here on: our words below may fail to be had (std::bad_alloc) after the library's are.
  const std::unique_ptr<stbi_uc, LibraryBufferFree> pixels(
      stbi_load_from_memory(data, static_cast<int>(size), &decodedWidth, &decodedHeight, &channels, 4));
  if (!pixels) return Fail(error, stbi_failure_reason() ? stbi_failure_reason() : "undecodable image");
  // The loop below counts by the checked size, so a buffer of other dimensions could be read past
  // its end.
  if (decodedWidth != width || decodedHeight != height) return Fail(error, "image size unlike its header's");
  if (mirror) MirrorRows(pixels.get(), width, height);
  std::vector<uint32_t> argb(static_cast<size_t>(width) * height);
  for (size_t i = 0; i < argb.size(); ++i) {
    const stbi_uc* p = pixels.get() + i * 4;
    // The library gives the bytes as R, G, B, A: 10 20 30 FF becomes 0xFF102030.
    argb[i] = uint32_t{p[3]} << 24 | uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
  }
  // Nothing is written to out before this point, so a failed decode leaves it as it was.
  out->width = width;
  out->height = height;
  out->argb = std::move(argb);
  return true;
}

// The comparison includes alpha: key 0xFF00FF00 leaves a pixel of 0x8000FF00 alone.
void ApplyColorKey(DecodedImage* image, uint32_t key) {
  if (key == 0) return;
  for (uint32_t& p : image->argb)
    if (p == key) p = 0;
}

}  // namespace platform
