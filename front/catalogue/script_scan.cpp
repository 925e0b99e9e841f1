#include "front/catalogue/script_scan.h"

#include <algorithm>
#include <functional>
#include <string_view>
#include <utility>

#include "front/catalogue/scan_rules.h"
#include "front/catalogue/scanned_file.h"
#include "front/catalogue/script_header.h"
#include "platform/directory_listing.h"
#include "platform/path_confinement.h"

namespace {

using Found = std::function<void(CScriptInfo&&)>;

// The catalogue scripts of one file (a plain script or an archive of scripts), from the first
// kScriptHeaderBytes of each, handed to `found`. Files of fewer than `minimumSize` bytes give nothing.
void ReadScriptFile(const std::string& path, uint32_t minimumSize, ScanBudget& budget, const Found& found) {
  ScanReading reading;
  reading.minimumSize = minimumSize;
  reading.headBytes = kScriptHeaderBytes;
  reading.budget = &budget;
  reading.skipEntry = [](const std::string& entry) { return HasMediaExtension(entry); };
  ReadScannedFile(path, reading, [&](const std::string& entry, const uint8_t* data, size_t size) {
    std::optional<CScriptInfo> info = ParseScriptHeader(ScannedText(data, size), path, entry, entry.empty() ? 0 : 1);
    if (info) found(std::move(*info));
  });
}

void ScanTree(const std::string& dir, platform::DirectoryWalkGuard& guard, ScanBudget& budget,
              ScriptIndexLists& index, std::vector<CScriptInfo>& records) {
  for (const platform::DirectoryEntry& entry : platform::ListDirectory(dir)) {
    if (entry.name == "." || entry.name == "..") continue;
    if (!budget.Take()) return;
    const std::string path = dir + entry.name;
    if (entry.isDirectory) {
      // A link back onto the walked path is not entered again.
      if (IsMediaDirectory(entry.name) || !guard.Enter(entry)) continue;
      ScanTree(path + "\\", guard, budget, index, records);
      guard.Leave();
      continue;
    }
    if (!entry.isRegularFile) continue;
    if (const size_t cached = index.Find(path, entry.lastWriteLow, entry.lastWriteHigh); cached > 0) {
      // Each cached script counts as the entry it was found in; those past the budget are dropped
      // from the new index as well.
      std::vector<ScriptIndexEntry>& found = index.newIndex;
      for (size_t i = found.size() - cached; i < found.size(); ++i) {
        if (!budget.Take()) {
          found.resize(i);
          return;
        }
        records.push_back(FromIndexEntry(found[i]));
      }
      continue;
    }
    if (HasMediaExtension(entry.name)) continue;
    ReadScriptFile(path, 10, budget, [&](CScriptInfo&& info) {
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
  records.reserve(records.size() + std::min(index.oldIndex.size(), kMaxScannedScriptFiles));
  ScanBudget budget(kMaxScannedScriptFiles);
  ScanTree(dir, guard, budget, index, records);
}

void ScanDirectory(const std::string& dir, std::vector<CScriptInfo>& records) {
  ScanBudget budget(kMaxScannedScriptFiles);
  for (const platform::DirectoryEntry& entry : platform::ListDirectory(dir)) {
    if (entry.name == "." || entry.name == "..") continue;
    if (!budget.Take()) return;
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
    ReadScriptFile(dir + entry.name, 0, budget, [&](CScriptInfo&& info) { records.push_back(std::move(info)); });
  }
}

void SortScriptRecords(std::vector<CScriptInfo>& records) {
  // Each path's key is made once, and the records are put in place without a second vector of them:
  // a catalogue may hold many thousands.
  std::vector<std::pair<std::string, size_t>> order;
  order.reserve(records.size());
  for (size_t i = 0; i < records.size(); ++i) order.emplace_back(platform::FileNameOrderKey(records[i].path), i);
  std::sort(order.begin(), order.end());  // equal keys keep their scan order by the index
  // order[i].second is the record that belongs at i. Each cycle of that permutation moves round once
  // through one spare record; a place already filled points at itself.
  for (size_t start = 0; start < order.size(); ++start) {
    if (order[start].second == start) continue;
    CScriptInfo spare = std::move(records[start]);
    size_t at = start;
    while (order[at].second != start) {
      const size_t from = order[at].second;
      records[at] = std::move(records[from]);
      order[at].second = at;
      at = from;
    }
    records[at] = std::move(spare);
    order[at].second = at;
  }
}
