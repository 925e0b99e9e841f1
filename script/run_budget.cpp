/*
 * Ends the entry for a raised alarm; memory comes first when both are up.
 */
#include "script/run_budget.h"

namespace script {

void run_budget::heed_alarms() {
  const uint32_t alarms = watchdog_->Alarms();
  if (alarms & platform::kMemoryAlarm) fail_uncounted(kOutOfMemoryMessage);
  else if (alarms & platform::kScriptTimeAlarm) fail_uncounted(kRanTooLongMessage);
}

}  // namespace script
