#include "stg/object_count.h"

#include "stg/stage/stg_system.h"

namespace stg {
namespace {

// What one object may be counted as: far above the ledger's line, so only a request that could never
// be taken meets it.
constexpr uint64_t kMostCounted = UINT32_MAX;

}  // namespace

std::shared_ptr<MemoryLedger> PlayLedger() {
  const CSTGSystem* play = GetSTGSystem();
  return play != nullptr ? play->ShareLedger() : nullptr;
}

bool ObjectCount::Keep(CSTGObjectBase& object) const {
  if (!ledger_) return true;
  if (object.countedIn_ == ledger_.get()) return Recount(object, object.CountedBytes());
  const uint64_t bytes = object.CountedBytes();
  if (bytes > kMostCounted || !ledger_->Take(bytes)) return false;
  object.countedIn_ = ledger_.get();
  object.counted_ = static_cast<uint32_t>(bytes);
  return true;
}

bool Recount(CSTGObjectBase& object, uint64_t bytes) {
  MemoryLedger* ledger = object.countedIn_;
  if (ledger == nullptr) return true;
  if (bytes > kMostCounted) return false;
  if (bytes > object.counted_ && !ledger->Take(bytes - object.counted_)) return false;
  if (bytes < object.counted_) ledger->GiveBack(object.counted_ - bytes);
  object.counted_ = static_cast<uint32_t>(bytes);
  return true;
}

}  // namespace stg

CSTGObjectBase::~CSTGObjectBase() {
  if (countedIn_ != nullptr) countedIn_->GiveBack(counted_);
}
