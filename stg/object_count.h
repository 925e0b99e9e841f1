#pragma once
// What a play's game objects are counted as in its ledger (framework/app/memory_ledger.h). Each manager
// of shots, enemies, effects and items holds an ObjectCount of the play's ledger and counts an object
// when it keeps it: CSTGObjectBase::CountedBytes, a fixed size for the object (the size of its class)
// plus what it holds by count (vertices, characters, trail points, programmed steps). What the object
// holds later is counted before it is made (Recount); the object gives it all back when it is
// destroyed. Objects are made, changed and destroyed only by the game's logic (a builtin, an object's
// own work, the play's end), so a play and its replay meet the line at the same step. Past the line
// the object is not kept, or the growth not made: the caller answers as its failure, and the refusal
// has ended the script running.
//
// A manager made outside a play (tests of one manager) counts nothing.
#include <cstdint>
#include <memory>

#include "framework/app/memory_ledger.h"
#include "stg/object_base.h"

namespace stg {

// The running play's ledger; none outside a play.
std::shared_ptr<MemoryLedger> PlayLedger();

class ObjectCount {
 public:
  ObjectCount() : ledger_(PlayLedger()) {}
  explicit ObjectCount(std::shared_ptr<MemoryLedger> ledger) : ledger_(std::move(ledger)) {}

  // Counts the object as what it holds now, as it is kept; one counted already (a programmed shot
  // fired) is counted afresh. False, and nothing counted, when the ledger refuses.
  bool Keep(CSTGObjectBase& object) const;
  // Whether the ledger has room for an object of `bytes` more: a maker whose object runs its script
  // as it is made asks first, so that past the line nothing is made. A refusal ends the script
  // running, as one of Keep does.
  bool Fits(uint64_t bytes) const {
    if (!Take(bytes)) return false;
    GiveBack(bytes);
    return true;
  }
  // What an object of a fixed size, which does not count itself (an item), takes and gives back.
  bool Take(uint64_t bytes) const { return !ledger_ || ledger_->Take(bytes); }
  void GiveBack(uint64_t bytes) const noexcept {
    if (ledger_) ledger_->GiveBack(bytes);
  }

  const std::shared_ptr<MemoryLedger>& Ledger() const { return ledger_; }

 private:
  std::shared_ptr<MemoryLedger> ledger_;
};

// An object that is to hold `bytes` in all: what it grows by is taken first (false, and nothing
// changed, on a refusal: the caller then makes nothing), what it shrinks by is given back. An object
// not counted yet is counted as it is kept.
bool Recount(CSTGObjectBase& object, uint64_t bytes);

}  // namespace stg
