#pragma once
// The work watchdog's flag raised by hand while the object lives: a watchdog fed only by the test,
// its memory alarm raised (the process over a line), registered as the program's in place of any
// other, which comes back afterwards. Lower() and Raise() move the flag.
#include "platform/work_watchdog.h"

namespace testsupport {

class RaisedWorkAlarm {
 public:
  RaisedWorkAlarm() : previous_(platform::GetWorkWatchdog()) {
    Raise();
    platform::SetWorkWatchdog(&watchdog_);
  }
  ~RaisedWorkAlarm() { platform::SetWorkWatchdog(previous_); }
  RaisedWorkAlarm(const RaisedWorkAlarm&) = delete;
  RaisedWorkAlarm& operator=(const RaisedWorkAlarm&) = delete;

  void Raise() { watchdog_.Sample(clocks_, platform::ProcessMemory{kLine + 1, 0}); }
  void Lower() { watchdog_.Sample(clocks_, platform::ProcessMemory{kLine / 2, 0}); }

 private:
  static constexpr uint64_t kLine = uint64_t{1} << 30;
  platform::ProcessMemoryLine line_{kLine, 0};
  platform::WorkWatchdog watchdog_{platform::WorkWatchdog::Manual{}, &line_, 1};
  platform::WorkWatchdog::Clocks clocks_{1, 1, 1};
  platform::WorkWatchdog* previous_;
};

}  // namespace testsupport
