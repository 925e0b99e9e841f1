#pragma once
// Work the engine does for the script running now that no step of the script counts and whose cost
// grows with its data: pixels decoded, glyphs laid out and rendered. Charged, in units of one plain
// script step, to whoever the program set to pay for it (the running entry's budget); without a payer
// (tools, tests) or outside every entry nothing is counted.
#include <cstdint>

class WorkCharge {
 public:
  // Takes `units`; false once they are more than is left (nothing is then left): the caller stops
  // short and the script ends at its next step.
  using Payer = bool (*)(uint64_t units);
  static void SetPayer(Payer payer) { payer_ = payer; }
  static bool Take(uint64_t units) { return payer_ == nullptr || payer_(units); }

 private:
  static inline Payer payer_ = nullptr;
};
