#pragma once
// How many times this process has marked a shot as intersected (CSTGShotBase::MarkHit), so that a
// clear of the intersected flags can tell that none was set since the last one.
#include <cstdint>

namespace stg {
uint64_t ShotMarkCount();
}  // namespace stg
