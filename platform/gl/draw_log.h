#pragma once
// A record of the drawing device's draw calls, for tests that check what was drawn rather than the
// pixels: each call's primitive type and count, a copy of its vertices (and indices), the stage-0
// texture, and the blend, alpha, filter and address states in force. Recording is off by default.
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/gl/d3d_types.h"

namespace platform {

class DeviceTexture;
class DeviceMesh;

struct DrawRecord {
  enum Kind { kPrimitiveUP, kIndexedPrimitiveUP, kMeshSubset };
  Kind kind = kPrimitiveUP;
  D3DPRIMITIVETYPE type = D3DPT_TRIANGLELIST;
  uint32_t primitiveCount = 0;
  uint32_t fvf = 0;      // the vertex format of the call
  uint32_t stride = 0;   // bytes per vertex in `vertices`
  uint32_t vertexCount = 0;
  std::vector<uint8_t> vertices;  // vertexCount records as the caller passed them (none for a mesh subset)
  std::vector<uint32_t> indices;  // the indices an indexed call reads
  const DeviceMesh* mesh = nullptr;  // a mesh subset's retained buffers and the subset drawn
  uint32_t subset = 0;
  // False when the device refused the call (no target, an unknown vertex format, a short stride,
  // an index past the vertices, another device's mesh); it is recorded all the same.
  bool accepted = false;

  // Stage 0.
  const DeviceTexture* texture = nullptr;
  int textureWidth = 0, textureHeight = 0;
  uint32_t colorOp = 0, colorArg1 = 0, colorArg2 = 0, alphaOp = 0, alphaArg1 = 0, alphaArg2 = 0;
  uint32_t magFilter = 0, minFilter = 0, addressU = 0, addressV = 0;
  // Blending and the alpha test.
  uint32_t alphaBlendEnable = 0, srcBlend = 0, destBlend = 0;
  uint32_t alphaTestEnable = 0, alphaRef = 0, alphaFunc = 0;

  // The vertices as screen or world vertices; empty when the call used another format.
  std::vector<ScreenVertex> ScreenVertices() const { return As<ScreenVertex>(kScreenVertexFormat); }
  std::vector<WorldVertex> WorldVertices() const { return As<WorldVertex>(kWorldVertexFormat); }

 private:
  template <typename Vertex>
  std::vector<Vertex> As(uint32_t format) const {
    std::vector<Vertex> out;
    if (fvf != format || stride < sizeof(Vertex)) return out;
    out.resize(vertices.size() / stride);
    for (size_t i = 0; i < out.size(); ++i) std::memcpy(&out[i], vertices.data() + i * stride, sizeof(Vertex));
    return out;
  }
};

}  // namespace platform
