#pragma once
// What the stage scene asks of the scripts' common data: the reset of a retry, and the record a saved
// replay carries. The common-data areas derive from it.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class StageCommonData {
 public:
  virtual ~StageCommonData() = default;
  // Back to the empty default area.
  virtual void Reset() = 0;
  // The replay record of the first area whose replay copy is not empty: its key and bytes.
  virtual std::optional<std::pair<std::string, std::vector<uint8_t>>> GetReplayRecord() const = 0;
};
