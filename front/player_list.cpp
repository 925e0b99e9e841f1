/*
 * Turns the text that names a script's players into typed choices, and reads a player script's
 * header into a menu record. PlayerListText picks the text, and ParsePlayerList splits it and lets
 * ChoiceOfName sort each name, apart from "FREE", which it expands itself. ParsePlayerHeader works
 * separately, on the text of a file that one of those choices led to. Nothing here reads the disk
 * or keeps state between calls.
 */
#include "front/player_list.h"

#include <optional>

#include "framework/file/string_util.h"
#include "front/catalogue/script_header.h"
#include "front/catalogue/script_markers.h"

namespace {

constexpr const char* kBuiltinPlayers = "SERAN,TOVELA";

std::vector<std::string> SplitNames(const std::string& text) {
  std::vector<std::string> names;
  std::string current;
  for (char c : text) {
    if (c == ' ' || c == ',' || c == '\t' || c == '\r' || c == '\n') {
      // The move leaves current with an unspecified value, so the clear that follows is what makes
      // it a fresh, empty name.
      if (!current.empty()) names.push_back(std::move(current));
      current.clear();
    } else {
      current.push_back(c);
    }
  }
  if (!current.empty()) names.push_back(std::move(current));
  return names;
}

PlayerChoice ChoiceOfName(const std::string& name) {
  if (name == "SERAN" || name == "TOVELA") return {PlayerChoiceKind::Builtin, name, {}};
  // Only the first dash parts archive from entries; later ones stay in the entry names.
  const size_t dash = name.find('-');
  if (dash == std::string::npos) return {PlayerChoiceKind::File, name, {}};
  PlayerChoice pack{PlayerChoiceKind::PackEntries, name.substr(0, dash), {}};
  const std::string rest = name.substr(dash + 1);
  size_t from = 0;
  // For "x.dat-a.txt;b.txt;" rest is "a.txt;b.txt;": the ";" at 5 gives "a.txt", the one at 11
  // gives "b.txt", and from 12 on no ";" is left. An empty piece, as between ";;", is skipped.
  for (size_t end; (end = rest.find(';', from)) != std::string::npos; from = end + 1) {
    if (pack.packEntries.size() == kMaxPlayerChoices) break;  // the menu could not list more
    if (end > from) pack.packEntries.push_back(rest.substr(from, end - from));
  }
  return pack;
}

}  // namespace

std::string PlayerListText(const std::string& scriptPlayer, int32_t scriptType, int32_t policy) {
  // A header text of blanks alone still counts as given: it shuts out the policy and then parses
  // to no choices.
  if (!scriptPlayer.empty()) return scriptPlayer;
  switch (policy) {
    case 0: return kBuiltinPlayers;
    case 1: return scriptType == 0 ? "FREE" : kBuiltinPlayers;
    case 2: return scriptType == 2 ? kBuiltinPlayers : "FREE";
    default: return std::string();
  }
}

std::vector<PlayerChoice> ParsePlayerList(const std::string& text, const std::vector<PlayerScriptEntry>& found) {
  std::vector<PlayerChoice> choices;
  auto room = [&] { return choices.size() < kMaxPlayerChoices; };
  for (const std::string& name : SplitNames(text)) {
    if (!room()) break;
    if (name != "FREE") {
      choices.push_back(ChoiceOfName(name));
      continue;
    }
    choices.push_back({PlayerChoiceKind::Builtin, "SERAN", {}});
    if (room()) choices.push_back({PlayerChoiceKind::Builtin, "TOVELA", {}});
    for (const PlayerScriptEntry& player : found) {
      if (!room()) break;
      if (player.packEntries.empty()) {
        choices.push_back({PlayerChoiceKind::File, player.path, {}});
      } else {
        choices.push_back({PlayerChoiceKind::PackEntries, player.path, player.packEntries});
      }
    }
  }
  return choices;
}

bool ParsePlayerHeader(std::string_view text, const std::string& scriptPath, CPlayerSelectInfo& record) {
  if (!HoldsMarker(text, ScriptMarker::Player)) return false;
  // A key the header lacks leaves its field as the caller set it.
  if (std::optional<std::string> menu = ReadHeaderValue(text, "#Menu")) record.menuText = *menu;
  if (std::optional<std::string> description = ReadHeaderValue(text, "#Text")) record.description = *description;
  if (std::optional<std::string> image = ReadHeaderValue(text, "#Image"))
    record.picture = ResolveRelativePath(ResolveRelativePath(scriptPath, record.playerFile), *image);
  if (std::optional<std::string> name = ReadHeaderValue(text, "#ReplayName")) record.replayName = name->substr(0, 8);
  return true;
}
