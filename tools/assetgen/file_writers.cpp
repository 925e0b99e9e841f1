/*
 * Turns pixels and samples into complete PNG and WAVE files held in memory. The PNG path filters
 * the rows into one buffer, deflates it in a single pass, then wraps the result in checksummed
 * chunks. Both formats are appended front to back, so sizes are computed before the data they
 * describe. PNG integers go out big-endian and WAVE integers little-endian.
 */
#include "file_writers.h"

#include <zlib.h>

#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace assetgen {
namespace {

void put32be(Bytes& b, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(v >> s));
}
void put32le(Bytes& b, uint32_t v) {
  for (int s = 0; s < 32; s += 8) b.push_back(static_cast<uint8_t>(v >> s));
}
void put16le(Bytes& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
// The length counts the data alone, while the CRC also covers the four type bytes, hence the
// joined body.
void chunk(Bytes& out, const char* type, const Bytes& data) {
  put32be(out, static_cast<uint32_t>(data.size()));
  Bytes body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  put32be(out, static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}
// Ties must resolve in the order a, b, c, because a decoder repeats the same choice. For a=10,
// b=20, c=15 the estimate is 15, so c wins.
uint8_t paeth(int a, int b, int c) {
  int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
  return static_cast<uint8_t>(pb <= pc ? b : c);
}

}  // namespace

Bytes encode_png_rgba8(int w, int h, const std::vector<uint8_t>& px) {
  const size_t stride = static_cast<size_t>(w) * 4;
  Bytes raw;
  raw.reserve((stride + 1) * h);
  Bytes best, trial(stride);
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = &px[y * stride];
    const uint8_t* up = y > 0 ? &px[(y - 1) * stride] : nullptr;
    long best_cost = -1;
    int best_f = 0;
    for (int f = 0; f < 5; ++f) {
      long cost = 0;
      for (size_t i = 0; i < stride; ++i) {
        // Neighbours come from the unfiltered pixels, four bytes back being the same channel;
        // those outside the image count as 0.
        int a = i >= 4 ? row[i - 4] : 0, b = up ? up[i] : 0, c = (i >= 4 && up) ? up[i - 4] : 0;
        int pred = f == 0 ? 0 : f == 1 ? a : f == 2 ? b : f == 3 ? (a + b) / 2 : paeth(a, b, c);
        trial[i] = static_cast<uint8_t>(row[i] - pred);
        // Residuals are weighed as signed bytes, so 255 costs 1; the sum only estimates how well
        // the row will compress.
        cost += trial[i] < 128 ? trial[i] : 256 - trial[i];
      }
      // The strict comparison keeps the lowest filter number on a tie.
      if (best_cost < 0 || cost < best_cost) {
        best_cost = cost;
        best_f = f;
        best = trial;
      }
    }
    raw.push_back(static_cast<uint8_t>(best_f));
    raw.insert(raw.end(), best.begin(), best.end());
  }
  uLongf zlen = compressBound(static_cast<uLong>(raw.size()));
  Bytes z(zlen);
  if (compress2(z.data(), &zlen, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK)
    throw std::runtime_error("zlib compression failed");
  // compress2 has replaced the worst-case bound in zlen with the real length.
  z.resize(zlen);

  Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  Bytes ihdr;
  put32be(ihdr, static_cast<uint32_t>(w));
  put32be(ihdr, static_cast<uint32_t>(h));
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, deflate, adaptive filter, no interlace
  chunk(out, "IHDR", ihdr);
  chunk(out, "IDAT", z);
  chunk(out, "IEND", {});
  return out;
}

Bytes encode_png(const Image& img) { return encode_png_rgba8(img.width(), img.height(), img.to_rgba8()); }

Bytes encode_wav(const std::vector<float>& s, int rate) {
  Bytes out;
  const uint32_t data_bytes = static_cast<uint32_t>(s.size() * 2);
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size leaves out its own first 8 bytes: 36 plus the sample data.
  put32le(out, 4 + 8 + 16 + 8 + data_bytes);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put32le(out, 16);
  put16le(out, 1);  // PCM
  put16le(out, 1);  // mono
  put32le(out, static_cast<uint32_t>(rate));
  put32le(out, static_cast<uint32_t>(rate * 2));
  put16le(out, 2);
  put16le(out, 16);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  put32le(out, data_bytes);
  for (float v : s) {
    // Clamping first prevents wraparound in the 16-bit cast; -1.0 becomes -32767.
    long q = std::lround(std::fmax(-1.0f, std::fmin(1.0f, v)) * 32767.0f);
    put16le(out, static_cast<uint16_t>(static_cast<int16_t>(q)));
  }
  return out;
}

}  // namespace assetgen
