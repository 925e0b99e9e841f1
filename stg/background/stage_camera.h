#pragma once
// What the two 3-D stage backgrounds share: the camera over the play, the built-in meshes, and the
// light they draw under.
#include <cstdint>
#include <memory>
#include <string>

class CMesh;

namespace stg::background {

// The application's camera looks at the origin from radius 800, azimuth 90, elevation 45.
void PlaceStageCamera();
// A mesh from disk, else from the built-in pack only; a mesh that does not load draws nothing.
std::unique_ptr<CMesh> LoadBuiltinMesh(const std::string& path);
// Ambient light `ambient`, light 0 on: diffuse (light, light, light), specular 0.15, from (1, -1, 1).
void BeginLitDrawing(float light, uint32_t ambient);

}  // namespace stg::background
