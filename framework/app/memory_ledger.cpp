/*
 * Handles a failed Take: a request equal to the line still calls the listener.
 */
#include "framework/app/memory_ledger.h"

bool MemoryLedger::Refuse(uint64_t bytes) {
  if (bytes <= line_ && listener_ != nullptr) listener_();
  return false;
}
