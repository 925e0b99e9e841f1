/*
 * Starts a game from a chosen script. A catalogue record becomes a request, which the caller may
 * complete with a player or a replay; StartGame then adds the scene task, reads the main script
 * once, and gives the scene its script paths, background and music before the stage starts. A
 * start that fails after the task was added removes it again, so no half-prepared scene stays
 * behind. Files are read either from the request's archive or from disk, as its inPack flag says.
 */
#include "front/game_start.h"

#include <cstdlib>
#include <memory>
#include <optional>

#include "framework/app/game_app_base.h"
#include "framework/file/file.h"
#include "framework/file/pack_file.h"
#include "framework/file/parsed_file_limit.h"
#include "framework/file/string_util.h"
#include "framework/graphics/direct_graphics.h"
#include "framework/task/task_manager.h"
#include "front/menu_support.h"
#include "front/plural_check.h"
#include "platform/path_confinement.h"
#include "platform/path_text.h"
#include "script/script_text.h"
#include "stg/stage/start_fade_in.h"
#include "stg/stage/stg_system.h"
#include "stg/stage/system_services.h"

namespace {

constexpr size_t kBackgroundBracketBytes = 255;  // what a 256-byte buffer holds before its NUL

}  // namespace

// The player, the replay path and the mark that the player select has run are not in the record;
// they keep their defaults until the caller sets them.
GameStartRequest GameStartRequestFor(const CScriptInfo& script) {
  GameStartRequest request;
  request.path = script.path;
  request.inPack = script.inPack;
  request.packEntry = script.packEntry;
  request.type = script.type;
  request.title = script.title;
  request.playLevel = script.playLevel;
  request.bgm = script.bgm;
  request.scriptVersion = script.scriptVersion;
  return request;
}

// What `name` means depends on the request: an entry name when the script is in an archive, a path
// to open as it stands otherwise. A file that is missing or over the size limit gives nothing,
// which differs from an empty file's empty string.
std::optional<std::string> ReadScriptFileOf(const GameStartRequest& request, const std::string& name) {
  if (request.inPack == 1) {
    CPackFile pack;
    if (!pack.Open(front::ProgramDirectory() + request.path, 1) || !pack.LoadEntry(name, kMaxParsedFileSize))
      return std::nullopt;
    return std::string(reinterpret_cast<const char*>(pack.GetData()), pack.GetDataSize());
  }
  CFile file;
  std::unique_ptr<uint8_t[]> data;
  uint32_t size = 0;
  if (!file.Open(name, 1) || !file.ReadWhole(&data, &size, kMaxParsedFileSize)) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(data.get()), size);
}

std::optional<std::string> ReadMainScriptText(const GameStartRequest& request) {
  return ReadScriptFileOf(request, request.inPack == 1 ? request.packEntry : front::ProgramDirectory() + request.path);
}

// A missing or unclosed setting, or an unknown first word, gives the default choice. "IceMountain"
// gives kind 1 and "User" kind 256, with an image path and two speeds.
BackgroundChoice ReadBackgroundSetting(const std::string& scriptText, const std::string& scriptPath) {
  BackgroundChoice choice;
  size_t at = scriptText.find("#BackGround");
  if (at == std::string::npos) return choice;
  std::optional<BracketBlock> block = ExtractBracketBlock(std::string_view(scriptText).substr(at), "[", "]");
  if (!block) return choice;
  // The bracket's text with the terminator a token stops at.
  std::string inside = block->text.substr(0, kBackgroundBracketBytes);
  inside.push_back('\0');
  std::optional<ScriptToken> first = ReadScriptToken(inside, 0);
  if (!first) return choice;
  if (first->token == "IceMountain") {
    choice.kind = 1;
    return choice;
  }
  if (first->token != "User") return choice;

  std::string values[3];
  int count = 0;
  size_t position = PastCharacter(inside, first->position);
  while (count < 3) {
    std::optional<ScriptToken> token = ReadScriptToken(inside, position);
    if (!token) break;
    // Empty tokens do not use up a place. After "User", the tokens "a.png", an empty one and "0.5"
    // give the image and speedX; speedY has no text left and becomes 0.
    if (!token->token.empty()) values[count++] = token->token;
    size_t next = PastCharacter(inside, token->position);
    // At the end of the text the position stops moving. Empty tokens do not raise the count, so
    // without this check the loop could go on for ever.
    if (next == position) break;
    position = next;
  }
  choice.kind = 256;
  // No image named: the user background without a path. One outside the program directory is
  // refused the same way.
  std::string image = ResolveRelativePath(scriptPath, values[0]);
  // The check is made on the resolved path, since that is the one the scene gets. A refused image
  // leaves the path empty but keeps kind 256 and the speeds.
  if (!image.empty() && platform::IsWithinApplicationDirectory(image)) choice.imagePath = std::move(image);
  choice.speedX = static_cast<float>(std::strtod(values[1].c_str(), nullptr));
  choice.speedY = static_cast<float>(std::strtod(values[2].c_str(), nullptr));
  return choice;
}

