#pragma once
// Runs small second-generation programs for the tests: a "print" builtin collects each printed value's
// text, one line per call, and the run's compile or run-time error is reported with its line.
#include <memory>
#include <string>
#include <vector>

#include "script/script_engine.h"
#include "script/script_machine.h"

namespace script_test {

struct outcome {
  bool compile_error = false;
  bool runtime_error = false;
  std::string message;  // the error's message, empty when none
  int line = 0;         // the error's line
  std::string output;   // printed lines, each ended by '\n'
};

// Compiles `text` with the print row and any extra rows, runs the top level, then calls each named
// event in order.
outcome run(const std::string& text, const std::vector<std::string>& events = {},
            const std::vector<script::builtin_row>& extra = {});

// The print row plus any extra rows, for tests that build their own engines.
std::vector<script::builtin_row> harness_rows(const std::vector<script::builtin_row>& extra = {});
// The output of the machine whose owner is a harness sink.
std::string& sink_of(script::script_machine* machine);

}  // namespace script_test
