#pragma once
// What loads make of a file (a decoded image, decoded samples, a file's bytes, parsed records), kept
// by the file it came from (its FileKeyOf key, with whatever else the making depended on), so that a
// file is worked once however many names load it and however often, for as long as some name holds
// it. What a play holds of it is counted once in that play's ledger while any of its names holds it,
// so a play's count does not depend on what an earlier play or the program itself keeps. A load that
// failed is remembered for the play that made it, so the same input is not worked again for nothing.
//
// Game thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "framework/app/memory_ledger.h"

template <class T>
class FileKeyedCache {
  struct Record;

 public:
  // One name's hold on a kept value; the value lives while any hold does. Counted in the hold's
  // ledger (none for the program's own loads) once for all that ledger's holds.
  class Hold {
   public:
    Hold() = default;
    Hold(Hold&& other) noexcept : record_(std::move(other.record_)), ledger_(std::move(other.ledger_)) {}
    Hold& operator=(Hold&& other) noexcept {
      if (this != &other) {
        Release();
        record_ = std::move(other.record_);
        ledger_ = std::move(other.ledger_);
      }
      return *this;
    }
    ~Hold() { Release(); }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

    explicit operator bool() const { return record_ != nullptr; }
    const T& operator*() const { return *record_->value; }
    const T* operator->() const { return record_->value.get(); }
    const std::shared_ptr<const T>& Shared() const { return record_->value; }
    // What the value is counted as.
    uint64_t Bytes() const { return record_ ? record_->bytes : 0; }

   private:
    friend class FileKeyedCache;
    Hold(std::shared_ptr<Record> record, std::shared_ptr<MemoryLedger> ledger)
        : record_(std::move(record)), ledger_(std::move(ledger)) {}
    void Release() noexcept {
      if (record_ && ledger_) record_->Drop(ledger_.get());
      record_.reset();
      ledger_.reset();
    }

    std::shared_ptr<Record> record_;
    std::shared_ptr<MemoryLedger> ledger_;
  };

  // A hold on the value kept for `key`, counted in `ledger` when this is its first hold of it; empty
  // when nothing is kept for the key, or when the ledger refuses the bytes (its refusal then ends the
  // script running; *refused, when asked, tells the two apart).
  Hold Find(const std::string& key, const std::shared_ptr<MemoryLedger>& ledger, bool* refused = nullptr) {
    if (refused) *refused = false;
    const auto found = records_.find(key);
    if (found == records_.end()) return {};
    std::shared_ptr<Record> record = found->second.lock();
    if (!record) {
      records_.erase(found);
      return {};
    }
    Hold hold = HoldFor(std::move(record), ledger);
    if (refused) *refused = !hold;
    return hold;
  }

  // Keeps `value`, counted as `bytes`, for `key` and holds it; an empty hold (nothing kept) when the
  // ledger refuses it. The caller checks the ledger's room before making a large value (Fits).
  Hold Keep(const std::string& key, std::shared_ptr<const T> value, uint64_t bytes,
            const std::shared_ptr<MemoryLedger>& ledger) {
    auto record = std::make_shared<Record>();
    record->value = std::move(value);
    record->bytes = bytes;
    Hold hold = HoldFor(record, ledger);
    if (!hold) return {};
    if (records_.size() >= 2 * liveAtLastSweep_ + 64) Sweep();
    records_[key] = record;
    return hold;
  }

  // Whether `ledger` has room for `bytes` more: a load asks before it makes what it would keep. A
  // refusal ends the script running, as a refused Take does; one larger than the whole line only
  // answers false.
  static bool Fits(const std::shared_ptr<MemoryLedger>& ledger, uint64_t bytes) {
    if (!ledger) return true;
    if (!ledger->Take(bytes)) return false;
    ledger->GiveBack(bytes);
    return true;
  }

  // A failed load of `key`, remembered for the ledger's play (the program's own loads remember
  // nothing); whether one is.
  void NoteFailure(const std::string& key, const std::shared_ptr<MemoryLedger>& ledger) {
    if (!ledger || key.empty()) return;
    if (failuresOf_.lock() != ledger) {
      failures_.clear();
      failuresOf_ = ledger;
    }
    failures_.insert(key);
  }
  bool Failed(const std::string& key, const std::shared_ptr<MemoryLedger>& ledger) const {
    return ledger && failuresOf_.lock() == ledger && failures_.count(key) != 0;
  }

  // Values kept now (tests).
  size_t Size() {
    Sweep();
    return records_.size();
  }

 private:
  struct Record {
    std::shared_ptr<const T> value;
    uint64_t bytes = 0;
    // The ledgers holding it, with their number of holds: one play's, and rarely a second while the
    // first goes.
    std::vector<std::pair<MemoryLedger*, uint32_t>> holders;

    void Drop(MemoryLedger* ledger) noexcept {
      for (size_t i = 0; i < holders.size(); ++i) {
        if (holders[i].first != ledger) continue;
        if (--holders[i].second == 0) {
          ledger->GiveBack(bytes);
          holders.erase(holders.begin() + static_cast<std::ptrdiff_t>(i));
        }
        return;
      }
    }
  };

  static Hold HoldFor(std::shared_ptr<Record> record, const std::shared_ptr<MemoryLedger>& ledger) {
    if (!ledger) return Hold(std::move(record), nullptr);
    for (auto& [holder, count] : record->holders) {
      if (holder != ledger.get()) continue;
      ++count;
      return Hold(std::move(record), ledger);
    }
    if (!ledger->Take(record->bytes)) return {};
    record->holders.emplace_back(ledger.get(), 1);
    return Hold(std::move(record), ledger);
  }

  // Forgets the keys whose values no name holds any more.
  void Sweep() {
    for (auto it = records_.begin(); it != records_.end();) {
      if (it->second.expired()) it = records_.erase(it);
      else ++it;
    }
    liveAtLastSweep_ = records_.size();
  }

  std::unordered_map<std::string, std::weak_ptr<Record>> records_;
  size_t liveAtLastSweep_ = 0;
  std::unordered_set<std::string> failures_;
  std::weak_ptr<MemoryLedger> failuresOf_;
};
