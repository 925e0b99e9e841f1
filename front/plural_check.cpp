#include "front/plural_check.h"

#include <memory>
#include <optional>

#include "framework/app/game_app_base.h"
#include "framework/file/file.h"
#include "framework/file/pack_file.h"
#include "front/game_start.h"
#include "front/menu_support.h"
#include "stg/stage/plural_path_data.h"
#include "stg/stage/script_path_list.h"

namespace {

// A step's file: the archive's entry of that name for a script in an archive, else the disk file.
std::optional<std::string> ReadStepFile(const GameStartRequest& request, const std::string& directory,
                                        const std::string& path) {
  if (request.inPack == 1) {
    CPackFile pack;
    if (!pack.Open(directory + request.path, 1) || !pack.LoadEntry(path)) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(pack.GetData()), pack.GetDataSize());
  }
  CFile file;
  std::unique_ptr<uint8_t[]> data;
  uint32_t size = 0;
  if (!file.Open(path, 1) || !file.ReadWhole(&data, &size)) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(data.get()), size);
}

void ShowScriptError(const std::string& text) { front::ShowBox("ScriptError", text); }

void ShowMissing(const std::string& path) {
  ShowScriptError(front::Text("Script文件\n") + path + front::Text("\n没有找到"));
}

}  // namespace

bool CheckPluralPaths(const GameStartRequest& request, ScriptPathList& list) {
  CGameAppBase* app = GetGameApp();
  const std::string directory = app != nullptr ? app->GetCurrentDirectory() : std::string();
  const std::optional<std::string> main = ReadMainScriptText(request);
  if (!main) {
    // The script itself is gone (removed or replaced since the list was made).
    ShowMissing(directory + (request.inPack == 1 ? request.packEntry : request.path));
    return false;
  }
  const PluralPathData data =
      ReadPluralPathData(*main, directory + request.path, directory,
                         [&](const std::string& path) { return ReadStepFile(request, directory, path); });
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
  }
  return false;
}
