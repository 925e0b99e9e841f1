#include "front/catalogue/script_scan.h"

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <string_view>

#include "framework/file/file.h"
#include "framework/file/pack_file.h"
#include "front/catalogue/scan_rules.h"
#include "front/catalogue/script_header.h"
#include "platform/native_file.h"

namespace {

using Found = std::function<void(CScriptInfo&&)>;

// Reads one file (a plain script or an archive of scripts) and hands each catalogue script found to
// `found`. Files of fewer than `minimumSize` bytes give nothing.
void ReadScriptFile(const std::string& path, uint32_t minimumSize, const Found& found) {
  CFile file;
  if (!file.Open(path, 1) || file.GetSize() < minimumSize) return;
  std::array<char, 10> head{};
  const bool archive =
      file.GetSize() >= 10 && file.Read(head.data(), 10) == 10 && IsPackArchiveHead({head.data(), head.size()});
  if (archive) {
    file.Close();
    CPackFile pack;
    if (!pack.Open(path, 1)) return;
    for (int i = 0;; ++i) {
      const std::string entry = pack.GetEntryName(i);
      if (entry.empty()) break;
      if (HasMediaExtension(entry) || !pack.LoadEntry(entry)) continue;
      std::optional<CScriptInfo> info = ParseScriptHeader(ScannedText(pack.GetData(), pack.GetDataSize()), path, entry, 1);
      if (info) found(std::move(*info));
    }
    return;
  }
  file.Seek(0, FILE_BEGIN);
  std::unique_ptr<uint8_t[]> data;
  uint32_t size = 0;
  if (!file.ReadWhole(&data, &size)) return;
  std::optional<CScriptInfo> info = ParseScriptHeader(ScannedText(data.get(), size), path, "", 0);
  if (info) found(std::move(*info));
}

void ScanTree(const std::string& dir, platform::DirectoryWalkGuard& guard, ScriptIndexLists& index,
              std::vector<CScriptInfo>& records) {
  for (const platform::DirectoryEntry& entry : platform::ListDirectory(dir)) {
    if (entry.name == "." || entry.name == "..") continue;
    const std::string path = dir + entry.name;
    if (entry.isDirectory) {
      // A link back onto the walked path is not entered again.
      if (IsMediaDirectory(entry.name) || !guard.Enter(entry)) continue;
      ScanTree(path + "\\", guard, index, records);
      guard.Leave();
      continue;
    }
    if (!entry.isRegularFile) continue;
    std::vector<ScriptIndexEntry> cached;
    if (index.Find(path, entry.lastWriteLow, entry.lastWriteHigh, cached)) {
      for (const ScriptIndexEntry& e : cached) records.push_back(FromIndexEntry(e));
      continue;
    }
    if (HasMediaExtension(entry.name)) continue;
    ReadScriptFile(path, 10, [&](CScriptInfo&& info) {
      info.fileTimeLow = entry.lastWriteLow;
      info.fileTimeHigh = entry.lastWriteHigh;
      index.Add(ToIndexEntry(info));
      records.push_back(std::move(info));
    });
  }
}

}  // namespace

void ScanScripts(const std::string& dir, ScriptIndexLists& index, std::vector<CScriptInfo>& records) {
  platform::DirectoryWalkGuard guard;
  if (!guard.Enter(dir)) return;
  ScanTree(dir, guard, index, records);
}

void ScanDirectory(const std::string& dir, std::vector<CScriptInfo>& records) {
  for (const platform::DirectoryEntry& entry : platform::ListDirectory(dir)) {
    if (entry.name == "." || entry.name == "..") continue;
    if (entry.isDirectory) {
      CScriptInfo info;
      info.type = 4;
      info.isDirectory = 1;
      info.path = " " + entry.name;
      info.title = "[DIR.] " + entry.name;
      info.bgm.clear();
      info.scriptVersion = 0;
      records.push_back(std::move(info));
      continue;
    }
    if (!entry.isRegularFile || HasMediaExtension(entry.name)) continue;
    ReadScriptFile(dir + entry.name, 0, [&](CScriptInfo&& info) { records.push_back(std::move(info)); });
  }
}

void SortScriptRecords(std::vector<CScriptInfo>& records) {
  std::stable_sort(records.begin(), records.end(), [](const CScriptInfo& a, const CScriptInfo& b) {
    return platform::CompareFileNames(a.path, b.path) < 0;
  });
}
