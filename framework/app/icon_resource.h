#pragma once
// Icons built into the program, found by resource id as a Windows program finds the ones it carries.
#include <cstdint>

// An RGBA image, rows top first, 4 bytes a pixel.
struct IconImage {
  int32_t width;
  int32_t height;
  const uint8_t* rgba;
};

// The program's icon, which the application hands to CDirectGraphics::Init.
constexpr int32_t kProgramIconResource = 103;

// The icon with that resource id, or null.
const IconImage* FindIconResource(int32_t id);
