/*
 * Joins the program directory and the resolved player file, and hands the result out only after
 * the finished string has passed the confinement check.
 */
#include "stg/stage/player_script_path.h"

#include "framework/app/game_app_base.h"
#include "framework/file/string_util.h"
#include "platform/path_confinement.h"

bool IsBuiltInPlayerType(int32_t type) { return type == 0 || type == 1 || type == 10 || type == 11; }

std::optional<std::string> PlayerScriptPath(const std::string& playerFile, const std::string& mainScriptPath) {
  CGameAppBase* app = GetGameApp();
  // Without an app object the prefix is empty, and the resolved path is checked as it stands.
  std::string path = (app != nullptr ? app->GetCurrentDirectory() : std::string()) +
                     ResolveRelativePath(mainScriptPath, playerFile);
  if (!platform::IsWithinApplicationDirectory(path)) return std::nullopt;
  return path;
}
