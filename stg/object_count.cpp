#include "stg/object_count.h"

#include "stg/stage/stg_system.h"

namespace stg {

std::shared_ptr<MemoryLedger> PlayLedger() {
  const CSTGSystem* play = GetSTGSystem();
  return play != nullptr ? play->ShareLedger() : nullptr;
}

bool ObjectCount::Keep(CSTGObjectBase& object) const {
  if (!ledger_) return true;
  if (object.countedIn_ == ledger_.get()) return Recount(object, object.CountedBytes());
  const uint64_t bytes = object.CountedBytes();
  if (!ledger_->Take(bytes)) return false;
  object.countedIn_ = ledger_.get();
  object.counted_ = bytes;
  return true;
}

bool Recount(CSTGObjectBase& object, uint64_t bytes) {
  MemoryLedger* ledger = object.countedIn_;
  if (ledger == nullptr) return true;
  if (bytes > object.counted_ && !ledger->Take(bytes - object.counted_)) return false;
  if (bytes < object.counted_) ledger->GiveBack(object.counted_ - bytes);
  object.counted_ = bytes;
  return true;
}

}  // namespace stg

CSTGObjectBase::~CSTGObjectBase() {
  if (countedIn_ != nullptr) countedIn_->GiveBack(counted_);
}
