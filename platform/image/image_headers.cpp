#include "platform/image/image_headers.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/little_endian.h"

namespace platform {

namespace {


HeaderCheck Refuse(std::string* error, const char* why) {
  if (error) *error = why;
  return HeaderCheck::kRefused;
}

}  // namespace

HeaderCheck CheckBmpHeader(const uint8_t* data, size_t size, BmpHeader* header, std::string* error) {
  if (size < 18 || data[0] != 'B' || data[1] != 'M') return HeaderCheck::kNotThisFormat;
  const uint32_t infoSize = LoadU32(data + 14);
  const uint32_t pixelOffset = LoadU32(data + 10);
  int64_t width = 0, height = 0;
  uint32_t bitsPerPixel = 0, compression = 0;
  if (infoSize == 12) {
    if (size < 26) return Refuse(error, "truncated BMP header");
    width = LoadU16(data + 18);
    height = LoadU16(data + 20);
    bitsPerPixel = LoadU16(data + 24);
  } else if (infoSize == 40 || infoSize == 56 || infoSize == 108 || infoSize == 124) {
    if (size < 34) return Refuse(error, "truncated BMP header");
    width = static_cast<int32_t>(LoadU32(data + 18));
    const int32_t signedHeight = static_cast<int32_t>(LoadU32(data + 22));
    // A negative height means top-down rows; -2^31 has no row count.
    if (signedHeight == INT32_MIN) return Refuse(error, "bad BMP height");
    height = signedHeight < 0 ? -int64_t{signedHeight} : signedHeight;
    bitsPerPixel = LoadU16(data + 28);
    compression = LoadU32(data + 30);
  } else {
    return Refuse(error, "unsupported BMP header");
  }
  if (width <= 0 || height <= 0) return Refuse(error, "bad BMP size");
  // Uncompressed rows (plain or with bit masks) are padded to four bytes and start at the offset.
  const bool knownDepth = bitsPerPixel == 1 || bitsPerPixel == 4 || bitsPerPixel == 8 || bitsPerPixel == 16 ||
                          bitsPerPixel == 24 || bitsPerPixel == 32;
  if ((compression == 0 || compression == 3) && knownDepth) {
    const uint64_t rowBytes = (uint64_t(width) * bitsPerPixel + 31) / 32 * 4;
    if (uint64_t{pixelOffset} + rowBytes * uint64_t(height) > size) return Refuse(error, "truncated BMP");
  }
  header->width = static_cast<int>(width);
  header->height = static_cast<int>(height);
  return HeaderCheck::kAccepted;
}

HeaderCheck CheckTgaHeader(const uint8_t* data, size_t size, TgaHeader* header, std::string* error) {
  if (size < 18) return HeaderCheck::kNotThisFormat;
  const uint32_t idLength = data[0], mapType = data[1], imageType = data[2];
  const uint32_t mapLength = LoadU16(data + 5), mapBits = data[7];
  const uint32_t width = LoadU16(data + 12), height = LoadU16(data + 14), bitsPerPixel = data[16];
  // The image library's own test of what a TGA is.
  if (mapType > 1) return HeaderCheck::kNotThisFormat;
  if (mapType == 1) {
    if (imageType != 1 && imageType != 9) return HeaderCheck::kNotThisFormat;
    if (mapBits != 8 && mapBits != 15 && mapBits != 16 && mapBits != 24 && mapBits != 32)
      return HeaderCheck::kNotThisFormat;
    if (bitsPerPixel != 8 && bitsPerPixel != 16) return HeaderCheck::kNotThisFormat;
  } else if (imageType != 2 && imageType != 3 && imageType != 10 && imageType != 11) {
    return HeaderCheck::kNotThisFormat;
  }
  if (width < 1 || height < 1) return HeaderCheck::kNotThisFormat;
  if (bitsPerPixel != 8 && bitsPerPixel != 15 && bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32)
    return HeaderCheck::kNotThisFormat;

  const uint64_t pixelBytes = (bitsPerPixel + 7) / 8;
  const uint64_t pixels = uint64_t{width} * height;
  uint64_t at = 18 + uint64_t{idLength} + (mapType == 1 ? uint64_t{mapLength} * ((mapBits + 7) / 8) : 0);
  if (imageType < 8) {
    if (at + pixels * pixelBytes > size) return Refuse(error, "truncated TGA");
  } else {
    // Each packet: a count byte, then one pixel repeated or that many literal pixels.
    for (uint64_t filled = 0; filled < pixels;) {
      if (at >= size) return Refuse(error, "TGA runs end before the picture is filled");
      const uint8_t packet = data[at++];
      const uint64_t count = (packet & 0x7F) + 1;
      at += packet & 0x80 ? pixelBytes : count * pixelBytes;
      if (at > size) return Refuse(error, "TGA runs end before the picture is filled");
      filled += count;
    }
  }
  header->width = static_cast<int>(width);
  header->height = static_cast<int>(height);
  header->rightToLeft = (data[17] & 0x10) != 0;
  return HeaderCheck::kAccepted;
}

HeaderCheck CheckPngChunks(const uint8_t* data, size_t size, std::string* error) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (size < 8 || std::memcmp(data, kSignature, 8) != 0) return HeaderCheck::kNotThisFormat;
  bool haveData = false;
  for (size_t at = 8;;) {
    if (size - at < 12) return Refuse(error, "truncated PNG");
    const uint64_t length = uint64_t{data[at]} << 24 | uint64_t{data[at + 1]} << 16 | uint64_t{data[at + 2]} << 8 |
                            data[at + 3];
    if (length > size - at - 12) return Refuse(error, "truncated PNG");
    const uint8_t* type = data + at + 4;
    if (std::memcmp(type, "IDAT", 4) == 0) {
      // Nothing real starts its pixel data with an empty chunk; the image library mishandles one.
      if (length == 0 && !haveData) return Refuse(error, "empty PNG data chunk");
      haveData = true;
    }
    if (std::memcmp(type, "IEND", 4) == 0) return HeaderCheck::kAccepted;
    at += 12 + static_cast<size_t>(length);
  }
}

