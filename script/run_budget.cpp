#include "script/run_budget.h"

#include "framework/file/load_work.h"
#include "platform/clock.h"

namespace script {

namespace {
// A script that fails to allocate ends with the out-of-memory error, whoever noticed.
void EndForMemory() { run_budget::fail(kOutOfMemoryMessage); }
// Loads made inside an entry are paid from its budget (outside every entry charges take nothing).
void PayLoad(const platform::FileWork& work) { run_budget::charge_load(work); }
}  // namespace

uint64_t run_budget::now() { return clock_ ? clock_() : platform::WorkClockMs(); }

void run_budget::begin() {
  left_ = full();
  failure_ = nullptr;
  // The polls count on across entries, so a frame of many short entries still looks at the clock.
  const uint64_t start = now();
  const uint64_t own = start + kWallMilliseconds;
  deadline_ = frame_deadline_ != 0 && frame_deadline_ < own ? frame_deadline_ : own;
  if (start >= deadline_) fail(kRanTooLongMessage);
  platform::memory_ceiling::set_refusal_hook(EndForMemory);
  LoadWorkScope::SetPayer(PayLoad);
  platform::memory_ceiling::enter_script_work();
}

void run_budget::poll() {
  poll_ = kPollEvery;
  if (depth_ == 0) return;
  if (!platform::memory_ceiling::below_ceiling()) fail(kOutOfMemoryMessage);
  else if (now() >= deadline_) fail(kRanTooLongMessage);
}

}  // namespace script
