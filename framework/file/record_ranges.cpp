/*
 * Keeps the claimed ranges disjoint in a map ordered by start, so a new range need only be
 * compared with its two neighbours.
 */
#include "framework/file/record_ranges.h"

#include <iterator>

bool CRecordRanges::Claim(uint64_t offset, uint64_t length) {
  // Subtracting from the image size avoids an overflow in offset + length.
  if (offset > imageSize_ || length > imageSize_ - offset) return false;
  if (length == 0) return true;
  const uint64_t end = offset + length;
  auto next = claimed_.lower_bound(offset);
  if (next != claimed_.end() && next->first < end) return false;
  if (next != claimed_.begin() && std::prev(next)->second > offset) return false;
  claimed_.emplace_hint(next, offset, end);
  return true;
}
