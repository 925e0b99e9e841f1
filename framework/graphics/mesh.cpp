/*
 * Reads a mesh from a disk file, or failing that from a pack archive, and draws it subset by
 * subset. Load records the path and origin, then hands the raw bytes to Build, which parses them,
 * uploads the geometry and uses that path and origin to find the textures. Draw needs a successful
 * load and device buffers, so a mesh loaded without a device holds its data but shows nothing.
 */
#include "framework/graphics/mesh.h"

#include "framework/app/game_app_base.h"
#include "framework/file/file.h"
#include "framework/file/pack_file.h"
#include "framework/graphics/direct_graphics.h"
#include "framework/graphics/world_transform.h"
#include "framework/graphics/graphics_log.h"
#include "framework/graphics/texture.h"
#include "platform/codepage.h"
#include "platform/path_text.h"
#include "platform/gl/d3dx_math.h"

using namespace platform;

namespace {

// Directory part of a path, up to and including its last separator.
std::string DirectoryPart(const std::string& path) { return path.substr(0, FileNameOffset(path)); }

}  // namespace

CMesh::CMesh(CDirectGraphics* graphics) : graphics_(graphics) {}

CMesh::~CMesh() {
  textures_.clear();
  GraphicsLog("3DMeshファイルを削除しました[%s]", SystemToUtf8(path_).c_str());
}

// Returns 1 once the parsed data, buffers, materials and textures are in place. A failure can
// leave members half replaced; Load then keeps loaded_ at 0 and empties mesh_.
int32_t CMesh::Build(const uint8_t* data, size_t size) {
  std::string error;
  if (!ParseXMesh(std::string_view(reinterpret_cast<const char*>(data), size), &mesh_, &error)) return 0;
  materials_.clear();
  textures_.clear();
  buffers_.reset();
  if (GraphicsDevice* device = graphics_ ? graphics_->GetDevice() : nullptr) {
    buffers_ = device->CreateMesh(mesh_.fvf, mesh_.stride, mesh_.vertexCount, mesh_.vertices.data(), mesh_.subsets);
    if (!buffers_) return 0;  // indices past the vertices, or no room on the device
  }
  // With path_ "data/ship.x", a material naming "tmp/hull.bmp" loads "data/hull.bmp".
  const std::string directory = DirectoryPart(path_);
  for (const XMaterial& m : mesh_.materials) {
    D3DMATERIAL8 material;
    material.Diffuse = m.diffuse;
    material.Ambient = m.diffuse;  // ambient follows the diffuse colour
    material.Specular = m.specular;
    material.Emissive = m.emissive;
    material.Power = m.power;
    materials_.push_back(material);
    std::unique_ptr<CTexture> texture;
    if (!m.textureFile.empty()) {
      // Beside the mesh, whatever directory the material names.
      const std::string file = m.textureFile.substr(DirectoryPart(m.textureFile).size());
      texture = std::make_unique<CTexture>(graphics_);
      texture->Load(directory + file, 0xFF000000, kFormatA8R8G8B8, origin_);
    }
    // Pushed even when null, so that textures_ and materials_ share one index, which Draw relies
    // on.
    textures_.push_back(std::move(texture));
  }
  return 1;
}

int32_t CMesh::Load(const std::string& path, PathOrigin origin) {
  path_ = path;
  origin_ = origin;
  loaded_ = false;
  // One check guards both sources: a refused path is not looked for in the pack either.
  const bool mayLoad = MayLoad(path, origin);
  CFile file;
  if (mayLoad && file.Open(path, 1)) {
    std::vector<uint8_t> bytes(file.GetSize());
    if (!bytes.empty() && static_cast<uint32_t>(file.Read(bytes.data(), file.GetSize())) == bytes.size())
      loaded_ = Build(bytes.data(), bytes.size()) == 1;
  }
  // Reached when the disk file is absent, empty, cut short or does not build, so a broken file on
  // disk still falls back to the pack.
  if (!loaded_ && mayLoad && !packFileName_.empty()) {
    const std::string directory = GetGameApp() ? GetGameApp()->GetCurrentDirectory() : std::string();
    CPackFile pack;
    if (pack.Open(directory + packFileName_, 1) && pack.LoadEntry(path))
      loaded_ = Build(pack.GetData(), pack.GetDataSize()) == 1;
  }
  if (!loaded_) {
    mesh_ = XMesh{};
    return 0;
  }
  GraphicsLog("3DMeshファイルを読み込みました[%s]", SystemToUtf8(path).c_str());
  return 1;
}

void CMesh::Draw(float x, float y, float z, float sx, float sy, float sz, int32_t yaw, int32_t pitch, int32_t roll) {
  GraphicsDevice* device = graphics_ ? graphics_->GetDevice() : nullptr;
  if (!device || !loaded_ || !buffers_) return;
  device->SetTransform(D3DTS_WORLD, WorldTransform(x, y, z, sx, sy, sz, float(yaw), float(pitch), float(roll)));
  // Starts from no texture, so leading subsets without one do not pick up whatever was drawn
  // before this mesh.
  device->SetTexture(0, nullptr);
  // Subset i uses material i; subsets past the last material are not drawn.
  for (uint32_t i = 0; i < buffers_->GetSubsetCount() && i < materials_.size(); ++i) {
    device->SetMaterial(materials_[i]);
    // A subset without a texture keeps the one before it, as the original drawing did.
    if (textures_[i] && textures_[i]->GetDeviceTexture()) device->SetTexture(0, textures_[i]->GetDeviceTexture());
    device->DrawMeshSubset(*buffers_, i);
  }
}
