#pragma once
// Bytes one thing a script made holds of its play's ledger (see memory_ledger.h): a render target, a
// rendered text, a sound. Taken when it is made and given back when it goes, whichever way it goes
// (deleted by a script, by the game's logic, or at the play's end). Without a ledger (the program's
// own things) it counts nothing and always succeeds.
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

  // Takes `bytes` from `ledger` in place of what the charge held. False when the ledger refuses them:
  // the charge then holds nothing.
  bool Take(std::shared_ptr<MemoryLedger> ledger, uint64_t bytes) {
    Release();
    if (!ledger) return true;
    if (!ledger->Take(bytes)) return false;
    ledger_ = std::move(ledger);
    bytes_ = bytes;
    return true;
  }
  // Takes `bytes` more of `ledger` (the ledger of an earlier charge must be the same one); false past
  // its line, taking nothing (the ledger's refusal then ends the running script).
  bool Add(const std::shared_ptr<MemoryLedger>& ledger, uint64_t bytes) {
    if (!ledger) return true;
    if (!ledger->Take(bytes)) return false;
    ledger_ = ledger;
    bytes_ += bytes;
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
