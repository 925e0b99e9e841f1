#pragma once
// Bytes taken from a play's ledger for one thing a script made (a render target, a rendered text),
// held by the thing and given back when it goes: deleted by a script, by the game's logic, or at the
// play's end. A charge without a ledger counts nothing: the program's own things.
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

  // Takes `bytes` from `ledger` (none: counts nothing) in place of what the charge held. False when
  // the ledger refuses them: the charge then holds nothing.
  bool Take(std::shared_ptr<MemoryLedger> ledger, uint64_t bytes) {
    Release();
    if (!ledger) return true;
    if (!ledger->Take(bytes)) return false;
    ledger_ = std::move(ledger);
    bytes_ = bytes;
    return true;
  }
  void Release() noexcept {
    if (ledger_) ledger_->GiveBack(bytes_);
    ledger_.reset();
    bytes_ = 0;
  }
  uint64_t Bytes() const { return bytes_; }
  const MemoryLedger* Ledger() const { return ledger_.get(); }

 private:
  std::shared_ptr<MemoryLedger> ledger_;
  uint64_t bytes_ = 0;
};
