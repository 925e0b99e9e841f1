/*
 * Checks before a plural game starts that its steps can be read, and fills the scene's path list
 * with them. ReadPluralPathData does the reading through a step source; CheckPluralPaths picks
 * that source, copies the steps and turns a failure into one error box. The result is true only
 * when there was no failure.
 */
#include "front/plural_check.h"

#include <optional>

#include "front/game_start.h"
#include "front/menu_support.h"
#include "stg/stage/plural_path_data.h"
#include "stg/stage/script_path_list.h"

namespace {

void ShowScriptError(const std::string& text) { front::ShowBox("ScriptError", text); }

void ShowMissing(const std::string& path) {
  ShowScriptError(front::Text("Script文件\n") + path + front::Text("\n没有找到"));
}

}  // namespace

bool CheckPluralPaths(const GameStartRequest& request, const std::optional<std::string>& main, ScriptPathList& list) {
  const std::string directory = front::ProgramDirectory();
  if (!main) {
    // The script itself is gone (removed or replaced since the list was made).
    ShowMissing(directory + (request.inPack == 1 ? request.packEntry : request.path));
    return false;
  }
  // The steps come from where the main script came from.
  DiskStepFiles disk;
  PackStepFiles pack(directory + request.path);
  // Both sources are declared outside the choice, since steps only refers to one of them and must
  // stay valid during the reading.
  StepFileSource& steps = request.inPack == 1 ? static_cast<StepFileSource&>(pack) : disk;
  const PluralPathData data = ReadPluralPathData(*main, directory + request.path, directory, steps);
  // Steps are added before the failure is looked at, so after a false result the list may hold
  // some of them.
  for (const PluralStep& step : data.steps) list.Add(step.group, step.weight, step.path);
  switch (data.failure) {
    case PluralReadFailure::None:
      return true;
    case PluralReadFailure::Missing:
      ShowMissing(data.failedPath);
      return false;
    case PluralReadFailure::NoSetLife:
      ShowScriptError(front::Text("SetLife未找到\n") + data.failedPath);
      return false;
    case PluralReadFailure::TooManySteps:
      ShowScriptError(front::Text("ScriptPath过多\n") + data.failedPath);
      return false;
    case PluralReadFailure::TooMuchToRead:
      ShowScriptError(front::Text(kPluralTooMuchText) + data.failedPath);
      return false;
  }
  return false;
}
