/*
 * Finds the build's generated assets and reads, decodes and parses them for the tests. The folder
 * getters share one build root; bytes from ReadBytes go to DecodePng or ParseWave, which report
 * bad input through their return values.
 */
#include "tests/assets/asset_files.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/little_endian.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace assettest {

static std::filesystem::path BinaryDir() {
  const char* b = std::getenv("SORVANE_BINARY_DIR");
  // An unset or empty variable falls through to the compiled-in path or, without one, the working
  // directory's parent.
  if (b && *b) return b;
#ifdef SORVANE_ASSET_BINARY_DIR
  return SORVANE_ASSET_BINARY_DIR;
#else
  return std::filesystem::current_path().parent_path();
#endif
}

std::filesystem::path StagingDir() { return BinaryDir() / "assetgen" / "staging"; }
std::filesystem::path GeneratorPath() { return BinaryDir() / "tools" / "assetgen" / "sorvane_assetgen"; }
std::filesystem::path GameDir() { return BinaryDir() / "game"; }

std::vector<uint8_t> ReadBytes(const std::filesystem::path& p) {
  // A file that cannot be opened gives an empty vector, which both parsers below reject by size.
  std::ifstream f(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

bool DecodePng(const std::vector<uint8_t>& bytes, Rgba8Image* out) {
  if (bytes.size() < 8 || std::memcmp(bytes.data(), "\x89PNG", 4) != 0) return false;
  int w = 0, h = 0, n = 0;
  // The final 4 forces RGBA output whatever the file holds, so the copy below takes w * h * 4
  // bytes and n goes unused.
  unsigned char* p = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, 4);
  if (!p) return false;
  out->width = w;
  out->height = h;
  out->px.assign(p, p + static_cast<size_t>(w) * h * 4);
  stbi_image_free(p);
  return true;
}


std::string ParseWave(const std::vector<uint8_t>& b, Wave* w) {
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) || std::memcmp(b.data() + 8, "WAVE", 4)) return "no RIFF/WAVE header";
  // The stored size leaves out the first 8 bytes, so a 44-byte file must say 36.
  if (LoadU32(&b[4]) + 8 != b.size()) return "RIFF size does not match the file";
  size_t pos = 12;
  bool fmt = false;
  std::string last;
  while (pos + 8 <= b.size()) {
    std::string id(reinterpret_cast<const char*>(&b[pos]), 4);
    uint32_t size = LoadU32(&b[pos + 4]);
    if (pos + 8 + size > b.size()) return "chunk " + id + " runs past the end";
    const uint8_t* d = &b[pos + 8];
    if (id == "fmt ") {
      if (size < 16) return "fmt chunk too small";
      w->fmt_size = size;
      w->format = LoadU16(d);
      w->channels = LoadU16(d + 2);
      w->rate = LoadU32(d + 4);
      w->bits = LoadU16(d + 14);
      fmt = true;
    } else if (id == "data") {
      if (!fmt) return "data before fmt";
      // True only when no other chunk stands between the two.
      w->data_follows_fmt = last == "fmt ";
      w->samples.resize(size / 2);
      for (size_t i = 0; i < w->samples.size(); ++i) w->samples[i] = static_cast<int16_t>(LoadU16(d + 2 * i));
      return "";
    }
    last = id;
    // Chunks are padded to even length: a size of 5 advances 8 + 5 + 1 = 14 bytes.
    pos += 8 + size + (size & 1);
  }
  return "no data chunk";
}

}  // namespace assettest
