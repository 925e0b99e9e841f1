/*
 * Converts the script cache between bytes and entries, and carries entries from the last scan's
 * list to the new one. Load fills the old list; during the scan Find copies the entries that still
 * match and Add takes the freshly read ones; Save then writes the new list. Both vectors belong to
 * the caller and are held by reference, so they must outlive the object.
 */
#include "front/catalogue/script_index.h"

#include <algorithm>
#include <memory>

#include "framework/file/file.h"
#include "platform/little_endian.h"
#include "platform/safe_write.h"

namespace {

// Ends a chain in nextOfPath_; no position in the old index can have this value.
constexpr size_t kNone = static_cast<size_t>(-1);
// An entry's five numbers and eight string lengths.
constexpr size_t kScriptIndexEntryMinimumBytes = 5 * 4 + 8 * 4;

// Reads forward through the bytes. at_ must never pass the end, since the checks subtract it from
// the size and would wrap round. The reads keep to this themselves; Skip does not check, so its
// caller must know that the bytes are there.
class IndexReader {
 public:
  explicit IndexReader(std::string_view bytes) : bytes_(bytes) {}
  bool U32(uint32_t& out) {
    if (bytes_.size() - at_ < 4) return false;
    out = LoadU32(reinterpret_cast<const uint8_t*>(bytes_.data() + at_));
    at_ += 4;
    return true;
  }
  bool I32(int32_t& out) {
    uint32_t u = 0;
    if (!U32(u)) return false;
    out = static_cast<int32_t>(u);
    return true;
  }
  bool String(std::string& out) {
    uint32_t length = 0;
    // The length is compared with what is left, not added to at_, so a huge length cannot overflow
    // the check.
    if (!U32(length) || length > kScriptIndexStringBytes || length > bytes_.size() - at_) return false;
    out.assign(bytes_.data() + at_, length);
    at_ += length;
    return true;
  }
  void Skip(size_t n) { at_ += n; }

 private:
  std::string_view bytes_;
  size_t at_ = 0;
};

void PutString(std::vector<uint8_t>& out, const std::string& s) {
  PutU32(&out, static_cast<uint32_t>(s.size()));
  out.insert(out.end(), s.begin(), s.end());
}

}  // namespace

std::optional<std::vector<ScriptIndexEntry>> ParseScriptIndex(std::string_view bytes) {
  if (bytes.substr(0, kScriptIndexMagic.size()) != kScriptIndexMagic) return std::nullopt;
  IndexReader in(bytes);
  in.Skip(kScriptIndexMagic.size());
  uint32_t count = 0;
  if (!in.U32(count)) return std::nullopt;
  // Each entry takes at least 52 bytes, so a file of 541 bytes reserves room for no more than 10
  // entries, whatever its count says.
  std::vector<ScriptIndexEntry> entries;
  // Room for what the bytes can hold at most, so a damaged count cannot size the vector.
  entries.reserve(std::min<size_t>(count, bytes.size() / kScriptIndexEntryMinimumBytes));
  for (uint32_t i = 0; i < count; ++i) {
    ScriptIndexEntry e;
    if (!in.U32(e.fileTimeLow) || !in.U32(e.fileTimeHigh) || !in.I32(e.type) || !in.I32(e.scriptVersion) ||
        !in.I32(e.inPack)) {
      return std::nullopt;
    }
    if (e.type < 0 || e.type > 2 || (e.inPack != 0 && e.inPack != 1)) return std::nullopt;
    // The order of the strings is part of the file format and must match the list in
    // SerializeScriptIndex.
    for (std::string* s : {&e.path, &e.packEntry, &e.title, &e.text, &e.image, &e.bgm, &e.playLevel, &e.player}) {
      if (!in.String(*s)) return std::nullopt;
    }
    entries.push_back(std::move(e));
  }
  return entries;
}

std::string SerializeScriptIndex(const std::vector<ScriptIndexEntry>& entries) {
  std::vector<uint8_t> out(kScriptIndexMagic.begin(), kScriptIndexMagic.end());
  PutU32(&out, static_cast<uint32_t>(entries.size()));
  for (const ScriptIndexEntry& e : entries) {
    PutU32(&out, e.fileTimeLow);
    PutU32(&out, e.fileTimeHigh);
    PutU32(&out, static_cast<uint32_t>(e.type));
    PutU32(&out, static_cast<uint32_t>(e.scriptVersion));
    PutU32(&out, static_cast<uint32_t>(e.inPack));
    for (const std::string* s : {&e.path, &e.packEntry, &e.title, &e.text, &e.image, &e.bgm, &e.playLevel, &e.player}) {
      PutString(out, *s);
    }
  }
  return std::string(out.begin(), out.end());
}

int32_t ScriptIndexLists::Load() {
  oldIndex.clear();
  newIndex.clear();
  // The path map holds views of the strings just cleared, so it must be built anew before the next
  // lookup.
  indexed_ = false;
  loaded_ = false;
  CFile file;
  if (!file.Open(std::string(kScriptIndexFile), 1)) return 0;
  std::unique_ptr<uint8_t[]> data;
  uint32_t size = 0;
  if (!file.ReadWhole(&data, &size)) return 0;
  std::optional<std::vector<ScriptIndexEntry>> entries =
      ParseScriptIndex(std::string_view(reinterpret_cast<const char*>(data.get()), size));
  if (!entries) return 0;
  oldIndex = std::move(*entries);
  // A scan finds about as many scripts as the last one did.
  newIndex.reserve(oldIndex.size());
  loaded_ = true;
  return 1;
}

void ScriptIndexLists::IndexByPath() {
  firstOfPath_.clear();
  firstOfPath_.reserve(oldIndex.size());
  // Each path's entries form a chain. For the paths a, b, a the map ends with a at 0 and b at 1,
  // nextOfPath_[0] is 2, and the other two hold kNone.
  nextOfPath_.assign(oldIndex.size(), kNone);
  // From the end, so each path's first entry is the one the map keeps last.
  for (size_t i = oldIndex.size(); i-- > 0;) {
    auto [at, added] = firstOfPath_.try_emplace(oldIndex[i].path, i);
    if (!added) {
      nextOfPath_[i] = at->second;
      at->second = i;
    }
  }
  indexed_ = true;
}

size_t ScriptIndexLists::Find(const std::string& path, uint32_t timeLow, uint32_t timeHigh) {
  if (!indexed_) IndexByPath();
  const auto first = firstOfPath_.find(path);
  if (first == firstOfPath_.end()) return 0;
  for (size_t i = first->second; i != kNone; i = nextOfPath_[i]) {
    const ScriptIndexEntry& e = oldIndex[i];
    // A changed file matches no entry of its path, so Find gives 0 and the scan opens the file.
    if (e.fileTimeLow != timeLow || e.fileTimeHigh != timeHigh) continue;
    const bool archive = e.inPack == 1;
    size_t j = i;
    // A plain file takes just the one entry. An archive takes the whole run with its path: for
    // entries 4 to 6 this appends three and returns 3. Only the first one's time is compared. The
    // caller finds the copies at the end of newIndex by this number.
    for (; j < oldIndex.size() && oldIndex[j].path == path && (j == i || archive); ++j) newIndex.push_back(oldIndex[j]);
    return j - i;
  }
  return 0;
}

int32_t ScriptIndexLists::Save() {
  // An unchanged catalogue (the usual case) costs no write and no flush to the disk.
  if (loaded_ && newIndex == oldIndex) return 1;
  const std::string bytes = SerializeScriptIndex(newIndex);
  platform::WriteFileAtomically(kScriptIndexFile, bytes.data(), bytes.size());
  return 1;
}
