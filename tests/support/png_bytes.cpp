/*
 * Builds a PNG byte by byte, with its own deflate encoder, checksums and chunk framing. The header
 * states the full height, while only `rows` rows go into the image data, so the two may differ.
 * Each row is a filter byte of 0 followed by 0xFF bytes, either in stored blocks or as fixed-code
 * runs. The zlib trailer and the chunk CRCs are computed over what is really written, so a short
 * picture is still well formed at those levels.
 */
#include "tests/support/png_bytes.h"

#include <algorithm>
#include <array>

namespace testsupport {
namespace {

// The mask 0 - (crc & 1) is all ones when the low bit is set and zero otherwise, so it applies the
// polynomial without a branch.
uint32_t Crc32(const std::string& bytes, size_t from) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = from; i < bytes.size(); ++i) {
    crc ^= uint8_t(bytes[i]);
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void PutBig32(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += char((v >> shift) & 0xFF);
}

void PutChunk(std::string& out, const char* type, const std::string& data) {
  PutBig32(out, uint32_t(data.size()));
  // The CRC covers the type and the data but not the length, so the start is taken after the
  // length is out.
  const size_t start = out.size();
  out += type;
  out += data;
  PutBig32(out, Crc32(out, start));
}

// Bits of a deflate stream, least significant first.
class BitWriter {
 public:
  void Put(uint32_t value, int bits) {
    for (int i = 0; i < bits; ++i) Bit((value >> i) & 1);
  }
  // A Huffman code goes most significant bit first.
  void PutCode(uint32_t code, int bits) {
    for (int i = bits - 1; i >= 0; --i) Bit((code >> i) & 1);
  }
  std::string Finish() {
    // A partly filled last byte goes out with its unused high bits zero.
    if (used_ > 0) out_ += char(current_);
    return out_;
  }

 private:
  void Bit(uint32_t bit) {
    current_ |= bit << used_;
    if (++used_ == 8) {
      out_ += char(current_);
      current_ = 0;
      used_ = 0;
    }
  }
  std::string out_;
  uint32_t current_ = 0;
  int used_ = 0;
};

// The fixed literal/length codes.
void PutSymbol(BitWriter& w, uint32_t symbol) {
  if (symbol < 144) w.PutCode(0x30 + symbol, 8);
  else if (symbol < 256) w.PutCode(0x190 + symbol - 144, 9);
  else if (symbol < 280) w.PutCode(symbol - 256, 7);
  else w.PutCode(0xC0 + symbol - 280, 8);
}

// A copy of `length` (3 to 258) bytes from one byte back.
void PutRepeat(BitWriter& w, uint32_t length) {
  static constexpr std::array<uint16_t, 29> kBase = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                                     31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
  static constexpr std::array<uint8_t, 29> kExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                     2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
  // Finds the last base not above the length: 20 stops at base 19 (code 12), which gives symbol
  // 269 and the remainder 1 in two extra bits. Length 258 has a code of its own without extra
  // bits, so the search stops short of it.
  size_t code = length == 258 ? 28 : 0;
  if (length != 258)
    while (code + 1 < 28 && kBase[code + 1] <= length) ++code;
  PutSymbol(w, uint32_t(257 + code));
  w.Put(length - kBase[code], kExtra[code]);
  w.PutCode(0, 5);  // distance 1
}

}  // namespace

std::string PngBytes(uint32_t width, uint32_t height, uint32_t rows, PngDeflate deflate) {
  const size_t rowBytes = 1 + size_t(width) * 4;
  std::string z = "\x78\x01";
  if (deflate == PngDeflate::kStored) {
    std::string raw;
    const std::string row = std::string(1, '\0') + std::string(size_t(width) * 4, char(0xFF));
    for (uint32_t r = 0; r < rows; ++r) raw += row;
    // A stored block's length field has 16 bits, hence 65535 bytes at most. The test for 0 lets
    // empty data through once, so that zero rows still give a final block.
    for (size_t at = 0; at < raw.size() || at == 0; at += 65535) {
      const size_t n = std::min<size_t>(65535, raw.size() - at);
      z += char(at + n >= raw.size() ? 1 : 0);
      z += char(n & 0xFF);
      // The length goes low byte first and is followed by its complement, as a stored block
      // requires.
      z += char(n >> 8);
      z += char(~n & 0xFF);
      z += char((~n >> 8) & 0xFF);
      z.append(raw, at, n);
      if (raw.empty()) break;
    }
  } else {
    BitWriter w;
    w.Put(1, 1);  // the last block
    w.Put(1, 2);  // fixed codes
    for (uint32_t r = 0; r < rows; ++r) {
      PutSymbol(w, 0);  // no filter
      if (width == 0) continue;
      // One white byte has to go out as a literal, because the repeats copy the byte just before
      // them, which is still the filter's 0 here.
      PutSymbol(w, 0xFF);
      size_t left = rowBytes - 2;
      while (left >= 3) {
        // A repeat cannot be shorter than 3. With 259 bytes left (width 65), 258 would strand one,
        // so 255 are taken and the next round copies the last 4.
        const uint32_t n = uint32_t(std::min<size_t>(left, 258));
        // A length that would leave one or two bytes over leaves three.
        const uint32_t take = left - n > 0 && left - n < 3 ? n - 3 : n;
        PutRepeat(w, take);
        left -= take;
      }
      for (; left > 0; --left) PutSymbol(w, 0xFF);
    }
    PutSymbol(w, 256);
    z += w.Finish();
  }
  // Adler-32 of the rows, computed as if they were all there.
  uint32_t a = 1, b = 0;
  const auto add = [&](uint8_t c) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  };
  for (uint32_t r = 0; r < rows; ++r) {
    // The filter byte leaves a unchanged but still adds a to b, so it cannot be skipped.
    add(0);
    for (size_t i = 1; i < rowBytes; ++i) add(0xFF);
  }
  PutBig32(z, (b << 16) | a);
  std::string ihdr;
  PutBig32(ihdr, width);
  PutBig32(ihdr, height);
  // Eight bits per channel, colour type 6 (RGBA); the explicit length keeps the zero bytes, at
  // which a plain literal would end.
  ihdr += std::string("\x08\x06\x00\x00\x00", 5);
  std::string png = "\x89PNG\r\n\x1a\n";
  PutChunk(png, "IHDR", ihdr);
  PutChunk(png, "IDAT", z);
  PutChunk(png, "IEND", {});
  return png;
}

}  // namespace testsupport
