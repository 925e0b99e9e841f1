#pragma once
// A ".x" mesh with its materials and textures, read from disk or from a pack archive, drawn with a
// world transform. Lighting, blend mode and fog are the caller's.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/file/path_origin.h"
#include "platform/gl/graphics_device.h"
#include "platform/gl/x_mesh.h"

class CDirectGraphics;
class CTexture;

class CMesh {
 public:
  explicit CMesh(CDirectGraphics* graphics);
  ~CMesh();
  CMesh(const CMesh&) = delete;
  CMesh& operator=(const CMesh&) = delete;

  void SetPackFileName(const std::string& name) { packFileName_ = name; }
  // 1 or 0; a mesh that did not load draws nothing. A path from outside input that leaves the program
  // directory is not looked for; the mesh's textures are looked for beside it, with the same origin.
  // With a device, the vertices and indices are uploaded once here and every draw uses them.
  int32_t Load(const std::string& path, PathOrigin origin = PathOrigin::Outside);
  void Draw(float x, float y, float z, float sx, float sy, float sz, int32_t yaw, int32_t pitch, int32_t roll);

  int32_t GetMaterialCount() const { return static_cast<int32_t>(materials_.size()); }
  const platform::XMesh& GetData() const { return mesh_; }

 private:
  int32_t Build(const uint8_t* data, size_t size);

  CDirectGraphics* graphics_;
  std::string path_;
  std::string packFileName_;
  PathOrigin origin_ = PathOrigin::Outside;
  bool loaded_ = false;
  platform::XMesh mesh_;
  std::vector<platform::D3DMATERIAL8> materials_;
  std::vector<std::unique_ptr<CTexture>> textures_;  // null where a material has none
  std::unique_ptr<platform::DeviceMesh> buffers_;
};
