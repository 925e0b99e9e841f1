#pragma once
// A small set of auto-reset events that one thread waits on: WaitAny returns the lowest-numbered event
// that is set and resets it.
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace platform {

class EventSet {
 public:
  void Set(int index);
  int WaitAny();
  void ResetAll();

 private:
  std::mutex mutex_;
  std::condition_variable signalled_;
  uint32_t bits_ = 0;
};

}  // namespace platform
