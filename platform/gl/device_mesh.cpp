// Retained mesh buffers: one vertex buffer and one index buffer holding every subset, behind a
// vertex array of their own, uploaded and checked once.
#include "platform/gl/graphics_device_impl.h"

namespace platform {

DeviceMesh::DeviceMesh(GraphicsDevice* device, uint32_t fvf, uint32_t stride, uint32_t vertexCount)
    : DeviceResource(device), fvf_(fvf), stride_(stride), vertexCount_(vertexCount) {}

// Release has to run here and not in the base destructor, where the virtual ReleaseObjects would
// no longer reach this class. It does nothing once the mesh has lost its device.
DeviceMesh::~DeviceMesh() { Release(); }

// Release makes the device's context current before calling this, so the deletes reach the context
// that owns the names.
void DeviceMesh::ReleaseObjects() {
  GLuint buffers[2] = {vertexBuffer_, indexBuffer_};
  glDeleteBuffers(2, buffers);
  GLuint array = vertexArray_;
  glDeleteVertexArrays(1, &array);
  vertexBuffer_ = indexBuffer_ = vertexArray_ = 0;
}

std::unique_ptr<DeviceMesh> GraphicsDevice::CreateMesh(uint32_t fvf, uint32_t stride, uint32_t vertexCount,
                                                       const void* vertices,
                                                       const std::vector<std::vector<uint32_t>>& subsets) {
  if (!KnownPosition(fvf) || stride < VertexSizeOf(fvf) || (vertexCount > 0 && !vertices)) return nullptr;
  std::unique_ptr<DeviceMesh> mesh(new DeviceMesh(this, fvf, stride, vertexCount));
  std::vector<uint32_t> indices;
  for (const std::vector<uint32_t>& subset : subsets) {
    // Trailing indices that make no whole triangle are dropped: 8 indices give 8 / 3 * 3 = 6.
    const size_t count = subset.size() / 3 * 3;
    DeviceMesh::Subset range;
    // Counted in indices, not bytes, from the start of the shared buffer: subsets of 6 and 3
    // indices start at 0 and 6. An empty subset still gets a range, so the caller's subset numbers
    // stay valid.
    range.first = static_cast<uint32_t>(indices.size());
    range.count = static_cast<uint32_t>(count);
    for (size_t i = 0; i < count; ++i) {
      if (subset[i] >= vertexCount) return nullptr;  // would read outside the vertices
      indices.push_back(subset[i]);
    }
    mesh->subsets_.push_back(range);
  }
  AllocationsSucceeded();  // errors of earlier calls are not this mesh's
  GLuint buffers[2] = {0, 0};
  glGenBuffers(2, buffers);
  mesh->vertexBuffer_ = buffers[0];
  mesh->indexBuffer_ = buffers[1];
  GLuint array = 0;
  glGenVertexArrays(1, &array);
  mesh->vertexArray_ = array;
  // The vertex array records the attribute pointers and the index buffer binding, so it must be
  // bound before either is set. The pointers refer to whichever array buffer is bound at that
  // moment.
  glBindVertexArray(array);
  glBindBuffer(GL_ARRAY_BUFFER, mesh->vertexBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(stride) * vertexCount, vertices, GL_STATIC_DRAW);
  PointAttributes(fvf, stride);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh->indexBuffer_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
               indices.data(), GL_STATIC_DRAW);
  // The device's own array goes back first, so later index buffer bindings cannot change the
  // mesh's. The array buffer binding is not part of a vertex array and is restored separately.
  glBindVertexArray(impl_->vertexArray);
  glBindBuffer(GL_ARRAY_BUFFER, impl_->vertexBuffer);
  if (!AllocationsSucceeded()) return nullptr;
  return mesh;
}

void GraphicsDevice::DrawMeshSubset(const DeviceMesh& mesh, uint32_t subset) {
  SetVertexShader(mesh.fvf_);
  const uint32_t triangles = mesh.GetTriangleCount(subset);
  const bool accepted = mesh.device_ == this && triangles != 0 && target_;
  if (recording_) {
    DrawRecord& r = Record(DrawRecord::kMeshSubset, D3DPT_TRIANGLELIST, triangles, mesh.stride_);
    r.accepted = accepted;
    r.vertexCount = mesh.vertexCount_;
    r.mesh = &mesh;
    r.subset = subset;
  }
  // The order matters: a refused subset never indexes subsets_, and a draw that is not submitted
  // is not charged to the frame. The fill charged is the whole viewport, since the pixels are
  // unknown here; at 640 x 480, 64 such draws use up the limit.
  if (!accepted || !submitting_ || !frameBound_.AdmitWhole(ViewportArea(), mesh.subsets_[subset].count)) return;
  ApplyState((mesh.fvf_ & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW);
  SetAbsentAttributes(mesh.fvf_);
  glBindVertexArray(mesh.vertexArray_);
  // With an index buffer bound, glDrawElements takes a byte offset in place of a pointer: first
  // index 6 becomes 24.
  const uintptr_t offset = uintptr_t{mesh.subsets_[subset].first} * sizeof(uint32_t);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mesh.subsets_[subset].count), GL_UNSIGNED_INT,
                 reinterpret_cast<const void*>(offset));
  glBindVertexArray(impl_->vertexArray);
}

}  // namespace platform
