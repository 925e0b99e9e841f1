#pragma once
// A small first-generation script kind for tests: Out(x) records values, Pause() suspends, Twice is
// registered twice, Seven and Add are value builtins; message boxes are captured.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/message_box.h"
#include "script/firstgen/game_script_base.h"
#include "script/firstgen/game_services.h"

namespace firstgen_test {

class TestKind : public CTScriptBase {
 public:
  TestKind() {
    AddStatement("Out", 1);
    AddStatement("Pause", 0);
    AddStatement("Twice", 1);
    AddStatement("Twice", 1);
    AddFunction("Seven", 0);
    AddFunction("Add", 2);
    Reset();
    SetPath("test.txt");
  }
  int32_t CallStatement(CallRecord r) override {
    if (r.name == "Out" || r.name == "Twice") {
      out.push_back(Evaluate(r.args.at(0)));
      return 1;
    }
    if (r.name == "Pause") return 0;
    return ExecuteAppStatement(std::move(r));
  }
  double CallFunction(CallRecord r) override {
    if (r.name == "Seven") return 7;
    if (r.name == "Add") return Evaluate(r.args.at(0)) + Evaluate(r.args.at(1));
    return CTScriptBase::CallFunction(std::move(r));
  }
  std::vector<double> out;
};

struct Box {
  std::string caption, text;
};

class FirstGenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetMessageBoxHook([this](std::string_view caption, std::string_view text, unsigned) {
      boxes.push_back({std::string(caption), std::string(text)});
      return platform::IDOK;
    });
  }
  void TearDown() override {
    platform::SetMessageBoxHook({});
    SetFirstGenGameServices(nullptr);  // a test that stopped early may have left a local installed
  }

  // Loads the text and runs @Initialize; true when both succeeded.
  bool Start(TestKind& s, std::string_view text) { return s.LoadText(text) && s.RunInitialize(0); }
  // The values a body written into @Initialize records.
  std::vector<double> RunInit(std::string_view body) {
    TestKind s;
    Start(s, "@Initialize {\n" + std::string(body) + "\n}\n@MainLoop { }\n");
    return s.out;
  }

  std::vector<Box> boxes;
};

}  // namespace firstgen_test
