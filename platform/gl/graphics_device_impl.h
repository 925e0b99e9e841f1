#pragma once
// The drawing device's GL side, shared by its own files (creation and states, render-state
// translation, render targets, present and readback). Nothing else includes it.
#include <SDL2/SDL.h>

#include <unordered_set>

#include "platform/gl/gl_api.h"
#include "platform/gl/graphics_device.h"
#include "platform/gl/scoped_context.h"
#include "platform/gl/shader_program.h"

namespace platform {

struct GraphicsDevice::Impl {
  SDL_Window* window = nullptr;
  bool ownsWindow = false;  // the hidden window of a device made without one
  SDL_GLContext context = nullptr;
  GLuint program = 0, vertexArray = 0, vertexBuffer = 0, indexBuffer = 0, sampler = 0;
  GLint u[kUniformCount] = {};
  bool uniformsDirty = true;
  bool lastPretransformed = false;
  std::unordered_set<DeviceResource*> resources;  // everything made here that still lives
};

// Formats the device draws: screen (pre-transformed) or world positions.
inline bool KnownPosition(uint32_t fvf) {
  const uint32_t position = fvf & D3DFVF_POSITION_MASK;
  return position == D3DFVF_XYZ || position == D3DFVF_XYZRHW;
}

// Render-state translation (render_state_translation.cpp).
uint32_t VertexCountOf(D3DPRIMITIVETYPE type, uint32_t primitives);
GLenum PrimitiveMode(D3DPRIMITIVETYPE type);
// Vertex attributes 0-4 of a format, read from the bound array buffer; attributes the format lacks
// are switched off (their values come from SetAbsentAttributes, which is not vertex-array state).
void PointAttributes(uint32_t fvf, uint32_t stride);
void SetAbsentAttributes(uint32_t fvf);

}  // namespace platform
