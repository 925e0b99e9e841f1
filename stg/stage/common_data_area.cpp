/*
 * Keeps script values under normalised keys and turns them into a byte block and back. Set and
 * LoadFromBytes both add entries through SetIn; Serialize walks the entries through WriteValue,
 * and StoreReplayCopy keeps its result. The entry list, the deleted marks and the index describe
 * the same places and must change together. The two byte counters must match what the ledger was
 * charged, because Held gives back exactly their sum and the area's own size.
 */
#include "stg/stage/common_data_area.h"

#include <cstring>
#include <utility>

#include "platform/codepage.h"
#include "script/run_budget.h"
#include "stg/stage/common_data_magic.h"

namespace {

using script::script_value;
using script::type_registry;

// LoadFromBytes compares and skips kMagicSize bytes, so a magic of another length would shift
// everything read after it.
static_assert(kCommonDataMagic.size() == CCommonDataArea::kMagicSize);
constexpr size_t kMaxKeyBytes = 255;
// These numbers are stored in saved blocks; renumbering them would make existing blocks read as
// other kinds of value.
enum Tag : uint32_t { kTagReal = 0, kTagChar = 1, kTagBoolean = 2, kTagArray = 3, kTagEmpty = 4 };

void PutU32(std::vector<uint8_t>* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Starts at the highest byte so that each shift makes room for the next lower one: the bytes 34 12
// (hex) give 0x1234.
uint64_t GetLittleEndian(const uint8_t* p, int bytes) {
  uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

// Takes `bytes` bytes at *at when that many remain.
bool Take(size_t size, size_t* at, size_t bytes, const uint8_t* data, uint64_t* value) {
  // Subtracting cannot wrap while *at <= size, which each successful call preserves, whereas
  // adding to *at could overflow. On failure *at stays where it was.
  if (size - *at < bytes) return false;
  *value = GetLittleEndian(data + *at, static_cast<int>(bytes));
  *at += bytes;
  return true;
}

}  // namespace

std::string NormalizeCommonDataKey(std::string_view key) {
  const size_t nul = key.find('\0');
  if (nul != std::string_view::npos) key = key.substr(0, nul);
  if (key.size() <= kMaxKeyBytes) return std::string(key);
  size_t end = 0;
  while (end < key.size()) {
    // A lead byte takes its trail byte along, unless it is the key's last byte. After 254 single
    // bytes a double-byte character would end at 256, so the key is cut at 254.
    const size_t step = platform::IsDBCSLeadByte(static_cast<unsigned char>(key[end])) && end + 1 < key.size() ? 2 : 1;
    if (end + step > kMaxKeyBytes) break;
    end += step;
  }
  return std::string(key.substr(0, end));
}

CCommonDataArea::~CCommonDataArea() {
  if (ledger_ != nullptr) ledger_->GiveBack(Held());
}

bool CCommonDataArea::CountIn(MemoryLedger* ledger) {
  if (ledger == nullptr || ledger_ != nullptr) return true;
  // Entries and a copy made before there was a ledger were not charged by Hold, so they are
  // charged here in one sum with the area.
  if (!ledger->Take(AreaBytes() + entryBytes_ + copyBytes_)) return false;
  ledger_ = ledger;
  return true;
}

// Works on the containers it is given, so that LoadFromBytes can fill a separate set and drop it
// on failure. Replacing a value charges nothing, since the key is already counted.
bool CCommonDataArea::SetIn(std::vector<CCommonDataEntry>* entries, Index* index, std::string key,
                            const script_value& value, uint64_t* counted) {
  auto found = index->find(key);
  if (found != index->end()) {
    (*entries)[found->second].value = value;
    return true;
  }
  const uint64_t bytes = EntryBytes(key.size());
  if (!Hold(bytes)) return false;
  *counted += bytes;
  // The index copies the key before the next line moves it away, and the size before the append is
  // the new entry's place.
  index->emplace(key, entries->size());
  entries->push_back({std::move(key), value});
  return true;
}

void CCommonDataArea::Set(std::string_view key, const script_value& value) {
  SetIn(&entries_, &index_, NormalizeCommonDataKey(key), value, &entryBytes_);
  // Adds one false mark after an append and changes nothing after a replacement or a refusal.
  deleted_.resize(entries_.size(), false);
}

// The pointer leads into the entry list, so a later Set, Delete or closing up of places can make
// it invalid.
const script_value* CCommonDataArea::Find(std::string_view key) const {
  const std::string normal = NormalizeCommonDataKey(key);
  auto found = index_.find(normal);
  return found != index_.end() ? &entries_[found->second].value : nullptr;
}

void CCommonDataArea::Delete(std::string_view key) {
  auto found = index_.find(NormalizeCommonDataKey(key));
  if (found == index_.end()) return;
  // Place and key size are taken out first because erasing the index entry ends the life of what
  // `found` refers to.
  const size_t place = found->second;
  const uint64_t bytes = EntryBytes(found->first.size());
  index_.erase(found);
  Release(bytes);
  entryBytes_ -= bytes;
  // The value goes now; the place waits until half the list is empty places.
  entries_[place] = CCommonDataEntry{};
  deleted_[place] = true;
  // With 4 places the second deletion gives 4 > 4 and waits; the third gives 6 > 4 and closes up.
  // The cost of a pass is thus spread over many deletions.
  if (++deletedCount_ * 2 > entries_.size()) CloseUp();
}

void CCommonDataArea::CloseUp() const {
  if (deletedCount_ == 0) return;
  size_t to = 0;
  for (size_t from = 0; from < entries_.size(); ++from) {
    if (deleted_[from]) continue;
    // Skips moving an entry onto itself, which could lose its key. With places A, empty, C, the
    // entry C moves from 2 to 1 and its index follows.
    if (to != from) {
      entries_[to] = std::move(entries_[from]);
      index_.find(entries_[to].key)->second = to;
    }
    ++to;
  }
  entries_.resize(to);
  deleted_.assign(to, false);
  deletedCount_ = 0;
}

const std::vector<CCommonDataEntry>& CCommonDataArea::GetEntries() const {
  CloseUp();
  return entries_;
}

void CCommonDataArea::Clear() {
  Release(entryBytes_);
  entryBytes_ = 0;
  entries_.clear();
  deleted_.clear();
  deletedCount_ = 0;
  index_.clear();
}

void CCommonDataArea::Empty() {
  Clear();
  Release(copyBytes_);
  copyBytes_ = 0;
  replayCopy_.clear();
}

bool CCommonDataArea::WriteWalk::Visit(size_t bytes) {
  // Counts before comparing, so visit number kMaxWalkElements still passes and the next one fails.
  if (++visits > script::kMaxWalkElements) {
    failure = WriteFailure::TooManyValues;
    return false;
  }
  if (!script::run_budget::charge(script::run_budget::kPerElement + bytes * script::run_budget::kPerByte)) {
    failure = WriteFailure::BudgetSpent;
    return false;
  }
  return true;
}

bool CCommonDataArea::WriteValue(std::vector<uint8_t>* out, const script_value& value, WriteWalk* walk, int depth) {
  // Remembered so that the visit is charged just for the bytes this value adds.
  const size_t start = out->size();
  const script::value_type* type = value.get_type();
  if (type == nullptr) {
    PutU32(out, kTagEmpty);
    return walk->Visit(out->size() - start);
  }
  switch (type->kind) {
    case script::kind_real: {
      const double real = value.as_real();
      uint64_t bits = 0;
      std::memcpy(&bits, &real, sizeof bits);
      PutU32(out, kTagReal);
      for (int i = 0; i < 8; ++i) out->push_back(static_cast<uint8_t>(bits >> (8 * i)));
      return walk->Visit(out->size() - start);
    }
    case script::kind_char: {
      const auto unit = static_cast<uint16_t>(value.as_char());
      PutU32(out, kTagChar);
      out->push_back(static_cast<uint8_t>(unit));
      out->push_back(static_cast<uint8_t>(unit >> 8));
      return walk->Visit(out->size() - start);
    }
    case script::kind_boolean:
      PutU32(out, kTagBoolean);
      out->push_back(value.as_boolean() ? 1 : 0);
      return walk->Visit(out->size() - start);
    default: {
      // An array inside 255 others passes (256 > 256 is false) and one inside 256 fails. ReadValue
      // makes the same test, so the depth written can be read back.
      if (depth + 1 > kMaxArrayDepth) {
        walk->failure = WriteFailure::TooDeep;
        return false;
      }
      PutU32(out, kTagArray);
      PutU32(out, static_cast<uint32_t>(value.length()));
      // Charges the 8 bytes of tag and count before the elements, which charge themselves; a spent
      // budget therefore stops a long array early.
      if (!walk->Visit(out->size() - start)) return false;
      for (size_t i = 0; i < value.length(); ++i)
        if (!WriteValue(out, value.element(i), walk, depth + 1)) return false;
      return true;
    }
  }
}

bool CCommonDataArea::ReadValue(const uint8_t* data, size_t size, size_t* at, type_registry& registry,
                                script_value* value, int depth) {
  uint64_t tag = 0, payload = 0;
  if (!Take(size, at, 4, data, &tag)) return false;
  switch (tag) {
    case kTagReal: {
      if (!Take(size, at, 8, data, &payload)) return false;
      double real = 0.0;
      std::memcpy(&real, &payload, sizeof real);
      *value = script_value(registry.real_type(), real);
      return true;
    }
    case kTagChar:
      if (!Take(size, at, 2, data, &payload)) return false;
      *value = script_value(registry.char_type(), static_cast<char16_t>(payload));
      return true;
    case kTagBoolean:
      if (!Take(size, at, 1, data, &payload)) return false;
      *value = script_value(registry.boolean_type(), payload != 0);
      return true;
    case kTagArray: {
      uint64_t count = 0;
      if (depth + 1 > kMaxArrayDepth || !Take(size, at, 4, data, &count)) return false;
      // Every element needs at least its tag.
      if (count > (size - *at) / 4) return false;
      // Starts as an empty string, so a stored array of count 0 reads back with the string type
      // whatever it was before.
      script_value array(registry.string_type(), std::u16string_view());
      const script::value_type* arrayType = nullptr;
      for (uint64_t i = 0; i < count; ++i) {
        script_value element;
        if (!ReadValue(data, size, at, registry, &element, depth + 1)) return false;
        // The first element with a type fixes the array's type, as the language's first append does.
        if (arrayType == nullptr && element.get_type() != nullptr) arrayType = registry.array_type_of(element.get_type());
        array.append_element(arrayType != nullptr ? arrayType : registry.string_type(), element);
      }
      *value = std::move(array);
      return true;
    }
    default:
      *value = script_value();
      return true;
  }
}

std::optional<std::vector<uint8_t>> CCommonDataArea::Serialize(WriteFailure* failure) const {
  WriteWalk walk;
  std::vector<uint8_t> out(kCommonDataMagic.begin(), kCommonDataMagic.end());
  // Leaves out the empty places the loop skips, because the reader expects exactly as many entries
  // as this count states.
  PutU32(&out, static_cast<uint32_t>(entries_.size() - deletedCount_));
  bool whole = walk.Visit(out.size());
  for (size_t i = 0; whole && i < entries_.size(); ++i) {
    if (deleted_[i]) continue;
    const CCommonDataEntry& entry = entries_[i];
    PutU32(&out, static_cast<uint32_t>(entry.key.size()));
    out.insert(out.end(), entry.key.begin(), entry.key.end());
    whole = walk.Visit(4 + entry.key.size()) && WriteValue(&out, entry.value, &walk);
  }
  if (failure != nullptr) *failure = walk.failure;
  if (!whole) return std::nullopt;
  return out;
}

bool CCommonDataArea::LoadFromBytes(const uint8_t* data, size_t size, type_registry& registry) {
  Empty();
  if (size < kMagicSize + 4 || std::memcmp(data, kCommonDataMagic.data(), kMagicSize) != 0) return false;
  size_t at = kMagicSize;
  uint64_t count = 0;
  // Cannot fail: the size check above covers the magic and these 4 bytes.
  Take(size, &at, 4, data, &count);
  std::vector<CCommonDataEntry> entries;
  Index index;
  // The entries read are counted as they are made, and given back when the block fails.
  uint64_t counted = 0;
  bool whole = true;
  for (uint64_t i = 0; whole && i < count; ++i) {
    uint64_t length = 0;
    whole = Take(size, &at, 4, data, &length) && length <= size - at;
    if (!whole) break;
    std::string key = NormalizeCommonDataKey(std::string_view(reinterpret_cast<const char*>(data + at), length));
    // Advances by the stored length, not the key's, which normalising may have shortened.
    at += length;
    script_value value;
    whole = ReadValue(data, size, &at, registry, &value) && SetIn(&entries, &index, std::move(key), value, &counted);
  }
  if (!whole) {
    Release(counted);
    return false;
  }
  entryBytes_ = counted;
  entries_ = std::move(entries);
  deleted_.assign(entries_.size(), false);
  index_ = std::move(index);
  return true;
}

bool CCommonDataArea::StoreReplayCopy(WriteFailure* failure) {
  std::optional<std::vector<uint8_t>> block = Serialize(failure);
  // The new copy is charged before the old one is released, so a refusal leaves the old copy and
  // its count intact. Replacing 100 bytes by 120 needs room for 120 more for a moment.
  if (!block || !Hold(block->size())) return false;
  Release(copyBytes_);
  copyBytes_ = block->size();
  replayCopy_ = std::move(*block);
  return true;
}
