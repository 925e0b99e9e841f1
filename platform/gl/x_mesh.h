#pragma once
// Text ".x" meshes ("xof 0303txt 0032"): frames with their transforms (collapsed into the vertices),
// meshes with polygon faces (triangulated as fans), normals with their own face indices, texture
// coordinates, optional vertex colours, and the material list. Binary and compressed files are refused.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gl/d3d_types.h"

namespace platform {

struct XMaterial {
  D3DCOLORVALUE diffuse, specular, emissive;
  float power = 0;
  std::string textureFile;  // as written in the file (system code page), empty when none
};

struct XMesh {
  uint32_t fvf = 0;    // XYZ | NORMAL | TEX1, with DIFFUSE when the file has vertex colours
  uint32_t stride = 0;
  uint32_t vertexCount = 0;
  std::vector<uint8_t> vertices;               // vertexCount records of the format
  std::vector<XMaterial> materials;            // at least one
  std::vector<std::vector<uint32_t>> subsets;  // triangle-list indices per material
};

// False with a reason for anything it cannot read; the result is then empty.
bool ParseXMesh(std::string_view text, XMesh* out, std::string* error = nullptr);

}  // namespace platform
