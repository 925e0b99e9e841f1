#pragma once
// Monotonic milliseconds and sleeping, behind an interface so pacing can be tested on an injected clock.
#include <cstdint>

namespace platform {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual uint32_t NowMs() = 0;        // wraps like a 32-bit millisecond counter
  virtual void SleepMs(uint32_t ms) = 0;
};

// The process-wide clock (the system's monotonic clock unless a test installs another).
Clock& CurrentClock();
// Installs a clock (nullptr restores the system clock). Returns the previous one.
Clock* InstallClock(Clock* clock);

// Milliseconds of the system's monotonic clock less the time a message box waited for the user: how
// long the program itself has been at work (never an injected clock).
uint64_t WorkClockMs();
// A message box that waited `ms` for the user says so.
void AddUserWaitMs(uint64_t ms);

inline uint32_t timeGetTime() { return CurrentClock().NowMs(); }
inline void Sleep(uint32_t ms) { CurrentClock().SleepMs(ms); }
// The timer already has millisecond resolution here.
inline uint32_t timeBeginPeriod(uint32_t) { return 0; }
inline uint32_t timeEndPeriod(uint32_t) { return 0; }

}  // namespace platform
