#pragma once
// Access to the generated built-in assets for the tests: the staging folder the generator fills,
// a PNG decoder and a WAVE parser that check the files the way the engine will read them.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace assettest {

std::filesystem::path StagingDir();   // <build>/assetgen/staging
std::filesystem::path GeneratorPath();  // the sorvane_assetgen executable
std::filesystem::path GameDir();        // <build>/game
std::vector<uint8_t> ReadBytes(const std::filesystem::path& p);

struct Rgba8Image {
  int width = 0, height = 0;
  std::vector<uint8_t> px;  // RGBA
  const uint8_t* at(int x, int y) const { return &px[(static_cast<size_t>(y) * width + x) * 4]; }
};
// Decodes to RGBA; false when the bytes are no PNG or not 8-bit RGBA-capable.
bool DecodePng(const std::vector<uint8_t>& bytes, Rgba8Image* out);

struct Wave {
  uint16_t format = 0, channels = 0, bits = 0;
  uint32_t rate = 0, fmt_size = 0;
  bool data_follows_fmt = false;
  std::vector<int16_t> samples;
};
// Parses RIFF/WAVE with "fmt " and "data" chunks; an error text when malformed.
std::string ParseWave(const std::vector<uint8_t>& bytes, Wave* out);

}  // namespace assettest
