#pragma once
// The game start: makes the stage scene (task 1001) for one script, hands it the script's paths and
// settings and the chosen player, starts recording (or loads a replay and starts its playback),
// starts the first stage and fades the menu out. The script detail panel calls it, as does the
// headless driver. It runs inside a work pass: the scene first works in the next frame.
#include <cstdint>
#include <optional>
#include <string>

#include "front/catalogue/script_info.h"
#include "stg/stage/player_select_info.h"

struct GameStartRequest {
  // The script, from its catalogue record.
  std::string path;  // the script file, or the archive that holds it (relative to the program directory)
  int32_t inPack = 0;
  std::string packEntry;
  int32_t type = 0;  // 0 Single, 1 Plural, 2 Stage
  std::string title;
  std::string playLevel;
  std::string bgm = "bgm\\bgm.wav";
  int32_t scriptVersion = 1;
  // The player and whether the player select ran (it registers the player's archive itself).
  CPlayerSelectInfo player;
  bool playerSelectRan = false;
  // A replay file to play back (its full path); empty for a normal play.
  std::string replayPath;
};

// The request for a script's catalogue record: its paths and settings, with the player, the replay
// and whether the player select ran left to the caller.
GameStartRequest GameStartRequestFor(const CScriptInfo& script);

// The "#BackGround" setting of a script text: kind 0 default, 1 ice mountain, 256 a user image with
// its path (made relative to the program directory) and two speeds. Absent or malformed give the
// default; "User" without an image, or with one that would leave the program directory, has no path.
struct BackgroundChoice {
  int32_t kind = 0;
  std::string imagePath;
  float speedX = 0.0f;
  float speedY = 0.0f;
};
BackgroundChoice ReadBackgroundSetting(const std::string& scriptText, const std::string& scriptPath);

// A file of the request's script: for a script in an archive the archive's entry `name`, else the
// disk file `name` (its full path). Nothing when it cannot be read or is larger than kMaxParsedFileSize.
std::optional<std::string> ReadScriptFileOf(const GameStartRequest& request, const std::string& name);
// The main script's text: the archive's entry for a script in an archive, else the file.
std::optional<std::string> ReadMainScriptText(const GameStartRequest& request);

// True when the play started. False for a refused replay or a Plural script whose path check failed
// (the scene is deleted again, nothing stays registered).
bool StartGame(const GameStartRequest& request);
