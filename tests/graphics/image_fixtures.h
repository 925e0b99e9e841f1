#pragma once
// Image files made in memory for the loaders under test.
#include <cstdint>
#include <vector>

namespace sorvane_test {

// The header of a 32-bit top-down TGA: image type 2 raw pixels, 10 run-length packets.
inline std::vector<unsigned char> TgaHeader32(int w, int h, unsigned char imageType) {
  std::vector<unsigned char> out(18, 0);
  out[2] = imageType;
  out[12] = w & 0xFF;
  out[13] = (w >> 8) & 0xFF;
  out[14] = h & 0xFF;
  out[15] = (h >> 8) & 0xFF;
  out[16] = 32;
  out[17] = 0x28;  // 8 alpha bits, top-left origin
  return out;
}

// An uncompressed 32-bit top-down TGA of ARGB words.
inline std::vector<unsigned char> MakeTga(int w, int h, const std::vector<uint32_t>& argb) {
  std::vector<unsigned char> out = TgaHeader32(w, h, 2);
  for (uint32_t p : argb) {
    out.push_back(p & 0xFF);
    out.push_back((p >> 8) & 0xFF);
    out.push_back((p >> 16) & 0xFF);
    out.push_back(p >> 24);
  }
  return out;
}

}  // namespace sorvane_test
