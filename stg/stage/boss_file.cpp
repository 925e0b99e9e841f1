/*
 * Turns a boss path into steps in the caller's path list. The text comes from the disk or else
 * from the pack, and the source that supplied it also supplies the step files; text without plural
 * data becomes one step of its own. The list is emptied before anything is read, and step 0 is
 * selected only when nothing failed.
 */
#include "stg/stage/boss_file.h"

#include <optional>

#include "platform/path_confinement.h"
#include "stg/stage/script_file_source.h"
#include "stg/stage/step_file_source.h"

BossFileLoad LoadBossFile(const std::string& path, const std::string& programDirectory,
                          const std::string& scriptPackPath, ScriptPathList& list) {
  BossFileLoad load;
  load.record.path = path;
  list.Clear();
  const std::string filePath = programDirectory + path;
  const std::string archive = programDirectory + scriptPackPath;
  // A path leaving the program directory is a missing file, on disk and in the pack alike.
  const bool confined = platform::IsWithinApplicationDirectory(filePath);
  std::optional<std::string> text;
  if (confined) text = ReadConfinedDiskFile(filePath);
  if (!text && confined && !scriptPackPath.empty()) {
    text = ReadConfinedPackEntry(archive, filePath);
    load.record.fromPackFlag = text ? 1 : 0;
  }
  // Tests the optional, not the length, so an empty file that was read goes on as text.
  if (!text) {
    load.failure = PluralReadFailure::Missing;
    load.failedPath = filePath;
    return load;
  }
  if (!HasPluralPathData(*text)) {
    list.Add(0, 0, filePath);
  } else {
    load.record.pluralFlag = 1;
    DiskStepFiles disk;
    PackStepFiles pack(archive);
    // The cast gives both branches the base type, so the reference binds to either source without
    // a copy.
    StepFileSource& steps = load.record.fromPackFlag != 0 ? static_cast<StepFileSource&>(pack) : disk;
    PluralPathData data = ReadPluralPathData(*text, filePath, programDirectory, steps);
    for (const PluralStep& step : data.steps) list.Add(step.group, step.weight, step.path);
    if (data.failure != PluralReadFailure::None) {
      load.failure = data.failure;
      load.failedPath = std::move(data.failedPath);
      return load;
    }
  }
  list.SetCurrentStep(0);
  return load;
}
