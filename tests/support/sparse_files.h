#pragma once
// Files as large as a test needs that take no room and no time to write: the given first bytes, then a
// hole of zeros up to the stated size. Read back, the hole reads as zero bytes.
#include <cstdint>
#include <filesystem>
#include <string>

namespace testsupport {

void WriteSparseFile(const std::filesystem::path& path, const std::string& head, uint64_t size);

// A pack archive made by the project's writer, holding one raw entry `name` of `size` bytes that begin
// with `head`: written with the head alone, then its stated size raised and the archive grown by a
// hole to hold it.
void WriteSparsePack(const std::filesystem::path& path, const std::string& name, const std::string& head,
                     uint32_t size);

}  // namespace testsupport
