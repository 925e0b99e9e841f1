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

void ScanFile(const std::string& path, size_t& scanned, std::vector<PlayerScriptEntry>& list) {
  PlayerScriptEntry found{path, {}};
  bool plainPlayer = false;
  // Each entry of an archive counts as a file looked at; past the limit the rest are not loaded.
  auto pastLimit = [&](const std::string&) {
    if (scanned >= kMaxScannedPlayerFiles) return true;
    ++scanned;
    return false;
  };
  ReadScannedFile(path, 10, pastLimit, [&](const std::string& entry, const uint8_t* data, size_t size) {
    if (!HoldsPlayerMarker(data, size)) return;
    if (entry.empty()) {
      plainPlayer = true;
    } else {
      found.packEntries.push_back(entry);
    }
  });
  if (plainPlayer || !found.packEntries.empty()) list.push_back(std::move(found));
}

// True while the scan may go on.
bool Room(size_t scanned, const std::vector<PlayerScriptEntry>& list) {
  return scanned < kMaxScannedPlayerFiles && list.size() < kMaxFoundPlayerScripts;
}

void ScanDirectory(const std::string& dir, platform::DirectoryWalkGuard& guard, size_t& scanned,
                   std::vector<PlayerScriptEntry>& list) {
  for (const platform::DirectoryEntry& entry : platform::ListDirectory(dir)) {
    if (!Room(scanned, list)) return;
    const std::string path = dir + entry.name;
    if (entry.isDirectory) {
      // A link back onto the walked path is not entered again.
      if (IsMediaDirectory(entry.name) || !guard.Enter(entry)) continue;
      ScanDirectory(path + "\\", guard, scanned, list);
      guard.Leave();
    } else if (entry.isRegularFile && !HasMediaExtension(entry.name)) {
      ++scanned;
      ScanFile(path, scanned, list);
    }
  }
}

}  // namespace

std::string PlayerScriptEntry::Text() const {
  if (packEntries.empty()) return path;
  std::string text = path + "-";
  for (const std::string& entry : packEntries) text += entry + ";";
  return text;
}

void ScanPlayerScriptEntries(const std::string& dir, std::vector<PlayerScriptEntry>& found) {
  platform::DirectoryWalkGuard guard;
  if (!guard.Enter(dir)) return;
  size_t scanned = 0;
  ScanDirectory(dir, guard, scanned, found);
}

void ScanPlayerScripts(const std::string& dir, std::vector<std::string>& list) {
  std::vector<PlayerScriptEntry> found;
  ScanPlayerScriptEntries(dir, found);
  for (const PlayerScriptEntry& entry : found) list.push_back(entry.Text());
}
