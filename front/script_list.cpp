/*
 * Builds a list over the whole catalogue, filtered by mode, and makes the list for a mode asked
 * for. The constructor loads the cache, scans, saves the cache, filters, sorts and adds the items
 * in that order, then takes up the row and page remembered for its mode. The destructor stores
 * them again, so they outlive the list.
 */
#include "front/script_list.h"

#include <algorithm>

#include "front/catalogue/script_index.h"
#include "front/catalogue/script_scan.h"
#include "front/menu_support.h"
#include "front/system_task.h"

namespace {

// The menu memory's slot of a list mode with a remembered cursor; -1 for Random and Directory.
int32_t MemorySlot(int32_t mode) {
  switch (mode) {
    case kListAll: return 0;
    case kListSingle: return 1;
    case kListPlural: return 2;
    case kListStage: return 3;
    default: return -1;
  }
}

}  // namespace

CSelectScriptA_All::CSelectScriptA_All(int32_t listMode) : CSelectScriptA_Base(listMode) {
  std::vector<ScriptIndexEntry> ownOld, ownNew;
  CSystem* system = GetSystemTask();
  ScriptIndexLists index{system != nullptr ? system->GetOldScriptIndex() : ownOld,
                         system != nullptr ? system->GetNewScriptIndex() : ownNew};
  index.Load();
  ScanScripts("script\\", index, records);
  index.Save();

  // Random keeps the records of type 0 whose version is not 1 and shows a single item; the panel
  // picks among the records. Returning here also keeps MemorySlot's -1 from being used as an index
  // below.
  if (mode == kListRandom) {
    std::erase_if(records, [](const CScriptInfo& r) { return r.type != 0 || r.scriptVersion == 1; });
    AddItem(front::Text("随机播放"), 16, 0, 0, 32.0f, 48.0f, 2, 0);
    rowCount = 1;
    pageCount = 1;
    return;
  }
  // Modes 0 to 2 equal the record types they show, so the two compare directly; All is 256 and
  // filters nothing.
  if (mode != kListAll) std::erase_if(records, [this](const CScriptInfo& r) { return r.type != mode; });
  SortScriptRecords(records);
  AddRecordItems();
  CountRows();
  if (system != nullptr) {
    // The catalogue may have changed since these were stored, so ClampToPage has to follow.
    const auto& remembered = system->GetSelectMemory().listCursorAndPage[MemorySlot(mode)];
    row = remembered[0];
    page = remembered[1];
  }
  ClampToPage();
}

CSelectScriptA_All::~CSelectScriptA_All() {
  const int32_t slot = MemorySlot(mode);
  CSystem* system = GetSystemTask();
  if (slot >= 0 && system != nullptr) system->GetSelectMemory().listCursorAndPage[slot] = {row, page};
}

void CSelectScriptA_All::Render() { DrawList(nullptr); }

CSelectScriptA_Base* MakeScriptList(int32_t listMode) {
  if (listMode != kListDirectory) return new CSelectScriptA_All(listMode);
  CSystem* system = GetSystemTask();
  auto* list = new CSelectScriptA_Dir(system != nullptr ? system->GetSelectMemory().currentDirectory : "script");
  list->RestoreCursor();
  return list;
}
