#pragma once
// A small run budget while a test runs, so a script of either generation that never returns reaches
// the game's own limit in a moment; the game's budget comes back at the end. Both generations draw
// from one budget: it gets the larger of the two figures (machine steps, or plain first-generation
// statements).
#include <cstdint>

#include "script/firstgen/script_base.h"
#include "script/script_machine.h"

namespace testsupport {

class ScopedStepBudgets {
 public:
  ScopedStepBudgets(uint64_t machineSteps, uint64_t firstGenStatements) {
    if (firstGenStatements * CScriptBase::kUnitsPerPlainStatement > machineSteps) {
      CScriptBase::SetRunStatementBudgetForTesting(firstGenStatements);
    } else {
      script::script_machine::set_step_budget_for_testing(machineSteps);
    }
  }
  ~ScopedStepBudgets() { script::script_machine::set_step_budget_for_testing(0); }
  ScopedStepBudgets(const ScopedStepBudgets&) = delete;
  ScopedStepBudgets& operator=(const ScopedStepBudgets&) = delete;
};

}  // namespace testsupport
