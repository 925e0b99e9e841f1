/*
 * Works out and checks the paths that common data is saved under. One function derives a name from
 * the script's path, one confines a name a script chose, and the last judges a relative path as a
 * write target after putting the program directory before it.
 */
#include "stg/stage/common_data_paths.h"

#include <string_view>
#include <vector>

#include "platform/path_confinement.h"
#include "platform/path_text.h"
#include "platform/write_target.h"
#include "script/script_vosk_base.h"
#include "stg/stage/common_data_magic.h"

std::optional<std::string> DefaultCommonDataSaveName(const std::string& scriptPath) {
  const size_t extension = platform::ExtensionOffset(scriptPath);
  const std::string stem = scriptPath.substr(0, extension == std::string::npos ? scriptPath.size() : extension);
  // No folder list is passed here, unlike below.
  return platform::ConfinePath(stem + "_save.dat");
}

namespace {

// The folders a script may save into; each may be a link the user made.
const std::vector<std::string_view> kAllowed = {"snapshot", "script", "player"};

}  // namespace

std::optional<std::string> ConfineCommonDataPath(const std::string& path) {
  const size_t nameAt = platform::FileNameOffset(path);
  // Just the folder part is confined; the file name is joined on unchanged.
  const std::optional<std::string> directory = platform::ConfinePath(std::string_view(path).substr(0, nameAt), kAllowed);
  if (!directory) return std::nullopt;
  return *directory + "\\" + path.substr(nameAt);
}

platform::WriteTarget CheckCommonDataSaveTarget(const std::string& path) {
  return platform::CheckWriteTarget(CSTGScriptVoskBase::ProgramDirectory() + path, kCommonDataMagic, kAllowed);
}
