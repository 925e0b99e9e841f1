/*
 * Turns a plural script's text into a weighted step list in two passes: a token scan collects the
 * paths with their group numbers, then each step's file is looked up for its "SetLife" integer.
 * The step count is checked between the passes, so an overlong list costs no file access. A
 * failure in the second pass is returned inside the result, next to the steps gathered before it.
 * Steps whose files share a key share one weight.
 */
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
  // The match may be anywhere in the text, so "..\boss.txt" also counts as relative: it contains
  // ".\".
  if (written.find(".\\") != std::string::npos) return ResolveRelativePath(pluralFilePath, written);
  return programDirectory + written;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

bool HasPluralPathData(const std::string& text) { return text.find("#ScriptPathData") != std::string::npos; }

std::vector<PluralStepPath> ReadPluralStepPaths(const std::string& text, const std::string& pluralFilePath,
                                                const std::string& programDirectory) {
  std::vector<PluralStepPath> steps;
  // This also matches the front of "#ScriptPathData", so the scan may begin at that header, which
  // is no step and falls to the last branch below.
  size_t position = text.find("#ScriptPath");
  if (position == std::string::npos) return steps;
  const std::string_view scanned = Scanned(text);
  int32_t group = 0;
  // The <= lets the loop collect 1025 steps, one over the limit, which is how ReadPluralPathData
  // tells too many from exactly 1024.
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
      // The block's position counts from the opening bracket, so open is added to get back to an
      // offset in the whole text.
      position = open + block->position;
    } else if (token->token == "#ScriptNextStep") {
      // Stays at the top value, since overflowing a signed integer is undefined.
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
  // The largest magnitude depends on the sign: 2147483648 after a minus, 2147483647 otherwise. The
  // minimum is widened before it is negated because the result does not fit in 32 bits.
  const int64_t limit = negative ? -static_cast<int64_t>(std::numeric_limits<int32_t>::min())
                                 : std::numeric_limits<int32_t>::max();
  for (; i < inside.size() && inside[i] >= '0' && inside[i] <= '9'; ++i) {
    value = value * 10 + (inside[i] - '0');
    // Clamping after each digit keeps value below about ten times the limit, so a digit string of
    // whatever length cannot overflow 64 bits. "-99999999999" ends as -2147483648.
    if (value > limit) value = limit;
  }
  return static_cast<int32_t>(negative ? -value : value);
}

PluralPathData ReadPluralPathData(const std::string& text, const std::string& pluralFilePath,
                                  const std::string& programDirectory, StepFileSource& files) {
  PluralPathData data;
  std::vector<PluralStepPath> steps = ReadPluralStepPaths(text, pluralFilePath, programDirectory);
  if (steps.size() > kMaxPluralSteps) {
    data.failure = PluralReadFailure::TooManySteps;
    data.failedPath = pluralFilePath;
    return data;
  }
  auto fail = [&](PluralReadFailure failure, std::string& path) {
    data.failure = failure;
    data.failedPath = std::move(path);
    return data;
  };
  // The weight of each file read so far, by the file (a file without "SetLife" ends the reading, so
  // every one kept has a weight).
  std::unordered_map<std::string, int32_t> weights;
  uint64_t read = 0;
  for (PluralStepPath& step : steps) {
    // An empty key stands both for a path outside the program directory and for a file the source
    // gives no key, so both end as Missing. KeyOf is not called for an outside path.
    const std::string key = platform::IsWithinApplicationDirectory(step.path) ? files.KeyOf(step.path) : std::string();
    if (key.empty()) return fail(PluralReadFailure::Missing, step.path);
    int32_t weight = 0;
    if (const auto known = weights.find(key); known != weights.end()) {
      weight = known->second;
    } else {
      std::string stepText;
      // The budget passed on is what the earlier files left: after 60 MiB, the next file may take
      // 4 MiB. Steps found in weights cost nothing.
      switch (files.Read(step.path, kMaxPluralReadBytes - read, &stepText)) {
        case StepFileSource::ReadResult::kRead:
          break;
        case StepFileSource::ReadResult::kMissing:
          return fail(PluralReadFailure::Missing, step.path);
        case StepFileSource::ReadResult::kTooLarge:
          return fail(PluralReadFailure::TooMuchToRead, step.path);
      }
      read += stepText.size();
      const std::optional<int32_t> found = ReadSetLifeWeight(stepText);
      if (!found) return fail(PluralReadFailure::NoSetLife, step.path);
      weight = *found;
      weights.emplace(key, weight);
    }
    data.steps.push_back({step.group, weight, std::move(step.path)});
  }
  return data;
}
