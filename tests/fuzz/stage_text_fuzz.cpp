// Boss and stage files are outside input: the stage file's block scan and sub-block registration, the
// plural path-data scan and the "SetLife" weight scan must end on any bytes, keep groups in order and
// never open a step that leaves the program directory.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <memory>
#include <set>
#include <string>

#include "platform/path_confinement.h"
#include "script/script_vosk_base.h"
#include "stg/stage/plural_path_data.h"
#include "stg/stage/script_sub_blocks.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// A script object over the fuzzed file text, as a stage file's loader is.
class FuzzScript : public CSTGScriptVoskBase {
 public:
  explicit FuzzScript(std::shared_ptr<const std::string> text) { fileText_ = std::move(text); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  auto shared = std::make_shared<const std::string>(text);
  FuzzScript script(shared);
  if (std::optional<ScriptMainBlock> main = ExtractScriptMainBlock(script, text, "script_stage_main"))
    Check(main->lineOffset >= 0 && main->text.size() <= text.size());
  CompiledScriptCache::Blocks blocks;
  if (RegisterScriptSubBlocks(script, shared, std::make_shared<script::type_registry>(), &blocks)) {
    for (const auto& [name, block] : blocks) Check(block->sourceText && block->fileText == shared);
  }

  int32_t group = 0;
  for (const PluralStepPath& step : ReadPluralStepPaths(text, "C:\\game\\script\\p.txt", "C:\\game\\")) {
    Check(step.path.rfind("C:\\game\\", 0) == 0);
    Check(step.group >= group);
    group = step.group;
  }

  (void)ReadSetLifeWeight(text);

  // Every step reads the input again, so the weight scan runs over the same bytes; a file is opened
  // once however many steps name it.
  struct InputAsEveryFile : StepFileSource {
    explicit InputAsEveryFile(const std::string& input) : text(input) {}
    std::string KeyOf(const std::string& path) override { return path; }
    ReadResult Read(const std::string& path, uint64_t maxBytes, std::string* out) override {
      Check(platform::IsWithinApplicationDirectory(path));
      Check(opened.insert(path).second);
      if (text.size() > maxBytes) return ReadResult::kTooLarge;
      *out = text;
      return ReadResult::kRead;
    }
    const std::string& text;
    std::set<std::string> opened;
  } files(text);
  PluralPathData plural = ReadPluralPathData(text, "script\\p.txt", "", files);
  Check(plural.steps.size() <= kMaxPluralSteps);
  Check(plural.failure != PluralReadFailure::None || plural.steps.empty() || !files.opened.empty());
  return 0;
}
