#pragma once
// The catalogue cache script_index.dat: the headers of the scripts found by the last scan, so that a
// scan opens only new or changed files. "SCRIPT_INDEX_v005", u32 n, then n entries of u32 file time
// low and high, i32 type, version and in-pack flag, and eight strings (u32 length, bytes): path,
// pack entry, title, text, image, BGM, play level, player. Little-endian, no terminators.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "front/script_index_entry.h"

constexpr std::string_view kScriptIndexFile = "script_index.dat";
constexpr std::string_view kScriptIndexMagic = "SCRIPT_INDEX_v005";
// The longest string an entry may store (the longest a header value can be).
constexpr uint32_t kScriptIndexStringBytes = 65535;

// The entries of a cache file's bytes; nothing for another magic or any inconsistency (an entry cut
// short, a length past the end or above the bound, a type outside 0-2, an in-pack flag outside 0/1).
// Bytes after the last entry are ignored.
std::optional<std::vector<ScriptIndexEntry>> ParseScriptIndex(std::string_view bytes);
// The file's bytes for the entries.
std::string SerializeScriptIndex(const std::vector<ScriptIndexEntry>& entries);

// The old index (read from the file) and the new one (built by a scan, written back). A scan looks
// each file up by its path, so the old index stays as Load left it while the scan runs.
class ScriptIndexLists {
 public:
  ScriptIndexLists(std::vector<ScriptIndexEntry>& oldEntries, std::vector<ScriptIndexEntry>& newEntries)
      : oldIndex(oldEntries), newIndex(newEntries) {}

  // Empties both, then reads the file into the old index: 1 when it was read, 0 when it is missing
  // or unusable (the old index then stays empty).
  int32_t Load();
  // The first old entry of the path whose time matches in both halves, and for an archive the entries
  // that follow it with the same path: appended to the new index. The number appended (0: none).
  size_t Find(const std::string& path, uint32_t timeLow, uint32_t timeHigh);
  void Add(const ScriptIndexEntry& entry) { newIndex.push_back(entry); }
  // Writes the new index (through a temporary file, so a failure leaves the old file). A file that
  // Load read and that already holds the new index is left as it is. Always 1.
  int32_t Save();

  std::vector<ScriptIndexEntry>& oldIndex;
  std::vector<ScriptIndexEntry>& newIndex;

 private:
  // The old entries of each path in file order: the first, and from each the next of its path.
  void IndexByPath();

  // Keyed by views of the old entries' paths, which stay put until the next Load.
  std::unordered_map<std::string_view, size_t> firstOfPath_;
  std::vector<size_t> nextOfPath_;
  bool indexed_ = false;
  bool loaded_ = false;
};
