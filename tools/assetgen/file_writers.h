#pragma once
// Byte-exact encoders for the files the pack holds: PNG (RGBA, zlib), 16-bit PCM WAVE.
#include <cstdint>
#include <string>
#include <vector>

#include "raster.h"

namespace assetgen {

using Bytes = std::vector<uint8_t>;

// 8-bit RGBA PNG; each row takes the filter that makes it smallest, so output is stable.
Bytes encode_png(const Image& img);
Bytes encode_png_rgba8(int w, int h, const std::vector<uint8_t>& rgba);
// Mono 16-bit PCM with a 16-byte "fmt " chunk followed directly by "data".
Bytes encode_wav(const std::vector<float>& samples, int rate);

}  // namespace assetgen
