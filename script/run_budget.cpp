#include "script/run_budget.h"

#include "framework/file/load_work.h"
#include "platform/clock.h"

namespace script {

namespace {
// A script that fails to allocate ends with the out-of-memory error, whoever noticed.
void EndForMemory() { run_budget::fail(kOutOfMemoryMessage); }
// Loads made inside an entry are paid from its budget (outside every entry charges take nothing).
void PayLoad(const platform::FileWork& work) { run_budget::charge_load(work); }

// Set once, before any entry: entries begin by the thousand every frame.
const bool g_installed = [] {
  platform::memory_ceiling::set_refusal_hook(EndForMemory);
  LoadWorkScope::SetPayer(PayLoad);
  return true;
}();
}  // namespace

uint64_t run_budget::now() { return clock_ ? clock_() : platform::WorkClockMs(); }

void run_budget::poll() {
  poll_ = kPollEvery;
  if (depth_ == 0) return;
  if (!platform::memory_ceiling::below_ceiling()) {
    fail(kOutOfMemoryMessage);
    return;
  }
  const uint64_t t = now();
  if (deadline_ == 0) deadline_ = t + kWallMilliseconds;
  else if (t >= deadline_) fail(kRanTooLongMessage);
}

}  // namespace script
