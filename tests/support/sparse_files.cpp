#include "tests/support/sparse_files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "framework/file/pack_writer.h"

namespace testsupport {

namespace {

void WriteBytes(const std::filesystem::path& path, const void* data, size_t size) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!out) ADD_FAILURE() << path << " cannot be written";
}

}  // namespace

void WriteSparseFile(const std::filesystem::path& path, const std::string& head, uint64_t size) {
  WriteBytes(path, head.data(), head.size());
  std::filesystem::resize_file(path, size);
}

void WriteSparsePack(const std::filesystem::path& path, const std::string& name, const std::string& head,
                     uint32_t size) {
  std::vector<uint8_t> image;
  std::string error;
  if (!BuildPackArchive({{name, std::vector<uint8_t>(head.begin(), head.end()), false}}, &image, &error)) {
    ADD_FAILURE() << error;
    return;
  }
  // The one directory entry ends with the entry's stored size, just before the entry's bytes.
  const size_t dataStart = image.size() - head.size();
  for (int i = 0; i < 4; ++i) image[dataStart - 4 + i] = static_cast<uint8_t>(size >> (8 * i));
  WriteBytes(path, image.data(), image.size());
  std::filesystem::resize_file(path, dataStart + uint64_t{size});
}

}  // namespace testsupport
