#pragma once
// A rectangle of pixels on an image (left, top, right, bottom), as the game objects cut their sprites.
#include <cstdint>

struct SourceRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  bool operator==(const SourceRect&) const = default;
};
