#pragma once
// Finds the player scripts below a directory of the program directory: every file whose text holds
// the player-script marker "Sorvane[Player]" (either spelling of the name), and in each pack archive the entries whose text holds
// it. Appends, per find, the file's path relative to the program directory, or for an archive its
// path, "-" and the names of its player-script entries, each followed by ";".
#include <string>
#include <vector>

// dir ends with a backslash and is relative to the program directory ("player\"). Sub-directories
// are searched too, except "img", "se", "bgm" and "wav" (any letter case). Nothing is reported.
void ScanPlayerScripts(const std::string& dir, std::vector<std::string>& list);
