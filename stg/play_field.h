#pragma once
// The play field of the running stage in screen pixels; the stage scene's default (32, 16, 384, 448)
// while no scene exists. The one way to the field: clips, centres and bounds all read it here.
#include <cstdint>

namespace stg {

struct PlayField {
  int32_t left = 32;
  int32_t top = 16;
  int32_t width = 384;
  int32_t height = 448;
};

PlayField GetPlayField();

}  // namespace stg
