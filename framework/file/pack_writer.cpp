/*
 * Turns named byte blobs into one archive image in memory. A first pass checks each name, prepares
 * the bytes to store and adds up the directory size, because no data offset is known until the
 * whole directory's length is. The second pass writes the marker, the count, the directory and
 * then the stored bytes in the same entry order. All checks come before the image is touched, so a
 * failed build leaves the caller's image as it was.
 */
#include "framework/file/pack_writer.h"

#include <zlib.h>

#include <cstring>

#include "platform/little_endian.h"
#include "framework/file/string_util.h"

namespace {

constexpr char kPackMagic[10] = {'P', 'A', 'C', 'K', '_', 'F', 'I', 'L', 'E', '\0'};
constexpr char kZipMagic[13] = {'C', 'O', 'M', 'P', 'R', 'E', 'S', 'S', '_', 'Z', 'I', 'P', '\0'};

std::string Folded(const std::string& s) {
  std::string f = s;
  for (char& c : f)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return f;
}

}  // namespace

std::vector<uint8_t> CompressPackEntry(const std::vector<uint8_t>& data) {
  uLongf bound = compressBound(static_cast<uLong>(data.size()));
  std::vector<uint8_t> out(sizeof(kZipMagic) + 4 + bound);
  std::memcpy(out.data(), kZipMagic, sizeof(kZipMagic));
  uint32_t size = static_cast<uint32_t>(data.size());
  // Low byte first: a size of 300 (0x12C) is written as 2C 01 00 00.
  for (int i = 0; i < 4; ++i) out[sizeof(kZipMagic) + i] = static_cast<uint8_t>(size >> (8 * i));
  // Goes in as the room available and comes back as the length of the zlib stream, which the final
  // resize trims to.
  uLongf written = bound;
  // 17 is the 13-byte marker, its NUL included, plus the 4-byte size.
  if (compress2(out.data() + 17, &written, data.data(), static_cast<uLong>(data.size()),
                Z_BEST_COMPRESSION) != Z_OK)
    return {};
  out.resize(17 + written);
  return out;
}

bool BuildPackArchive(const std::vector<PackWriterEntry>& entries, std::vector<uint8_t>* image,
                      std::string* error) {
  std::vector<std::vector<uint8_t>> stored;
  std::vector<std::string> folded;
  uint64_t directory = sizeof(kPackMagic) + 4;
  for (const PackWriterEntry& e : entries) {
    // A name that equals its own file name part has no directory in front of it.
    if (e.name.empty() || e.name.size() > 255 || GetFileNameWithExt(e.name) != e.name) {
      *error = "bad entry name \"" + e.name + "\" (a bare file name of 1 to 255 bytes is needed)";
      return false;
    }
    std::string f = Folded(e.name);
    for (const std::string& other : folded) {
      if (other == f) {
        *error = "entry name \"" + e.name + "\" appears twice (letter case is ignored)";
        return false;
      }
    }
    folded.push_back(f);
    if (e.data.size() > UINT32_MAX) {
      *error = "entry \"" + e.name + "\" is too large";
      return false;
    }
    // Raw bytes that begin with the marker would be read back as a compressed entry: compress them.
    bool compress = e.compress || (e.data.size() >= sizeof(kZipMagic) &&
                                   std::memcmp(e.data.data(), kZipMagic, sizeof(kZipMagic)) == 0);
    stored.push_back(compress ? CompressPackEntry(e.data) : e.data);
    // A compressed entry holds at least its 17 header bytes, so an empty result can only mean
    // failure. An empty raw entry is valid and passes.
    if (compress && stored.back().empty()) {
      *error = "entry \"" + e.name + "\" could not be compressed";
      return false;
    }
    // Three 32-bit fields (name length, offset, stored size) plus the name. A single entry "a.txt"
    // makes the directory 10 + 4 + 12 + 5 = 31 bytes, so its data starts at offset 31.
    directory += 12 + e.name.size();
  }
  uint64_t total = directory;
  for (const auto& s : stored) total += s.size();
  // Checked in 64 bits before the narrowing casts below, so neither the offsets nor their running
  // sum can wrap.
  if (total > UINT32_MAX) {
    *error = "the archive would exceed 4 GiB";
    return false;
  }

  image->clear();
  image->reserve(static_cast<size_t>(total));
  image->insert(image->end(), kPackMagic, kPackMagic + sizeof(kPackMagic));
  PutU32(image, static_cast<uint32_t>(entries.size()));
  uint32_t offset = static_cast<uint32_t>(directory);
  for (size_t i = 0; i < entries.size(); ++i) {
    PutU32(image, static_cast<uint32_t>(entries[i].name.size()));
    image->insert(image->end(), entries[i].name.begin(), entries[i].name.end());
    PutU32(image, offset);
    PutU32(image, static_cast<uint32_t>(stored[i].size()));
    offset += static_cast<uint32_t>(stored[i].size());
  }
  for (const auto& s : stored) image->insert(image->end(), s.begin(), s.end());
  return true;
}
