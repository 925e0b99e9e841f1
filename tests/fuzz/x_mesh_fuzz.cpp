// The ".x" mesh reader on arbitrary bytes: it must refuse or read them, never crash or read outside.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/gl/x_mesh.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::XMesh mesh;
  std::string error;
  if (platform::ParseXMesh(std::string_view(reinterpret_cast<const char*>(data), size), &mesh, &error)) {
    // Every index of a read mesh names one of its vertices.
    for (const auto& subset : mesh.subsets)
      for (uint32_t i : subset)
        if (i >= mesh.vertexCount) __builtin_trap();
    if (mesh.vertices.size() != size_t{mesh.vertexCount} * mesh.stride) __builtin_trap();
  }
  return 0;
}
