// Image files come from script packages: any bytes must be decoded or refused, never crash, read
// outside the input or take more memory than the size limit allows.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/image/image_decoder.h"

namespace {
// The smallest texture limit the engine starts with: every size check is reached, and a small input
// cannot keep the fuzzer decoding huge pictures.
constexpr int kMaxSide = 1024;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::DecodedImage image;
  std::string error;
  if (platform::DecodeImage(data, size, &image, &error, kMaxSide)) {
    if (image.width <= 0 || image.height <= 0 || image.width > kMaxSide || image.height > kMaxSide) __builtin_trap();
    if (image.argb.size() != size_t(image.width) * size_t(image.height)) __builtin_trap();
    platform::ApplyColorKey(&image, 0xFF000000);
    for (uint32_t p : image.argb)
      if (p == 0xFF000000) __builtin_trap();
  } else if (error.empty()) {
    __builtin_trap();
  }
  return 0;
}