// Returns false with nothing added when the task manager or the application is missing. Every
// later failure must delete the scene task before returning.
bool StartGame(const GameStartRequest& request) {
  CTaskManager* taskList = stg::GetGameTaskManager();
  CGameAppBase* app = GetGameApp();
  if (taskList == nullptr || app == nullptr) return false;
  CTaskManager& tasks = *taskList;
  const std::string directory = app->GetCurrentDirectory();
  // For a packed script this is the entry name, and the archive's own path goes to the scene
  // separately.
  const std::string& scriptFile = request.inPack == 1 ? request.packEntry : request.path;

  if (!tasks.AddTask(new CSTGSystem(), CSTGSystem::kTaskId, 0, 7)) return false;
  CSTGSystem* scene = GetSTGSystem();
  // Read once for the whole start: the plural check and the background setting both look at it.
  const std::optional<std::string> mainText = ReadMainScriptText(request);
  if (request.inPack == 1) scene->SetScriptPackPath(request.path);
  scene->SetScriptPath(scriptFile);
  scene->SetPlayLevelText(request.playLevel);
  // A single script is its own whole path list and a stage script only sets a flag. Any other type
  // has its list filled by the plural check, which can refuse the start.
  if (request.type == 0) {
    scene->GetScriptPathList().Add(0, 0, directory + scriptFile);
  } else if (request.type == 2) {
    scene->stageScriptFlag = 1;
  } else if (!CheckPluralPaths(request, mainText, scene->GetScriptPathList())) {
    tasks.DeleteTask(CSTGSystem::kTaskId);
    return false;
  }
  // Comes after the branches above, when the path list has been filled.
  scene->GetScriptPathList().SetCurrentStep(0);
  scene->SetReplayIdText(scriptFile, request.title);
  scene->SetStageSlots({1, 0, 0, 0, 0, 0, 0});
  scene->SetPlayerSelectInfo(request.player);
  // The chosen player's archive belongs to the play; the player select registers it when it runs, a
  // replay when it is loaded, and the scene unregisters it at its end.
  if (request.replayPath.empty() && !request.playerSelectRan && !request.player.packFile.empty())
    app->AddPackFile(request.player.packFile);

  BackgroundChoice background;
  // For a packed script request.path is the archive, so a relative image is looked for beside the
  // archive. If the main text could not be read, the default background is still set below.
  if (mainText) background = ReadBackgroundSetting(*mainText, request.path);
  scene->GetBackGroundSetting().Set(background.kind, background.imagePath, background.speedX, background.speedY);
  scene->SetBgmPath(request.bgm);

  // A start without a replay records a new one; otherwise the replay must load before playback
  // begins. Either is settled before the stage starts.
  if (request.replayPath.empty()) {
    scene->BeginReplayRecord();
  } else {
    if (!scene->LoadReplay(request.replayPath)) {
      tasks.DeleteTask(CSTGSystem::kTaskId);
      return false;
    }
    scene->BeginReplayPlayback();
  }
  scene->StartStage();
  scene->scriptVersion = request.scriptVersion;

  // A missing graphics object is tolerated here and does not fail the start.
  if (CDirectGraphics* graphics = GetDirectGraphics()) graphics->SetBack2Mode(0);
  stg::AddFadeInFromMenus();
  return true;
}
