/*
 * Keeps events as bits of one 32-bit word under a mutex: setting one wakes the waiters, and a
 * waiter takes the lowest set bit, clearing only that.
 */
#include "platform/audio/event_set.h"

#include <bit>

namespace platform {

void EventSet::Set(int index) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    bits_ |= 1u << index;
  }
  signalled_.notify_all();
}

int EventSet::WaitAny() {
  std::unique_lock<std::mutex> lock(mutex_);
  signalled_.wait(lock, [this] { return bits_ != 0; });
  int index = std::countr_zero(bits_);
  bits_ &= ~(1u << index);
  return index;
}

void EventSet::ResetAll() {
  std::lock_guard<std::mutex> lock(mutex_);
  bits_ = 0;
}

}  // namespace platform
