// Arbitrary text through the second-generation compiler and machine: top level, then a few events,
// each with a bounded number of steps. No crash, no sanitizer report, no hang.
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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static script::type_registry types;
  std::string text(reinterpret_cast<const char*>(data), size);
  auto engine = std::make_shared<script::script_engine>(&types, text.c_str(), 1, kRows);
  if (engine->get_error()) return 0;
  script::script_machine machine(engine);
  machine.set_step_limit(20000);
  machine.run();
  for (const char* event : {"Initialize", "MainLoop", "MainLoop", "Finalize"}) {
    if (machine.get_error() || machine.step_limit_reached()) break;
    machine.call(event);
  }
  return 0;
}
