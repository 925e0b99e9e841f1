// Arbitrary text through first-generation loading, @Initialize, a few frames and @Finalize, plus the
// plain evaluator: no crash, no sanitizer report, no hang (statements are budgeted).
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/message_box.h"
#include "script/firstgen/game_script_base.h"

namespace {
// Loads the input bytes as a script into a small interpreter subclass and drives it through
// initialize, eight steps and finalize, then evaluates the start of the same bytes in a separate
// plain evaluator. The subclass registers a few statements and a function, answers those itself
// and passes other calls to its base class. The statement budget is set before any script runs.
class FuzzKind : public CTScriptBase {
 public:
  FuzzKind() {
    AddStatement("Out", 1);
    AddStatement("Pause", 0);
    AddStatement("Shot", 2);
    AddFunction("Get", 0);
    AddVariable("RED01", 256);
    Reset();
    SetPath("fuzz.txt");
  }
  int32_t CallStatement(CallRecord r) override {
    if (r.name == "Out") {
      sink += Evaluate(r.args[0]);
      return 1;
    }
    if (r.name == "Pause") return 0;
    if (r.name == "Shot") {
      sink += EvaluateShotGraphic(r.args[0]);
      sink += StripBlanks(r.args[1]).size();
      return 1;
    }
    return ExecuteAppStatement(std::move(r));
  }
  double CallFunction(CallRecord r) override {
    if (r.name == "Get") return 3;
    return CTScriptBase::CallFunction(std::move(r));
  }
  double sink = 0;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool hooked = [] {
    platform::SetMessageBoxHook([](std::string_view, std::string_view, unsigned) { return 1; });
    return true;
  }();
  (void)hooked;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  FuzzKind s;
  s.SetStatementBudget(5000);
  // The size guard covers data[2]. The range may be reversed or negative: 10 bytes with data[2] =
  // 200 give an end of -190.
  if (size > 2 && data[0] == '#') s.SetBlockRange(data[1], int32_t(size) - data[2]);
  s.LoadText(text);
  // Clamped before the cast, since a negative start would turn into a huge size_t.
  s.RunInitialize(size_t(s.GetBlockStart() < 0 ? 0 : s.GetBlockStart()));
  for (int i = 0; i < 8; ++i) s.Step();
  s.RunFinalize(0);
  s.SplitStatements();
  CScriptBase plain;
  plain.Reset();
  plain.AddVariable("x", 2);
  plain.EvaluateExpression(text.substr(0, 512));
  return 0;
}
