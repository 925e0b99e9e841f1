#include "front/player_script_scan.h"

#include <array>
#include <cstring>
#include <memory>
#include <string_view>

#include "framework/file/file.h"
#include "framework/file/pack_file.h"
#include "front/catalogue/scan_rules.h"
#include "front/catalogue/script_markers.h"
#include "platform/native_file.h"

namespace {

bool HoldsPlayerMarker(const uint8_t* data, size_t size) {
  return HoldsMarker(std::string_view(reinterpret_cast<const char*>(data), size), ScriptMarker::PlayerNoHash);
}

void ScanFile(const std::string& path, std::vector<PlayerScriptEntry>& list) {
  CFile file;
  if (!file.Open(path, 1) || file.GetSize() <= 9) return;
  std::array<char, 10> head{};
  if (file.Read(head.data(), 10) != 10) return;
  if (IsPackArchiveHead({head.data(), head.size()})) {
    file.Close();
    CPackFile pack;
    if (!pack.Open(path, 1)) return;
    PlayerScriptEntry found{path, {}};
    for (int i = 0;; ++i) {
      const std::string entry = pack.GetEntryName(i);
      if (entry.empty()) break;
      if (pack.LoadEntry(entry) && HoldsPlayerMarker(pack.GetData(), pack.GetDataSize()))
        found.packEntries.push_back(entry);
    }
    if (!found.packEntries.empty()) list.push_back(std::move(found));
    return;
  }
  file.Seek(0, FILE_BEGIN);
  std::unique_ptr<uint8_t[]> data;
  uint32_t size = 0;
  if (file.ReadWhole(&data, &size) && HoldsPlayerMarker(data.get(), size)) list.push_back({path, {}});
}

void ScanDirectory(const std::string& dir, platform::DirectoryWalkGuard& guard, std::vector<PlayerScriptEntry>& list) {
  for (const platform::DirectoryEntry& entry : platform::ListDirectory(dir)) {
    const std::string path = dir + entry.name;
    if (entry.isDirectory) {
      // A link back onto the walked path is not entered again.
      if (IsMediaDirectory(entry.name) || !guard.Enter(entry)) continue;
      ScanDirectory(path + "\\", guard, list);
      guard.Leave();
    } else if (entry.isRegularFile && !HasMediaExtension(entry.name)) {
      ScanFile(path, list);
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
  ScanDirectory(dir, guard, found);
}

void ScanPlayerScripts(const std::string& dir, std::vector<std::string>& list) {
  std::vector<PlayerScriptEntry> found;
  ScanPlayerScriptEntries(dir, found);
  for (const PlayerScriptEntry& entry : found) list.push_back(entry.Text());
}
