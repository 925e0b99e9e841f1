/*
 * Writes test files whose stated size is far larger than the bytes put on disk. The two sparse
 * writers write the real first bytes and then let resize_file extend the file. The shared-data
 * writer lays out a pack archive by hand instead, with all its directory entries pointing at one
 * copy of the data.
 */
#include "tests/support/sparse_files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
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
  // A size below that of the head would cut the head short.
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
  // Overwrites the stored size, low byte first; it must match the length the file is grown to
  // below.
  for (int i = 0; i < 4; ++i) image[dataStart - 4 + i] = static_cast<uint8_t>(size >> (8 * i));
  WriteBytes(path, image.data(), image.size());
  std::filesystem::resize_file(path, dataStart + uint64_t{size});
}

void WriteSharedDataPack(const std::filesystem::path& path, size_t count,
                         const std::function<std::string(size_t)>& name, const std::string& data) {
  std::vector<std::string> names(count);
  // The header takes 14 bytes (10 of signature, 4 of count) and each entry 12 besides its name. A
  // single entry named "a.txt" therefore puts the data at 14 + 17 = 31.
  size_t directory = 14;
  for (size_t i = 0; i < count; ++i) {
    names[i] = name(i);
    directory += 12 + names[i].size();
  }
  // The length of 10 takes in the literal's terminating zero.
  std::string image = std::string("PACK_FILE", 10);
  image.reserve(directory + data.size());
  auto u32 = [&image](uint64_t v) {
    for (int i = 0; i < 4; ++i) image += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  u32(count);
  for (const std::string& n : names) {
    u32(n.size());
    image += n;
    // The same offset for each entry: the end of the directory, where the one copy of the data
    // starts.
    u32(directory);
    u32(data.size());
  }
  image += data;
  WriteBytes(path, image.data(), image.size());
}

}  // namespace testsupport
