/*
 * Charges the payer the difference between the thread's work counters at the outermost scope's
 * start and at its end.
 */
#include "framework/file/load_work.h"

LoadWorkScope::LoadWorkScope() {
  if (depth_++ == 0) start_ = platform::ThisThreadFileWork();
}

LoadWorkScope::~LoadWorkScope() {
  if (--depth_ != 0 || payer_ == nullptr) return;
  const platform::FileWork& now = platform::ThisThreadFileWork();
  payer_({now.lookups - start_.lookups, now.entries - start_.entries, now.bytes - start_.bytes,
          now.madeSteps - start_.madeSteps});
}
