/*
 * Owns the areas in a vector and finds them by name through a map of plain pointers into it. Add
 * is the one way in: it checks the name, has the area counted, then lists it in both.
 */
#include "stg/stage/common_data_area_list.h"

CCommonDataArea* CCommonDataAreaList::Find(std::string_view name) const {
  const auto found = byName_.find(name);
  return found != byName_.end() ? found->second : nullptr;
}

std::unique_ptr<CCommonDataArea> CCommonDataAreaList::Create(std::string name) {
  return std::make_unique<CCommonDataArea>(std::move(name));
}

CCommonDataArea* CCommonDataAreaList::Add(std::unique_ptr<CCommonDataArea> area) {
  if (CCommonDataArea* listed = Find(area->GetName())) return listed;
  // Counted before it is listed; a refused area is destroyed with the parameter.
  if (!area->CountIn(ledger_.get())) return nullptr;
  areas_.push_back(std::move(area));
  // The pointer survives growth of the vector, which moves the owning pointers and not the areas.
  byName_.emplace(areas_.back()->GetName(), areas_.back().get());
  return areas_.back().get();
}

void CCommonDataAreaList::CountIn(std::shared_ptr<MemoryLedger> ledger) {
  ledger_ = std::move(ledger);
  // The areas listed before are the default area alone, which the ledger always has room for.
  for (const auto& area : areas_) area->CountIn(ledger_.get());
}

void CCommonDataAreaList::Reset() {
  // Destroying the areas gives their bytes back to the ledger before the new default area is
  // counted.
  areas_.clear();
  byName_.clear();
  Add(Create(""));
}

std::optional<std::pair<std::string, std::vector<uint8_t>>> CCommonDataAreaList::GetReplayRecord() const {
  for (const auto& area : areas_)
    if (!area->GetReplayCopy().empty()) return std::pair{CommonDataRecordKey(area->GetName()), area->GetReplayCopy()};
  return std::nullopt;
}

std::string CommonDataRecordKey(const std::string& areaName) {
  return areaName.empty() ? "CommonData" : "CommonData_" + areaName;
}
