// Arbitrary text through the second-generation compiler and machine: top level, then a few events,
// each with a bounded number of steps. No crash, no sanitizer report, no hang; a run that ends
// within its steps ends the same way without a step limit.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "script/script_engine.h"
#include "script/script_machine.h"

namespace {

script::script_value* print(script::script_value* result, script::script_machine*, int, script::script_value* argv) {
  (void)argv[0].as_string();
  return result;
}
const script::builtin_row kRows[] = {{"print", print, 1}};

}  // namespace

namespace {

struct ending {
  bool error = false;
  bool limited = false;
  std::string message;
  int32_t line = 0;
};

ending run(const std::shared_ptr<script::script_engine>& engine, uint64_t step_limit) {
  script::script_machine machine(engine);
  machine.set_step_limit(step_limit);
  machine.run();
  for (const char* event : {"Initialize", "MainLoop", "MainLoop", "Finalize"}) {
    if (machine.get_error() || machine.step_limit_reached()) break;
    machine.call(event);
  }
  return {machine.get_error(), machine.step_limit_reached(), machine.get_error_message(), machine.get_error_line()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static script::type_registry types;
  std::string text(reinterpret_cast<const char*>(data), size);
  auto engine = std::make_shared<script::script_engine>(&types, text.c_str(), 1, kRows);
  if (engine->get_error()) return 0;
  const ending limited = run(engine, 20000);
  if (limited.limited) return 0;
  // The machine counts steps only when limited: a run that ended by itself must end the same way
  // when nothing counts (and so within the same number of steps).
  const ending free_run = run(engine, 0);
  if (free_run.error != limited.error || free_run.message != limited.message || free_run.line != limited.line)
    __builtin_trap();
  return 0;
}
