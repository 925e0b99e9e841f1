#include "tests/script/script_harness.h"

namespace script_test {

using namespace script;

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

outcome run(const std::string& text, const std::vector<std::string>& events) {
  static type_registry types;
  std::vector<builtin_row> rows = harness_rows();
  auto engine = std::make_shared<script_engine>(&types, text.c_str(), static_cast<int>(rows.size()), rows.data());
  outcome o;
  if (engine->get_error()) {
    o.compile_error = true;
    o.message = engine->get_error_message();
    o.line = engine->get_error_line();
    return o;
  }
  script_machine machine(engine);
  machine.set_owner(&o.output);
  machine.set_step_limit(5'000'000);
  machine.run();
  for (const std::string& e : events) {
    if (machine.get_error()) break;
    machine.call(e);
  }
  if (machine.get_error()) {
    o.runtime_error = true;
    o.message = machine.get_error_message();
    o.line = machine.get_error_line();
  }
  return o;
}

}  // namespace script_test
