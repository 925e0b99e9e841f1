#pragma once
// PNG files made in memory: RGBA pictures, white and opaque, whose image data holds as many rows as
// asked (all of them for a whole picture, fewer for a file that only claims its size or whose data
// is cut short).
#include <cstdint>
#include <string>

namespace testsupport {

enum class PngDeflate {
  kStored,  // stored blocks: the file is as large as its pixels
  kRuns,    // runs of the fixed codes: about 1/160 of the pixels' bytes (a 4096 x 4096 picture in 430 KB)
};

std::string PngBytes(uint32_t width, uint32_t height, uint32_t rows, PngDeflate deflate = PngDeflate::kStored);

}  // namespace testsupport
