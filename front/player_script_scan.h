#pragma once
// Finds the player scripts below a directory of the program directory: every file whose text holds
// the player-script marker "Sorvane[Player]" (either spelling of the name), and in each pack archive the entries whose text holds
// it. Appends, per find, the file's path relative to the program directory, or for an archive its
// path, "-" and the names of its player-script entries, each followed by ";".
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One find: a plain file, or an archive with the names of its player-script entries.
struct PlayerScriptEntry {
  std::string path;
  std::vector<std::string> packEntries;  // empty for a plain file
  // The list form: the path, or for an archive the path, "-" and each entry name followed by ";".
  std::string Text() const;
};

// The scan at start-up is bounded: it stops once it has looked at kMaxScannedPlayerFiles files (each
// entry of an archive counts as one), found kMaxFoundPlayerScripts player scripts, or would read more
// than kMaxScannedPlayerBytes in all (the marker may stand anywhere, so files are read whole); the
// files after those are not listed. A player menu of 256 scripts is some twenty pages; a folder of
// players holds a few dozen files of tens of KiB, and four of the largest script files fit the bytes.
inline constexpr size_t kMaxScannedPlayerFiles = 4096;
inline constexpr size_t kMaxFoundPlayerScripts = 256;
inline constexpr uint64_t kMaxScannedPlayerBytes = uint64_t{64} << 20;

void ScanPlayerScriptEntries(const std::string& dir, std::vector<PlayerScriptEntry>& found);

// dir ends with a backslash and is relative to the program directory ("player\"). Sub-directories
// are searched too, except "img", "se", "bgm" and "wav" (any letter case). Nothing is reported.
void ScanPlayerScripts(const std::string& dir, std::vector<std::string>& list);
