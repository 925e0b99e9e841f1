#pragma once
// The list of players a script may be played with, as its #Player header (or, without one, the
// player policy) writes it: names parted by blanks and commas, each a built-in player ("SERAN" or
// "TOVELA", exactly), an archive with the entries to offer ("player\x.dat-a.txt;b.txt;") or a player
// script file. A whole name "FREE" stands for every player found at start-up. It is expanded after
// the split, into choices of their own, so no text of a header can pass for a found player and a
// found player's path is carried whole, blanks and dashes included. Each player script a choice names
// gives its menu line by its header.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "front/player_script_scan.h"
#include "stg/stage/player_select_info.h"

enum class PlayerChoiceKind { Builtin, File, PackEntries };

struct PlayerChoice {
  PlayerChoiceKind kind = PlayerChoiceKind::File;
  // The built-in name, the file as written, or the archive (relative to the program directory).
  std::string path;
  // The archive's entries, each name as written before its ";" (a piece after the last ";" is not an
  // entry); empty for the other kinds.
  std::vector<std::string> packEntries;

  bool operator==(const PlayerChoice&) const = default;
};

// The list text of a script: its #Player, or without one the policy's for its type (0 Single,
// 1 Plural, 2 Stage): policy 0 both built-ins; 1 "FREE" for Single scripts, else the built-ins;
// 2 the built-ins for Stage scripts, else "FREE"; any other policy nothing.
std::string PlayerListText(const std::string& scriptPlayer, int32_t scriptType, int32_t policy);

// The most choices one list gives: as many as the player scripts the start-up scan may find, and the
// two built-ins; the names after those are passed over (a header may name "FREE" many times over).
inline constexpr size_t kMaxPlayerChoices = kMaxFoundPlayerScripts + 2;

// The choices of a list text in its order, at most kMaxPlayerChoices. "FREE" gives the two built-ins,
// then every found player.
std::vector<PlayerChoice> ParsePlayerList(const std::string& text, const std::vector<PlayerScriptEntry>& found);

// The header of a player script: false without "#Sorvane[Player]" (either spelling). Fills menu text,
// description, picture (resolved against the player file, itself resolved against the played script)
// and replay name (its first 8 bytes) of the record.
bool ParsePlayerHeader(std::string_view text, const std::string& scriptPath, CPlayerSelectInfo& record);
