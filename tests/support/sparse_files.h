#pragma once
// Files as large as a test needs that take no room and no time to write: the given first bytes, then a
// hole of zeros up to the stated size. Read back, the hole reads as zero bytes.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace testsupport {

void WriteSparseFile(const std::filesystem::path& path, const std::string& head, uint64_t size);

// A pack archive made by the project's writer, holding one raw entry `name` of `size` bytes that begin
// with `head`: written with the head alone, then its stated size raised and the archive grown by a
// hole to hold it.
void WriteSparsePack(const std::filesystem::path& path, const std::string& name, const std::string& head,
                     uint32_t size);

// A pack archive of `count` raw entries named by `name` (from entry 0) that all hold one stored copy of
// `data`: an archive of a million entries takes the room of its directory only.
void WriteSharedDataPack(const std::filesystem::path& path, size_t count,
                         const std::function<std::string(size_t)>& name, const std::string& data);

}  // namespace testsupport
