#include "framework/file/pack_directory.h"

#include <algorithm>
#include <cstring>

#include "framework/file/file.h"
#include "platform/codepage.h"
#include "platform/little_endian.h"
#include "platform/path_text.h"

namespace {

constexpr char kPackMagic[10] = {'P', 'A', 'C', 'K', '_', 'F', 'I', 'L', 'E', '\0'};
constexpr uint32_t kHeaderSize = sizeof(kPackMagic) + 4;
constexpr uint32_t kMaxNameLength = 255;
constexpr uint64_t kMaxEntryBytes = 12 + kMaxNameLength;  // length, name, offset and size
constexpr uint32_t kFirstRead = 65536;                   // holds the whole directory of most archives
constexpr uint64_t kMaxHintedRead = 16u << 20;  // a damaged offset must not pull in a whole archive
constexpr uint32_t kNone = UINT32_MAX;

unsigned char FoldAscii(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; }

// Appends the folded name: two names fold alike exactly when they are equal ignoring ASCII letter
// case, a double-byte character's second byte taken as it is (ASCII bytes are never lead bytes, so
// only the others are tested for one).
void AppendFolded(std::string& out, std::string_view name) {
  for (size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (c >= 0x80 && platform::IsDBCSLeadByte(c) && i + 1 < name.size()) {
      out += name[i];
      out += name[++i];
      continue;
    }
    out += static_cast<char>(FoldAscii(c));
  }
}

}  // namespace

std::string FoldPackEntryName(std::string_view name) {
  std::string folded;
  folded.reserve(name.size());
  AppendFolded(folded, name);
  return folded;
}

std::shared_ptr<const CPackDirectory> CPackDirectory::Read(CFile& file, uint32_t entryLimit, PastLimit past) {
  auto directory = std::make_shared<CPackDirectory>();
  CPackDirectory& d = *directory;
  d.stamp_ = file.GetStamp();
  if (!file.IsOpen() || !file.Seek(0, FILE_BEGIN)) return directory;
  const uint64_t fileSize = file.GetSize();
  // No more than the longest directory of `entryLimit` entries is ever read.
  const uint64_t mostRead = std::min<uint64_t>(fileSize, kHeaderSize + uint64_t{entryLimit} * kMaxEntryBytes);
  std::vector<uint8_t>& bytes = d.bytes_;
  // Reads up to `want` bytes of the file into the directory bytes; false when none could be added.
  auto readTo = [&](uint64_t want) {
    want = std::min(want, mostRead);
    const size_t have = bytes.size();
    if (want <= have) return false;
    bytes.resize(static_cast<size_t>(want));
    const int got = file.Read(bytes.data() + have, static_cast<uint32_t>(want - have));
    bytes.resize(have + static_cast<size_t>(std::max(got, 0)));
    return bytes.size() > have;
  };
  readTo(std::max<uint64_t>(kFirstRead, kHeaderSize));
  if (bytes.size() < kHeaderSize || std::memcmp(bytes.data(), kPackMagic, sizeof(kPackMagic)) != 0) {
    bytes = {};
    return directory;
  }
  d.archive_ = true;
  d.stated_ = LoadU32(bytes.data() + sizeof(kPackMagic));
  d.passedLimit_ = d.stated_ > entryLimit;
  const uint32_t count = d.passedLimit_ && past == PastLimit::kReadNone ? 0 : std::min(d.stated_, entryLimit);
  // Archives keep their stored data behind the directory, so the first entry's data offset says
  // where the directory ends: one more read then fetches the rest of it. Anything else just takes
  // more reads, each doubling what was read.
  uint64_t hint = 0;
  size_t at = kHeaderSize;
  d.entries_.reserve(std::min<size_t>(count, bytes.size() / 12));
  // True when the n bytes at `at` have been read (reading more as needed).
  auto need = [&](size_t n) {
    while (bytes.size() - at < n) {
      const uint64_t next = std::max<uint64_t>({at + n, hint, uint64_t{bytes.size()} * 2});
      if (!readTo(next)) return false;
    }
    return true;
  };
  for (uint32_t i = 0; i < count; ++i) {
    if (bytes.size() - at < 4 && !need(4)) break;
    const uint32_t length = LoadU32(bytes.data() + at);
    // An over-long name, or an entry reaching past the end of the file, is damage from there on.
    if (length > kMaxNameLength) break;
    if (bytes.size() - at < 12 + size_t{length} && !need(12 + size_t{length})) break;
    Entry entry;
    entry.nameAt = static_cast<uint32_t>(at + 4);
    const char* name = reinterpret_cast<const char*>(bytes.data()) + entry.nameAt;
    entry.nameLength = static_cast<uint32_t>(strnlen(name, length));
    entry.offset = LoadU32(bytes.data() + at + 4 + length);
    entry.size = LoadU32(bytes.data() + at + 8 + length);
    if (i == 0) hint = std::min<uint64_t>(entry.offset, kMaxHintedRead);
    d.entries_.push_back(entry);
    at += 12 + size_t{length};
  }
  // Only what the entries need is kept.
  bytes.resize(at);
  bytes.shrink_to_fit();
  d.entries_.shrink_to_fit();
  d.BuildIndex();
  return directory;
}

