/*
 * Walks a directory tree depth first and lists the files that hold the player marker. One budget
 * and one result list go through the whole recursion, so the limits apply to the tree and not to
 * each directory. ScanDirectory chooses the files, ScanFile tests their contents and adds at most
 * one find per file.
 */
#include "front/player_script_scan.h"

#include <string_view>

#include "front/catalogue/scan_rules.h"
#include "front/catalogue/scanned_file.h"
#include "front/catalogue/script_markers.h"
#include "platform/directory_listing.h"

namespace {

bool HoldsPlayerMarker(const uint8_t* data, size_t size) {
  return HoldsMarker(std::string_view(reinterpret_cast<const char*>(data), size), ScriptMarker::PlayerNoHash);
}

void ScanFile(const std::string& path, ScanBudget& budget, std::vector<PlayerScriptEntry>& list) {
  PlayerScriptEntry found{path, {}};
  bool plainPlayer = false;
  ScanReading reading;
  reading.minimumSize = 10;
  reading.budget = &budget;
  ReadScannedFile(path, reading, [&](const std::string& entry, const uint8_t* data, size_t size) {
    if (!HoldsPlayerMarker(data, size)) return;
    // An empty entry name means the data is the file itself; otherwise it is one entry of an
    // archive.
    if (entry.empty()) {
      plainPlayer = true;
    } else {
      found.packEntries.push_back(entry);
    }
  });
  if (plainPlayer || !found.packEntries.empty()) list.push_back(std::move(found));
}

// True while the scan may go on.
bool Room(const ScanBudget& budget, const std::vector<PlayerScriptEntry>& list) {
  return !budget.Spent() && list.size() < kMaxFoundPlayerScripts;
}

void ScanDirectory(const std::string& dir, platform::DirectoryWalkGuard& guard, ScanBudget& budget,
                   std::vector<PlayerScriptEntry>& list) {
  for (const platform::DirectoryEntry& entry : platform::ListDirectory(dir)) {
    // Asked before each entry, so a limit reached inside a sub-directory also ends the loops of
    // the directories above it.
    if (!Room(budget, list)) return;
    const std::string path = dir + entry.name;
    if (entry.isDirectory) {
      // A link back onto the walked path is not entered again.
      if (IsMediaDirectory(entry.name) || !guard.Enter(entry)) continue;
      ScanDirectory(path + "\\", guard, budget, list);
      guard.Leave();
    } else if (entry.isRegularFile && !HasMediaExtension(entry.name)) {
      budget.Take();
      ScanFile(path, budget, list);
    }
  }
}

}  // namespace

std::string PlayerScriptEntry::Text() const {
  if (packEntries.empty()) return path;
  // The ";" after the last entry matters: ParsePlayerList takes only pieces that end in one.
  std::string text = path + "-";
  for (const std::string& entry : packEntries) text += entry + ";";
  return text;
}

// Appends without clearing, and finds already in the list count towards kMaxFoundPlayerScripts.
void ScanPlayerScriptEntries(const std::string& dir, std::vector<PlayerScriptEntry>& found) {
  platform::DirectoryWalkGuard guard;
  if (!guard.Enter(dir)) return;
  ScanBudget budget(kMaxScannedPlayerFiles, kMaxScannedPlayerBytes);
  ScanDirectory(dir, guard, budget, found);
}

void ScanPlayerScripts(const std::string& dir, std::vector<std::string>& list) {
  std::vector<PlayerScriptEntry> found;
  ScanPlayerScriptEntries(dir, found);
  for (const PlayerScriptEntry& entry : found) list.push_back(entry.Text());
}
