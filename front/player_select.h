#pragma once
// The player select (task 5): the characters and shot types a script may be played with, six per
// page, with the picture and description of the one under the cursor. The choices follow the
// script's #Player or, without one, the player policy; "SERAN" and "TOVELA" are the built-in players
// (two shot types each), "FREE" every player found at start-up, any other name a player script file
// or an archive's entries. OK hands the choice to the detail panel, cancel goes back to it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "front/catalogue/script_info.h"
#include "script/script_boxes.h"
#include "stg/menu/menu_base.h"
#include "stg/stage/player_select_info.h"

class CTexture;

class CSelectPlayer : public CMenuBase {
 public:
  CSelectPlayer(CScriptInfo played, int32_t listMode);
  // Deletes the pictures its own loads made (and the shot textures when present) and remembers the
  // cursor.
  ~CSelectPlayer() override;
  void Work() override;
  void Render() override;

  const std::vector<CPlayerSelectInfo>& GetEntries() const { return entries; }

  std::vector<CPlayerSelectInfo> entries;
  CScriptInfo script;
  int32_t rowsPerPage = 6;
  float pictureOffset = -128.0f;
  int32_t pictureAlpha = 0;
  int32_t shownEntry = 0;
  int32_t decideCounter = 0;

 private:
  void AddBuiltins(const std::string& token);
  void AddFile(const std::string& token);
  void AddPackEntries(const std::string& archive, const std::vector<std::string>& names);
  int32_t Selected() const;
  void ShowPicture(int32_t entry);

  std::string picture_;                   // the picture shown (empty: none)
  std::vector<std::string> ownPictures_;  // pictures this menu's loads made
  std::unique_ptr<CTexture> description_;  // the description drawn, kept while its text is the same
  std::string descriptionText_;
  // The header of each player file read while the menu is made, by file (or archive and entry): a
  // list may name one file many times, and each is read once. Nothing: no player header.
  std::unordered_map<std::string, std::optional<CPlayerSelectInfo>> headers_;
  script::load_failure_boxes missingBoxes_;  // of the player files the script names that are missing
};
