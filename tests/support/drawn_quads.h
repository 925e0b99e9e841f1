#pragma once
// What a piece of drawing put on the screen, read from the device's draw log: every textured quad with
// its screen and source rectangles, vertex colour, depth, blending and filtering, in drawing order; and
// the texels of a device texture read back, so a test can tell which text a quad showed.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/gl/graphics_device.h"

class CTextureManager;

namespace testsupport {

struct DrawnQuad {
  const platform::DeviceTexture* texture = nullptr;
  int textureWidth = 0, textureHeight = 0;
  int left = 0, top = 0, right = 0, bottom = 0;              // screen pixels covered
  int srcLeft = 0, srcTop = 0, srcRight = 0, srcBottom = 0;  // texels of the texture
  uint32_t colour = 0;                                       // the first corner's vertex colour
  float z = 0.0f;
  // The blend in force: 0 blending off, 1 alpha, 2 additive, -1 any other.
  int blend = 0;
  bool alphaTest = false;
  bool linear = false;  // linear filtering; else point sampling

  std::string Describe() const;
};

// Runs `draw` with the device's draw recording on and returns the quads it drew (calls of any other
// shape are left out); the log is cleared before and after.
std::vector<DrawnQuad> RecordQuads(platform::GraphicsDevice& device, const std::function<void()>& draw);

// The width x height texels of a device texture (ARGB words, row 0 first), drawn one to one into a
// render target and read back; the device's target, viewport and states are left as they were.
// Empty when they cannot be read.
std::vector<uint32_t> ReadTexels(platform::GraphicsDevice& device, const platform::DeviceTexture* texture,
                                 int width, int height);

// The name under which `manager` holds `texture` ("" when none of its textures is that one).
std::string TextureNameOf(const CTextureManager& manager, const platform::DeviceTexture* texture);

}  // namespace testsupport
