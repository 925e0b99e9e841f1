#pragma once
// A walk over thousands of shots waits on memory, not on their work: they lie apart on the heap in no
// order the hardware could guess. The walks that call into every shot ask for one a few entries
// ahead while they work on this one.
#include <cstddef>
#include <vector>

#include "stg/shot/timed_bullets.h"

namespace stg {

// Asks for as many bytes from the start of shots[i + 8] as a timed bullet, the largest of the bullets
// made by the thousand, holds (and a line more, as it need not start on one).
inline void PrefetchShotAhead(const std::vector<CSTGShotBase*>& shots, size_t i) {
  constexpr size_t kAhead = 8;
  constexpr size_t kLine = 64;
  constexpr size_t kBytes = sizeof(CSTGShot401) + kLine;
  if (i + kAhead >= shots.size()) return;
  const char* shot = reinterpret_cast<const char*>(shots[i + kAhead]);
  if (shot == nullptr) return;
  for (size_t line = 0; line < kBytes; line += kLine) __builtin_prefetch(shot + line, 1);
}

}  // namespace stg
