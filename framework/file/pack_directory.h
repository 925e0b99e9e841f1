#pragma once
// The directory of a pack archive as read once from its file: each entry's name and the offset and
// size of its stored data, in directory order, with an index by name that ignores letter case, so
// finding an entry compares one name whatever the archive's size. An archive's registration keeps
// the directory it read, so later lookups and clash checks read nothing of it again.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/native_file.h"

class CFile;

// The most entries one archive may register. Real archives hold a few thousand files at most (the
// built-in one a few hundred); four times that keeps a directory of a few MB at the very most (names
// are at most 255 bytes), and an archive that states more is refused from its header alone.
inline constexpr uint32_t kMaxPackEntries = 16384;

class CPackDirectory {
 public:
  struct Entry {
    uint32_t nameAt = 0;  // where the name lies in the directory bytes
    uint32_t nameLength = 0;
    uint32_t offset = 0;
    uint32_t size = 0;
  };

  // What to do with an archive that states more entries than the limit: parse its first ones, or
  // none (reading no more than its header's first block).
  enum class PastLimit { kKeepFirst, kReadNone };

  // Reads the directory of the open file from its start with as few reads as its layout allows,
  // parsing no more than `entryLimit` entries and none at or after a damaged one (an over-long
  // name, or one reaching past the end of the file). A file that is no archive gives an empty
  // directory. The file's position is left anywhere.
  static std::shared_ptr<const CPackDirectory> Read(CFile& file, uint32_t entryLimit = UINT32_MAX,
                                                    PastLimit past = PastLimit::kKeepFirst);

  bool IsArchive() const { return archive_; }
  // The entry count the archive's header states, and whether that is more than the read's limit.
  uint32_t GetStatedCount() const { return stated_; }
  bool PassedLimit() const { return passedLimit_; }

  // The entries read, in directory order.
  size_t Size() const { return entries_.size(); }
  const Entry& At(size_t i) const { return entries_[i]; }
  std::string_view NameOf(size_t i) const;
  // The entries before the first one with an empty name: the names an archive registers.
  size_t GetNamedCount() const { return namedCount_; }

  // The first entry whose name equals the file name and extension of the path, ignoring ASCII letter
  // case (a double-byte character's second byte compares as it is); -1 when there is none.
  int Find(std::string_view path) const;
  // Whether one of the registered names (before the first empty one) equals the name byte for byte.
  bool HoldsName(std::string_view name) const;
  // The same for a name given with its folding (FoldPackEntryName, or FoldedNameOf of another
  // directory), which is then not made again.
  bool HoldsName(std::string_view name, std::string_view folded) const;
  // Entry i's name as the index folds it.
  std::string_view FoldedNameOf(size_t i) const;

  // The bytes this object holds: the directory's bytes, its entries and its index.
  size_t GetHeldBytes() const;
  // The file as it was when the directory was read: a lookup compares it with the file it opens.
  const platform::FileStamp& GetStamp() const { return stamp_; }

 private:
  void BuildIndex();
  // The first entry of a name folded for the index, or -1.
  int FirstOfFolded(std::string_view folded) const;
  // The index slot that holds the folded name, or the empty slot where it would go.
  size_t SlotOf(std::string_view folded) const;

  bool archive_ = false;
  bool passedLimit_ = false;
  uint32_t stated_ = 0;
  size_t namedCount_ = 0;
  std::vector<uint8_t> bytes_;  // the file's first bytes, through the last entry read
  std::vector<Entry> entries_;
  std::string folded_;                                 // every name folded, one after the other
  std::vector<uint32_t> foldedAt_;                     // where each entry's folded name starts
  std::vector<uint32_t> slots_;                        // the first entry of each folded name, by hash
  std::vector<uint32_t> nextOfFolded_;                 // the next entry of the same folded name
  platform::FileStamp stamp_;
};

// A name as the index folds it: ASCII capitals made small, a double-byte character kept whole.
std::string FoldPackEntryName(std::string_view name);
