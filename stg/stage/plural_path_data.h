#pragma once
// The path data of a Plural script: the boss scripts ("steps") its "#ScriptPath[...]" lines name, in
// groups split by "#ScriptNextStep", each weighted by the integer its script gives "SetLife". One
// reader serves the game start's check and the boss-file loader; each reports failures its own way.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "stg/stage/step_file_source.h"

// Whether the text holds "#ScriptPathData" anywhere.
bool HasPluralPathData(const std::string& text);

struct PluralStepPath {
  int32_t group;
  std::string path;  // program directory included
};

// The steps of the data starting at the first "#ScriptPath": a path containing ".\" lies beside the
// plural file (its drive and directory + what follows the first ".\"), any other under the program
// directory. "#EndScriptPathData", the end of the text or a "#ScriptPath" without a closed bracket
// ends the data; any other token is passed over with the character after it. The reading stops once
// it has one step more than kMaxPluralSteps.
std::vector<PluralStepPath> ReadPluralStepPaths(const std::string& text, const std::string& pluralFilePath,
                                                const std::string& programDirectory);

// The integer a step script passes to "SetLife", searched from the first "enemy_script_main" when
// there is one: blanks, an optional sign and digits at the start of its bracket (0 without a digit
// or a bracket; saturated at the 32-bit range). Nothing when the script has no "SetLife".
std::optional<int32_t> ReadSetLifeWeight(const std::string& text);

// The most steps one plural may list: a step is a boss fight of seconds at least, so a thousand are
// hours of play; real plurals list a few dozen. Past it no step file is read and the plural fails.
inline constexpr size_t kMaxPluralSteps = 1024;

// The most bytes one plural's start reads of its step files: each file once, whatever the number of
// steps or spellings that name it. Real plurals' steps are some dozen files of tens of KiB; this is four
// of the largest script files. Past it the plural fails before the file that would pass it is read.
inline constexpr uint64_t kMaxPluralReadBytes = uint64_t{64} << 20;

enum class PluralReadFailure { None, Missing, NoSetLife, TooManySteps, TooMuchToRead };
// The message of TooMuchToRead, followed by the step's path (UTF-8).
inline constexpr char kPluralTooMuchText[] = "ScriptPath的文件过大\n";

struct PluralStep {
  int32_t group;
  int32_t weight;
  std::string path;
};

struct PluralPathData {
  std::vector<PluralStep> steps;  // the steps read before a failure
  PluralReadFailure failure = PluralReadFailure::None;
  std::string failedPath;  // the step that is missing, has no "SetLife" or would read too much
};

// Every step with its weight, stopping at the first step whose file is missing (a path leaving the
// program directory counts as missing and is never opened), has no "SetLife", or would take the bytes
// read past kMaxPluralReadBytes. Each file is read once however many steps name it, under whatever
// spellings. More than kMaxPluralSteps steps fail before any is opened, with the plural file as the
// failed path.
PluralPathData ReadPluralPathData(const std::string& text, const std::string& pluralFilePath,
                                  const std::string& programDirectory, StepFileSource& files);
