#pragma once
// The work of a load, charged to whoever the program set to pay for it (the running script's budget):
// every path lookup, directory entry and byte its file-system calls made, whether the file was found
// or not, and what it made of the bytes (AddMade). Scopes nest; only the outermost charges, so a load
// made of loads is charged once.
#include <cstdint>

#include "platform/file_work.h"

class LoadWorkScope {
 public:
  // Takes the work of one load; set by the program to the running script's budget (none: loads cost
  // nothing). What it answers is not read: a spent budget ends the script at its next step.
  using Payer = bool (*)(const platform::FileWork& work);
  static void SetPayer(Payer payer) { payer_ = payer; }

  // Work a load made of what it read, in steps of the budget (weighed by the loader: samples decoded,
  // headers parsed), charged with the load's file-system work.
  static void AddMade(uint64_t steps) { platform::ThisThreadFileWork().madeSteps += steps; }

  LoadWorkScope();
  ~LoadWorkScope();
  LoadWorkScope(const LoadWorkScope&) = delete;
  LoadWorkScope& operator=(const LoadWorkScope&) = delete;

 private:
  static inline Payer payer_ = nullptr;
  static inline int depth_ = 0;
  platform::FileWork start_;
};
