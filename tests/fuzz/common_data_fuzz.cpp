// Common-data save files and replay copies travel with the scripts and replays users exchange: any
// bytes must load safely, and a block that loads must write back to bytes that load to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "stg/stage/common_data_area.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  script::type_registry types;
  CCommonDataArea area("");
  if (!area.LoadFromBytes(data, size, types)) {
    if (!area.GetEntries().empty()) std::abort();
    return 0;
  }
  const std::optional<std::vector<uint8_t>> block = area.Serialize();
  if (!block) std::abort();
  CCommonDataArea again("");
  if (!again.LoadFromBytes(block->data(), block->size(), types)) std::abort();
  const std::optional<std::vector<uint8_t>> second = again.Serialize();
  if (!second || *second != *block) std::abort();
  return 0;
}
