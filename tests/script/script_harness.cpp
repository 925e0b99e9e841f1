/*
 * Compiles a program's text, runs its top level on a fresh machine and then calls the named
 * events, handing back an outcome with the printed text and the error, if there was one. Printing
 * appends to that outcome's output while the machine runs. A program that finishes within the step
 * limit is played again without a limit, and the two outcomes must agree.
 */
#include "tests/script/script_harness.h"

#include <gtest/gtest.h>

namespace script_test {

using namespace script;

// The cast is unchecked: the machine's owner must have been set to a std::string before a builtin
// calls this.
std::string& sink_of(script_machine* machine) { return *static_cast<std::string*>(machine->get_owner()); }

namespace {
script_value* print(script_value* result, script_machine* machine, int, script_value* argv) {
  sink_of(machine) += to_mbcs(argv[0].as_string()) + "\n";
  return result;
}
}  // namespace

std::vector<builtin_row> harness_rows(const std::vector<builtin_row>& extra) {
  std::vector<builtin_row> rows{{"print", print, 1}};
  rows.insert(rows.end(), extra.begin(), extra.end());
  return rows;
}

namespace {

// One run on a fresh machine; `limited` says whether the step limit stopped it.
outcome run_machine(const std::shared_ptr<script_engine>& engine, const std::vector<std::string>& events,
                    uint64_t step_limit, bool& limited) {
  outcome o;
  script_machine machine(engine);
  machine.set_owner(&o.output);
  machine.set_step_limit(step_limit);
  machine.run();
  for (const std::string& e : events) {
    // Once the run has failed or hit the limit, the remaining events are skipped.
    if (machine.get_error() || machine.step_limit_reached()) break;
    machine.call(e);
  }
  limited = machine.step_limit_reached();
  if (machine.get_error()) {
    o.runtime_error = true;
    o.message = machine.get_error_message();
    o.line = machine.get_error_line();
  }
  return o;
}

}  // namespace

outcome run(const std::string& text, const std::vector<std::string>& events, const std::vector<builtin_row>& extra) {
  // Static because the engine gets a plain pointer and does not keep the registry alive.
  static type_registry types;
  std::vector<builtin_row> rows = harness_rows(extra);
  auto engine = std::make_shared<script_engine>(&types, text.c_str(), static_cast<int>(rows.size()), rows.data());
  outcome o;
  if (engine->get_error()) {
    o.compile_error = true;
    o.message = engine->get_error_message();
    o.line = engine->get_error_line();
    return o;
  }
  bool limited = false;
  // A run stopped by this limit is not repeated, as it might never end without one.
  o = run_machine(engine, events, 5'000'000, limited);
  if (!limited) {
    // The machine counts steps only when limited; a run that ends by itself must come out the same
    // when nothing counts.
    bool unused = false;
    // A limit of 0 turns counting off. Extra builtins act in both runs, so state they keep outside
    // the machine is changed twice.
    const outcome free_run = run_machine(engine, events, 0, unused);
    EXPECT_EQ(free_run.output, o.output) << "unlimited run of: " << text;
    EXPECT_EQ(free_run.runtime_error, o.runtime_error) << "unlimited run of: " << text;
    EXPECT_EQ(free_run.message, o.message) << "unlimited run of: " << text;
    EXPECT_EQ(free_run.line, o.line) << "unlimited run of: " << text;
  }
  return o;
}

}  // namespace script_test