void CPackDirectory::BuildIndex() {
  namedCount_ = entries_.size();
  size_t total = 0;
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].nameLength == 0 && namedCount_ == entries_.size()) namedCount_ = i;
    total += entries_[i].nameLength;
  }
  // Every name folded, one after the other: the index compares these.
  folded_.reserve(total);
  foldedAt_.resize(entries_.size());
  for (size_t i = 0; i < entries_.size(); ++i) {
    foldedAt_[i] = static_cast<uint32_t>(folded_.size());
    AppendFolded(folded_, NameOf(i));
  }
  // An open-addressed table of the first entry of each folded name, at most half full.
  size_t slots = 2;
  while (slots < 2 * entries_.size()) slots *= 2;
  slots_.assign(slots, kNone);
  nextOfFolded_.assign(entries_.size(), kNone);
  // Per first entry of a folded name, the latest entry of that name so far: the entries of one name
  // chain in directory order.
  std::vector<uint32_t> lastOfFirst(entries_.size(), kNone);
  for (size_t i = 0; i < entries_.size(); ++i) {
    const auto index = static_cast<uint32_t>(i);
    uint32_t& slot = slots_[SlotOf(FoldedNameOf(i))];
    if (slot == kNone) {
      slot = index;
      lastOfFirst[i] = index;
    } else {
      nextOfFolded_[lastOfFirst[slot]] = index;
      lastOfFirst[slot] = index;
    }
  }
}

size_t CPackDirectory::SlotOf(std::string_view folded) const {
  const size_t mask = slots_.size() - 1;
  for (size_t at = std::hash<std::string_view>{}(folded) & mask;; at = (at + 1) & mask) {
    if (slots_[at] == kNone || FoldedNameOf(slots_[at]) == folded) return at;
  }
}

std::string_view CPackDirectory::NameOf(size_t i) const {
  const Entry& e = entries_[i];
  return std::string_view(reinterpret_cast<const char*>(bytes_.data()) + e.nameAt, e.nameLength);
}

int CPackDirectory::FirstOfFolded(std::string_view folded) const {
  if (slots_.empty()) return -1;
  const uint32_t first = slots_[SlotOf(folded)];
  return first == kNone ? -1 : static_cast<int>(first);
}

int CPackDirectory::Find(std::string_view path) const {
  return FirstOfFolded(FoldPackEntryName(path.substr(platform::FileNameOffset(path))));
}

std::string_view CPackDirectory::FoldedNameOf(size_t i) const {
  // Folding never changes a name's length.
  return std::string_view(folded_.data() + foldedAt_[i], entries_[i].nameLength);
}

bool CPackDirectory::HoldsName(std::string_view name) const { return HoldsName(name, FoldPackEntryName(name)); }

bool CPackDirectory::HoldsName(std::string_view name, std::string_view folded) const {
  for (int i = FirstOfFolded(folded); i >= 0 && static_cast<size_t>(i) < namedCount_;) {
    if (NameOf(static_cast<size_t>(i)) == name) return true;
    const uint32_t next = nextOfFolded_[static_cast<size_t>(i)];
    i = next == kNone ? -1 : static_cast<int>(next);
  }
  return false;
}

size_t CPackDirectory::GetHeldBytes() const {
  return sizeof(*this) + bytes_.capacity() + entries_.capacity() * sizeof(Entry) + folded_.capacity() +
         (foldedAt_.capacity() + slots_.capacity() + nextOfFolded_.capacity()) * sizeof(uint32_t);
}