HeaderCheck CheckJpegTables(const uint8_t* data, size_t size, std::string* error) {
  // The start marker, after any number of fill bytes.
  size_t at = 0;
  while (at < size && data[at] == 0xFF) ++at;
  if (at == 0 || at >= size || data[at] != 0xD8) return HeaderCheck::kNotThisFormat;
  ++at;
  // Bytes past the end read as 0, as the image library reads them.
  auto byte = [&](size_t i) -> uint32_t { return i < size ? data[i] : 0; };
  bool defined[2][4] = {};  // DC and AC tables by id
  bool progressive = false;
  while (at < size) {
    if (data[at] != 0xFF) {  // entropy-coded data or junk
      ++at;
      continue;
    }
    while (at < size && data[at] == 0xFF) ++at;
    if (at >= size) break;
    const uint32_t marker = data[at++];
    // A stuffed zero, the restart markers and the start marker carry no length; the end marker ends.
    if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;
    if (marker == 0xD9) break;
    const int64_t length = int64_t(byte(at) << 8 | byte(at + 1));
    if (marker == 0xC2) progressive = true;
    if (marker == 0xDA) {
      // A scan must name tables defined before it: the image library decodes with an empty one.
      const uint32_t components = byte(at + 2);
      const uint32_t spectralStart = byte(at + 3 + 2 * components);
      for (uint32_t c = 0; c < components; ++c) {
        const uint32_t tables = byte(at + 4 + 2 * c), dc = tables >> 4, ac = tables & 15;
        if (dc > 3 || ac > 3) break;  // refused by the image library itself
        if ((spectralStart == 0 && !defined[0][dc]) || ((!progressive || spectralStart > 0) && !defined[1][ac]))
          return Refuse(error, "JPEG scan without its Huffman table");
      }
    }
    if (marker != 0xC4) {
      at += static_cast<size_t>(std::max<int64_t>(length, 2));
      continue;
    }
    // Tables one after the other: class and id, 16 code counts, then the symbols.
    int64_t left = length - 2;
    size_t p = at + 2;
    while (left > 0) {
      const uint32_t kind = byte(p) >> 4, id = byte(p) & 15;
      if (kind > 1 || id > 3) return HeaderCheck::kAccepted;  // refused by the image library itself
      uint32_t codes = 0;
      for (size_t i = 0; i < 16; ++i) codes += byte(p + 1 + i);
      if (codes > 256) return Refuse(error, "bad JPEG Huffman table");
      defined[kind][id] = true;
      p += 17 + codes;
      left -= 17 + int64_t{codes};
    }
    // A segment its tables do not fill exactly stops the image library there.
    if (left != 0) break;
    at = p;
  }
  return HeaderCheck::kAccepted;
}

}  // namespace platform
