#include "stg/stage/plural_path_data.h"

#include <limits>
#include <string_view>
#include <unordered_map>

#include "framework/file/string_util.h"
#include "platform/path_confinement.h"
#include "script/script_text.h"

namespace {

// A text as the token reader scans it: up to and including its final zero, so a token at the very
// end is still ended.
std::string_view Scanned(const std::string& text) { return std::string_view(text.c_str(), text.size() + 1); }

std::string StepPath(const std::string& written, const std::string& pluralFilePath,
                     const std::string& programDirectory) {
  if (written.find(".\\") != std::string::npos) return ResolveRelativePath(pluralFilePath, written);
  return programDirectory + written;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

bool HasPluralPathData(const std::string& text) { return text.find("#ScriptPathData") != std::string::npos; }

std::vector<PluralStepPath> ReadPluralStepPaths(const std::string& text, const std::string& pluralFilePath,
                                                const std::string& programDirectory) {
  std::vector<PluralStepPath> steps;
  size_t position = text.find("#ScriptPath");
  if (position == std::string::npos) return steps;
  const std::string_view scanned = Scanned(text);
  int32_t group = 0;
  while (position < scanned.size() && steps.size() <= kMaxPluralSteps) {
    std::optional<ScriptToken> token = ReadScriptToken(scanned, position);
    if (!token) break;
    if (token->token == "#EndScriptPathData") break;
    if (token->token == "#ScriptPath") {
      const size_t open = text.find('[', token->position);
      if (open == std::string::npos) break;
      std::optional<BracketBlock> block = ExtractBracketBlock(scanned.substr(open), "[", "]");
      if (!block) break;
      steps.push_back({group, StepPath(block->text, pluralFilePath, programDirectory)});
      position = open + block->position;
    } else if (token->token == "#ScriptNextStep") {
      if (group < std::numeric_limits<int32_t>::max()) ++group;
      position = token->position;
    } else {
      position = PastCharacter(scanned, token->position);
    }
  }
  return steps;
}

std::optional<int32_t> ReadSetLifeWeight(const std::string& text) {
  size_t from = text.find("enemy_script_main");
  if (from == std::string::npos) from = 0;
  const size_t call = text.find("SetLife", from);
  if (call == std::string::npos) return std::nullopt;
  std::optional<BracketBlock> block = ExtractBracketBlock(Scanned(text).substr(call), "(", ")");
  if (!block) return 0;
  const std::string& inside = block->text;
  size_t i = 0;
  while (i < inside.size() && IsBlank(inside[i])) ++i;
  bool negative = false;
  if (i < inside.size() && (inside[i] == '+' || inside[i] == '-')) negative = inside[i++] == '-';
  int64_t value = 0;
  const int64_t limit = negative ? -static_cast<int64_t>(std::numeric_limits<int32_t>::min())
                                 : std::numeric_limits<int32_t>::max();
  for (; i < inside.size() && inside[i] >= '0' && inside[i] <= '9'; ++i) {
    value = value * 10 + (inside[i] - '0');
    if (value > limit) value = limit;
  }
  return static_cast<int32_t>(negative ? -value : value);
}

PluralPathData ReadPluralPathData(const std::string& text, const std::string& pluralFilePath,
                                  const std::string& programDirectory, const ScriptFileOpener& open) {
  PluralPathData data;
  std::vector<PluralStepPath> steps = ReadPluralStepPaths(text, pluralFilePath, programDirectory);
  if (steps.size() > kMaxPluralSteps) {
    data.failure = PluralReadFailure::TooManySteps;
    data.failedPath = pluralFilePath;
    return data;
  }
  // The weight of each file read so far (a file without "SetLife" ends the reading, so every one kept
  // has a weight).
  std::unordered_map<std::string, int32_t> weights;
  for (PluralStepPath& step : steps) {
    std::optional<int32_t> weight;
    if (const auto known = weights.find(step.path); known != weights.end()) {
      weight = known->second;
    } else {
      std::optional<std::string> stepText;
      if (platform::IsWithinApplicationDirectory(step.path)) stepText = open(step.path);
      if (!stepText) {
        data.failure = PluralReadFailure::Missing;
        data.failedPath = std::move(step.path);
        return data;
      }
      weight = ReadSetLifeWeight(*stepText);
      if (weight) weights.emplace(step.path, *weight);
    }
    if (!weight) {
      data.failure = PluralReadFailure::NoSetLife;
      data.failedPath = std::move(step.path);
      return data;
    }
    data.steps.push_back({step.group, *weight, std::move(step.path)});
  }
  return data;
}
