#pragma once
// Bytes one object holds of its play's ledger (see memory_ledger.h), taken when it is made and given
// back when it goes, whichever way it goes. Without a ledger (the program's own objects) it counts
// nothing and always succeeds.
#include <cstdint>
#include <memory>
#include <utility>

#include "framework/app/memory_ledger.h"

class LedgerCharge {
 public:
  LedgerCharge() = default;
  LedgerCharge(LedgerCharge&& other) noexcept
      : ledger_(std::move(other.ledger_)), bytes_(std::exchange(other.bytes_, 0)) {}
  LedgerCharge& operator=(LedgerCharge&& other) noexcept {
    if (this != &other) {
      Release();
      ledger_ = std::move(other.ledger_);
      bytes_ = std::exchange(other.bytes_, 0);
    }
    return *this;
  }
  ~LedgerCharge() { Release(); }
  LedgerCharge(const LedgerCharge&) = delete;
  LedgerCharge& operator=(const LedgerCharge&) = delete;

  // Takes `bytes` more of `ledger` (the ledger of an earlier Add must be the same one); false past its
  // line, taking nothing (the ledger's refusal then ends the running script).
  bool Add(const std::shared_ptr<MemoryLedger>& ledger, uint64_t bytes) {
    if (!ledger) return true;
    if (!ledger->Take(bytes)) return false;
    ledger_ = ledger;
    bytes_ += bytes;
    return true;
  }
  uint64_t Bytes() const { return bytes_; }

 private:
  void Release() noexcept {
    if (ledger_) ledger_->GiveBack(bytes_);
    ledger_.reset();
    bytes_ = 0;
  }

  std::shared_ptr<MemoryLedger> ledger_;
  uint64_t bytes_ = 0;
};
