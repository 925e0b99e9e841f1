#pragma once
// Builtins called from scripts on the real tables: the script enemy world (stage scene, enemy, shot
// and effect managers, fake system services) and a runner that compiles a "MainLoop" against a kind's
// table (the enemy's unless said) plus one test row, Out(v), which collects the values it is given.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "script/script_machine.h"
#include "script/script_vosk_base.h"
#include "stg/builtin/builtin_tables.h"
#include "tests/enemy/script_enemy_world.h"

namespace builtintest {

inline std::vector<script::script_value>*& CollectedValues() {
  static std::vector<script::script_value>* values = nullptr;
  return values;
}

inline script::script_value* Out(script::script_value* r, script::script_machine*, int, script::script_value* argv) {
  if (CollectedValues() != nullptr) CollectedValues()->push_back(argv[0]);
  return r;
}

class BuiltinWorld : public enemytest::ScriptEnemyWorld {
 protected:
  void TearDown() override {
    CollectedValues() = nullptr;
    enemytest::ScriptEnemyWorld::TearDown();
  }

  // Runs "MainLoop" of the text once on a machine owned by `owner`; the values given to Out, in
  // order. The machine's error, if any, in `error_`. Values take the registry's types (the test's own
  // unless one is given).
  std::vector<script::script_value> Run(const std::string& text, CSTGScriptVoskBase* owner = nullptr,
                                        script::script_kind kind = script::script_kind::enemy,
                                        script::type_registry* registry = nullptr) {
    static std::map<script::script_kind, stg::BuiltinRows> tables;
    stg::BuiltinRows& rows = tables[kind];
    if (rows.empty()) {
      rows = stg::BuiltinTable(kind);
      rows.push_back({"Out", Out, 1});
    }
    std::vector<script::script_value> values;
    CollectedValues() = &values;
    auto engine = std::make_shared<script::script_engine>(registry != nullptr ? registry : &types_, text.c_str(), static_cast<int>(rows.size()),
                                                          rows.data());
    error_.clear();
    if (engine->get_error()) {
      error_ = "compile: " + engine->get_error_message();
      CollectedValues() = nullptr;
      return values;
    }
    script::script_machine machine(engine);
    machine.set_owner(owner);
    machine.run();
    machine.call("MainLoop");
    if (machine.get_error()) error_ = machine.get_error_message();
    CollectedValues() = nullptr;
    return values;
  }
  // The value of one expression, after the statements before it.
  script::script_value Eval(const std::string& expression, const std::string& before = "",
                            CSTGScriptVoskBase* owner = nullptr) {
    std::vector<script::script_value> v = Run("@MainLoop { " + before + " Out(" + expression + "); }", owner);
    EXPECT_EQ(error_, "") << expression;
    EXPECT_EQ(v.size(), 1u) << expression;
    return v.empty() ? script::script_value() : v[0];
  }
  double Real(const std::string& expression, const std::string& before = "") {
    return Eval(expression, before).as_real();
  }

  script::type_registry types_;
  std::string error_;
};

}  // namespace builtintest
