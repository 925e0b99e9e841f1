#pragma once
// Small step budgets for both script generations while a test runs, so a script that never returns
// reaches the game's own limit in a moment; the game's budgets come back at the end.
#include <cstdint>

#include "script/firstgen/script_base.h"
#include "script/script_machine.h"

namespace testsupport {

class ScopedStepBudgets {
 public:
  ScopedStepBudgets(uint64_t machineSteps, uint64_t firstGenStatements) {
    script::script_machine::set_step_budget_for_testing(machineSteps);
    CScriptBase::SetRunStatementBudgetForTesting(firstGenStatements);
  }
  ~ScopedStepBudgets() {
    script::script_machine::set_step_budget_for_testing(0);
    CScriptBase::SetRunStatementBudgetForTesting(0);
  }
  ScopedStepBudgets(const ScopedStepBudgets&) = delete;
  ScopedStepBudgets& operator=(const ScopedStepBudgets&) = delete;
};

}  // namespace testsupport
