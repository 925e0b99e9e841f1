#pragma once
// The spell world with a player script as the player (task 1006) in place of the probe player:
// player files written under the program directory's "player" folder, the player made from one of
// them, and its frame (the player's work, the effects of layer 3, the hit pass, the sweep).
#include <memory>
#include <string>
#include <vector>

#include "framework/file/pack_writer.h"
#include "stg/player/player_script.h"
#include "tests/scriptobj/spell_world.h"

namespace scriptobjtest {

class PlayerScriptWorld : public SpellWorld {
 protected:
  void SetUp() override {
    SpellWorld::SetUp();
    RemovePlayer();
  }

  // The internal path of a file of the "player" folder.
  std::string PlayerPath(const std::string& name) const { return dir_->dir().internal() + "player\\" + name; }
  void WritePlayer(const std::string& name, const std::string& text) { dir_->dir().Write("player/" + name, text); }
  void WritePack(const std::string& name, const std::vector<std::pair<std::string, std::string>>& entries) {
    std::vector<PackWriterEntry> files;
    for (const auto& [entry, text] : entries) files.push_back({entry, std::vector<uint8_t>(text.begin(), text.end()), false});
    std::vector<uint8_t> image;
    std::string error;
    ASSERT_TRUE(BuildPackArchive(files, &image, &error)) << error;
    dir_->dir().Write(name, image);
  }
  // Makes the player of the file (written first when a text is given) as task 1006.
  CSTGPlayerScriptVosk* MakePlayer(const std::string& name, const std::string* text = nullptr) {
    if (text != nullptr) WritePlayer(name, *text);
    auto* player = new CSTGPlayerScriptVosk(PlayerPath(name));
    services_->tasks.AddTask(player, CSTGPlayerBase::kTaskId, 1, 3);
    return player;
  }
  CSTGPlayerScriptVosk* MakePlayerOf(const std::string& text) { return MakePlayer("p.txt", &text); }
  CSTGPlayerScriptVosk* Player() const {
    return dynamic_cast<CSTGPlayerScriptVosk*>(services_->tasks.GetTask(CSTGPlayerBase::kTaskId));
  }
  void DeletePlayer() { services_->tasks.DeleteTask(CSTGPlayerBase::kTaskId); }
  void PlayerFrame() {
    if (CSTGPlayerScriptVosk* player = Player()) player->Work();
    Frame();
  }
  // Log lines that are the script's (not sounds, slow-downs or boxes).
  std::vector<std::string> EventLines() const {
    std::vector<std::string> lines;
    for (const std::string& l : ScriptLines())
      if (l != "box") lines.push_back(l);
    return lines;
  }
};

}  // namespace scriptobjtest
