#pragma once
// The stage scene's common-data areas in creation order, with an index by name beside them (a script
// may make any number of areas). It always lists the default area (the empty name): one exists from
// the start, and Reset (a retry) leaves a new empty one alone.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "stg/stage/common_data_area.h"

class CCommonDataAreaList {
 public:
  CCommonDataAreaList() { Reset(); }
  // The play's memory ledger, which counts every area from now on (see common_data_area.h).
  void CountIn(std::shared_ptr<MemoryLedger> ledger);

  // Names are compared as whole byte strings.
  CCommonDataArea* Find(std::string_view name) const;
  bool Exists(std::string_view name) const { return Find(name) != nullptr; }
  // A new empty area, not listed yet.
  static std::unique_ptr<CCommonDataArea> Create(std::string name);
  // Lists the area unless one of its name is listed (then it is dropped). The listed area answers;
  // null when the ledger refuses a new one (nothing listed).
  CCommonDataArea* Add(std::unique_ptr<CCommonDataArea> area);
  CCommonDataArea* Default() const { return areas_.front().get(); }
  // Every area gone; a new empty default area listed.
  void Reset();
  // The replay record of the first area whose replay copy is not empty: "CommonData" for the default
  // area, "CommonData_" + name for another, with the copy's bytes.
  std::optional<std::pair<std::string, std::vector<uint8_t>>> GetReplayRecord() const;

 private:
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };
  std::shared_ptr<MemoryLedger> ledger_;  // before the areas, which count in it
  std::vector<std::unique_ptr<CCommonDataArea>> areas_;
  std::unordered_map<std::string, CCommonDataArea*, NameHash, std::equal_to<>> byName_;
};

// The replay record that holds an area's copy.
std::string CommonDataRecordKey(const std::string& areaName);
