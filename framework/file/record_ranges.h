#pragma once
// The byte ranges the records of a keyed-record file claim in its image. A record is read only when
// its range lies inside the image and shares no byte with a record read before it, so a damaged or
// crafted directory cannot make the readers copy more than the file holds.
#include <cstdint>
#include <map>

class CRecordRanges {
 public:
  explicit CRecordRanges(uint64_t imageSize) : imageSize_(imageSize) {}
  // True, and the range is claimed, when [offset, offset + length) lies inside the image and overlaps
  // no claimed range. An empty range overlaps nothing.
  bool Claim(uint64_t offset, uint64_t length);

 private:
  uint64_t imageSize_;
  std::map<uint64_t, uint64_t> claimed_;  // start -> end of every non-empty range
};
