#pragma once
// Common data: script values under text keys, in named areas the scripts of one game share. An area
// keeps its entries in insertion order (the order it is saved in) with an index beside them for
// lookups; a deleted entry leaves an empty place, and the places close up once they are half the list,
// so that every call costs the same however many entries a script made. It also keeps a replay copy:
// the area's bytes as a script last asked to keep them for the replay.
//
// In a play an area counts what it holds in the play's memory ledger (framework/app/memory_ledger.h):
// itself and its name, each entry with its key (twice: in its place and in the index), and the replay
// copy; the values are counted by their registry. What a script adds past the ledger's line is not
// added (the refusal ends the script running).
//
// The COMMON_DATA block (little-endian) is both a save file's whole content and a replay copy:
// "COMMON_DATA" and one NUL, the u32 entry count, then each entry as the u32 key length, the key's
// bytes and one value. A value is a u32 tag and its payload: 0 an f64 real, 1 a u16 char, 2 one byte
// boolean, 3 a u32 element count and that many values (strings are arrays of chars), 4 the empty
// value without payload. Any other tag reads as the empty value without payload.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "framework/app/memory_ledger.h"
#include "script/script_value.h"

// A key as stored: the bytes up to the first NUL, at most 255 of them, a double-byte character that
// would cross byte 255 dropped whole.
std::string NormalizeCommonDataKey(std::string_view key);

struct CCommonDataEntry {
  std::string key;  // normalised, system code page
  script::script_value value;
};

class CCommonDataArea {
 public:
  // Arrays nest at most this deep in a block, read or written.
  static constexpr int kMaxArrayDepth = 256;
  static constexpr size_t kMagicSize = 12;

  explicit CCommonDataArea(std::string name) : name_(std::move(name)) {}
  ~CCommonDataArea();
  CCommonDataArea(const CCommonDataArea&) = delete;
  CCommonDataArea& operator=(const CCommonDataArea&) = delete;

  // What an entry of the key is counted as; what the area itself is.
  static uint64_t EntryBytes(size_t keyBytes) {
    return sizeof(CCommonDataEntry) + sizeof(std::pair<const std::string, size_t>) + 2 * uint64_t{keyBytes};
  }
  uint64_t AreaBytes() const { return sizeof(CCommonDataArea) + name_.size(); }
  // Counts the area and what it holds in `ledger` from now on (its list's, which outlives it); false,
  // and nothing counted, when the ledger refuses the area.
  bool CountIn(MemoryLedger* ledger);
  // What it is counted as now.
  uint64_t Held() const { return entryBytes_ + copyBytes_ + (ledger_ != nullptr ? AreaBytes() : 0); }

  const std::string& GetName() const { return name_; }
  // Replaces the value of the entry with the key, in its place, or appends a new entry (not past the
  // play's memory line).
  void Set(std::string_view key, const script::script_value& value);
  // The stored value, or null when the key is missing (a stored empty value is found).
  const script::script_value* Find(std::string_view key) const;
  void Delete(std::string_view key);
  // Every entry; the replay copy stays.
  void Clear();
  // Every entry and the replay copy.
  void Empty();
  // Every entry in insertion order (the empty places closed up first).
  const std::vector<CCommonDataEntry>& GetEntries() const;

  // Why a block could not be made.
  enum class WriteFailure { None, TooDeep, TooManyValues, BudgetSpent };
  // The walk that writes one block. Every value written, and every entry, is one visit, and past
  // script::kMaxWalkElements visits the block is refused: values that share their arrays can hold
  // far more leaves than memory. Each visit is charged to the script's run budget with the bytes it
  // adds, which are what a save writes, so the budget stops a block before it is written.
  struct WriteWalk {
    uint64_t visits = 0;
    WriteFailure failure = WriteFailure::None;
    // Counts one visit that added `bytes`; false (and the failure) when the walk must stop.
    bool Visit(size_t bytes);
  };

  // The area as a block; nothing, with the reason in *failure when given, when a value nests deeper
  // than kMaxArrayDepth, the walk passes its limit or the script's budget is spent.
  std::optional<std::vector<uint8_t>> Serialize(WriteFailure* failure = nullptr) const;
  // Empties the area, then reads the block: true when the magic matched and every stated entry was
  // read whole (bytes after them are ignored); otherwise false and the area stays empty. A later
  // duplicate key replaces the earlier value in the earlier place. Values take the registry's types.
  bool LoadFromBytes(const uint8_t* data, size_t size, script::type_registry& registry);
  // The replay copy becomes the current block; false (the copy unchanged) when it cannot be made.
  bool StoreReplayCopy(WriteFailure* failure = nullptr);
  const std::vector<uint8_t>& GetReplayCopy() const { return replayCopy_; }

  // One value to the end of a block; false (the block then partly written, the reason in the walk)
  // when arrays nest deeper than allowed or the walk must stop. `depth` is the number of arrays
  // around the value.
  static bool WriteValue(std::vector<uint8_t>* out, const script::script_value& value, WriteWalk* walk,
                         int depth = 0);
  // One value from data[*at, size); false when the data ends inside it or nests too deep.
  static bool ReadValue(const uint8_t* data, size_t size, size_t* at, script::type_registry& registry,
                        script::script_value* value, int depth = 0);

 private:
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
  };
  using Index = std::unordered_map<std::string, size_t, KeyHash, std::equal_to<>>;
  // False, and nothing set, when a new entry is refused by the ledger.
  bool SetIn(std::vector<CCommonDataEntry>* entries, Index* index, std::string key, const script::script_value& value,
             uint64_t* counted);
  // Counts `bytes` more (true without a ledger); false, nothing counted, when refused.
  bool Hold(uint64_t bytes) { return ledger_ == nullptr || ledger_->Take(bytes); }
  void Release(uint64_t bytes) noexcept {
    if (ledger_ != nullptr) ledger_->GiveBack(bytes);
  }

  // Closes up the places of deleted entries.
  void CloseUp() const;

  std::string name_;
  // Mutable: closing up the places changes no entry and no order.
  mutable std::vector<CCommonDataEntry> entries_;
  mutable std::vector<bool> deleted_;  // beside entries_: the place is empty
  mutable size_t deletedCount_ = 0;
  mutable Index index_;  // key to its place in entries_
  std::vector<uint8_t> replayCopy_;
  MemoryLedger* ledger_ = nullptr;
  uint64_t entryBytes_ = 0;  // counted for the entries
  uint64_t copyBytes_ = 0;   // counted for the replay copy
};
