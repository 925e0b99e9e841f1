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
  // Inside a frame its clock holds; outside, the entry's starts at its first look (the clock is read
  // only there: thousands of entries begin every frame). The looks count on across entries, so a
  // frame of many short entries still looks at the clock.
  deadline_ = frame_deadline_;
  platform::memory_ceiling::set_refusal_hook(EndForMemory);
  LoadWorkScope::SetPayer(PayLoad);
  platform::memory_ceiling::enter_script_work();
}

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
