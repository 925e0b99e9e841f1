#include "front/script_list.h"

#include <algorithm>

#include "framework/app/game_app_base.h"
#include "framework/file/string_util.h"
#include "framework/graphics/direct_graphics.h"
#include "framework/input/direct_input.h"
#include "framework/math/int_truncate.h"
#include "framework/task/task_manager.h"
#include "front/catalogue/script_scan.h"
#include "front/menu_support.h"
#include "front/script_panel.h"
#include "front/system_task.h"
#include "front/title.h"
#include "platform/codepage.h"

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

// The mode ring: skip with left or right.
int32_t NextMode(int32_t mode, bool left) {
  static constexpr int32_t kRing[6] = {kListAll, kListSingle, kListPlural, kListStage, kListRandom, kListDirectory};
  int32_t at = 0;
  while (at < 6 && kRing[at] != mode) ++at;
  return kRing[(at + (left ? 5 : 1)) % 6];
}

// The mode's name in the heading.
const char* ModeName(int32_t mode) {
  switch (mode) {
    case kListAll: return "All";
    case kListSingle: return "Single";
    case kListPlural: return "Plural";
    case kListStage: return "Stage";
    case kListRandom: return "Random";
    default: return "Directory";
  }
}

// The directory above, or empty at the top (no backslash outside double-byte characters).
std::string ParentDirectory(const std::string& directory) {
  size_t last = std::string::npos;
  for (size_t i = 0; i < directory.size(); ++i) {
    if (platform::IsDBCSLeadByte(static_cast<unsigned char>(directory[i]))) {
      ++i;
    } else if (directory[i] == '\\') {
      last = i;
    }
  }
  return last == std::string::npos ? std::string() : directory.substr(0, last);
}

CSelectScriptB* Panel() {
  CTaskManager* tasks = front::Tasks();
  return tasks != nullptr ? dynamic_cast<CSelectScriptB*>(tasks->GetTask(front::kScriptPanelTask)) : nullptr;
}

void DeletePanel() {
  if (CTaskManager* tasks = front::Tasks()) tasks->DeleteTask(front::kScriptPanelTask);
}

bool SkipWithArrow(bool* left) {
  if (front::KeyState(front::kKeySkip) != KEY_HOLD) return false;
  if (front::KeyState(front::kKeyLeft) == KEY_PUSH) {
    *left = true;
    return true;
  }
  if (front::KeyState(front::kKeyRight) == KEY_PUSH) {
    *left = false;
    return true;
  }
  return false;
}

}  // namespace

CSelectScriptA_Base::CSelectScriptA_Base(int32_t listMode) : mode(listMode) {
  columnCount = 1;
  rowCount = 1;
}

void CSelectScriptA_Base::AddRecordItems() {
  for (size_t i = 0; i < records.size(); ++i) {
    CScriptInfo& record = records[i];
    const int32_t n = static_cast<int32_t>(i);
    record.index = n;
    if (record.isDirectory) front::SetTextBottom(255, 64, 64);
    AddItem(record.title, 16, 0, n % perPage, 32.0f, static_cast<float>(48 + 18 * (n % perPage)), 2, n / perPage);
    if (record.isDirectory) front::SetUsualTextColour();
  }
}

void CSelectScriptA_Base::CountRows() {
  const int32_t n = static_cast<int32_t>(records.size());
  rowCount = std::min(perPage, n);
  pageCount = (n - 1) / perPage + 1;
}

void CSelectScriptA_Base::ClampToPage() {
  if (page < 0 || page >= pageCount) page = 0;
  if (row < 0 || row >= rowCount) row = 0;
  rowCount = CountItemsOnPage(page);
  ClampRow();
}

const CScriptInfo* CSelectScriptA_Base::RecordAtCursor() const {
  const int64_t at = static_cast<int64_t>(perPage) * page + row;
  if (row < 0 || at < 0 || at >= static_cast<int64_t>(records.size())) return nullptr;
  return &records[static_cast<size_t>(at)];
}

void CSelectScriptA_Base::RestoreCursor() {
  row = 0;
  page = 0;
  if (CSystem* system = GetSystemTask()) {
    const CSystem::SelectMemory& memory = system->GetSelectMemory();
    if (!memory.directoryCursors.empty() && !memory.directoryPages.empty()) {
      row = memory.directoryCursors.back();
      page = memory.directoryPages.back();
    }
  }
  CountRows();
  ClampToPage();
}

void CSelectScriptA_Base::OnSuspend() {
  frameCount = 0;
  for (MenuItem& item : items) item.age = 0;
  DeleteItemTextures();
}

void CSelectScriptA_Base::OnResume() {
  for (size_t i = 0; i < items.size(); ++i) {
    const bool directory = i < records.size() && records[i].isDirectory;
    front::SetTextBottom(directory ? 255 : 64, 64, directory ? 64 : 255);
    RenderItemTexture(items[i]);
  }
  front::SetUsualTextColour();
}

void CSelectScriptA_Base::ShowPanel(const CScriptInfo* record) {
  CTaskManager* tasks = front::Tasks();
  if (tasks == nullptr) return;
  tasks->DeleteTask(front::kScriptPanelTask);
  if (record == nullptr) return;
  if (tasks->AddTask(new CSelectScriptB(*record, mode), front::kScriptPanelTask, 7, 3))
    tasks->SetWorkEnable(front::kScriptPanelTask, 0);
}

bool CSelectScriptA_Base::PassFocusToPanel() {
  CSelectScriptB* panel = Panel();
  if (rowCount == 0 || panel == nullptr) return false;
  CTaskManager* tasks = front::Tasks();
  tasks->SetWorkEnable(front::kScriptListTask, 0);
  tasks->SetWorkEnable(front::kScriptPanelTask, 1);
  panel->BuildReplayList();
  return true;
}

void CSelectScriptA_Base::ReplaceBy(CTaskWorkSpace* list) {
  CTaskManager* tasks = front::Tasks();
  tasks->DeleteTask(front::kScriptListTask);
  tasks->AddTask(list, front::kScriptListTask, 3, 3);
}

void CSelectScriptA_Base::LeaveToTitle() {
  DeletePanel();
  CTaskManager* tasks = front::Tasks();
  tasks->AddTask(new CTitle, front::kTitleTask, 3, 3);
  tasks->DeleteTask(front::kScriptListTask);
}

void CSelectScriptA_Base::DrawList(const char* modeName, const std::string* directory) {
  CDirectGraphics* graphics = GetDirectGraphics();
  if (graphics == nullptr) return;
  graphics->SetBlendMode(1);
  graphics->SetTextureFilter(6);
  front::DrawMenuPicture(0x80);
  static const std::string heading = front::Text("选择角色文件(%s: %d/%d)");
  front::DrawLine(Format(heading.c_str(), modeName, page + 1, pageCount), 32, 8, 20, 64, 64, 255);
  if (directory != nullptr) front::DrawLine(*directory, 32, 28, 12, 255, 64, 64);
  DrawItems();
  DrawCursor();
  if (IsWorking()) {
    static const std::string nextPage = front::Text("←·→         ： Next Page");
    static const std::string changeType = front::Text("←·→ ＋ Skip ： Change Script Type");
    front::DrawLine(nextPage, 16, 448, 12, 64, 255, 255);
    front::DrawLine(changeType, 16, 462, 12, 64, 255, 255);
  }
}

CSelectScriptA_All::CSelectScriptA_All(int32_t listMode) : CSelectScriptA_Base(listMode) {
  std::vector<ScriptIndexEntry> ownOld, ownNew;
  CSystem* system = GetSystemTask();
  ScriptIndexLists index{system != nullptr ? system->GetOldScriptIndex() : ownOld,
                         system != nullptr ? system->GetNewScriptIndex() : ownNew};
  index.Load();
  ScanScripts("script\\", index, records);
  index.Save();

  if (mode == kListRandom) {
    std::erase_if(records, [](const CScriptInfo& r) { return r.type != 0 || r.scriptVersion == 1; });
    AddItem(front::Text("随机播放"), 16, 0, 0, 32.0f, 48.0f, 2, 0);
    rowCount = 1;
    pageCount = 1;
    return;
  }
  if (mode != kListAll) std::erase_if(records, [this](const CScriptInfo& r) { return r.type != mode; });
  SortScriptRecords(records);
  AddRecordItems();
  CountRows();
  if (system != nullptr) {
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

void CSelectScriptA_All::Work() {
  bool left = false;
  if (frameCount > 4 && SkipWithArrow(&left)) {
    DeletePanel();
    ReplaceBy(MakeScriptList(NextMode(mode, left)));
    return;
  }
  if ((frameCount > 4 && UpdateCursor() == 1) || frameCount == 0) {
    if (rowCount > 0) {
      if (mode == kListRandom) {
        const int32_t n = static_cast<int32_t>(records.size());
        const CScriptInfo* pick = nullptr;
        if (n > 0) {
          int32_t at = TruncateToInt32(GetGameApp() != nullptr ? GetGameApp()->GetRandReal(0, n) : 0.0);
          at = std::clamp(at, 0, n - 1);
          pick = &records[static_cast<size_t>(at)];
        }
        ShowPanel(pick);
      } else {
        ShowPanel(RecordAtCursor());
      }
    }
  }
  if (front::KeyState(front::kKeyOk) == KEY_PUSH && frameCount > 4) {
    PassFocusToPanel();
    return;
  }
  if (front::CancelReleased() && frameCount > 4) {
    LeaveToTitle();
    return;
  }
  UpdateBlink();
  ++frameCount;
}

void CSelectScriptA_All::Render() { DrawList(ModeName(mode), nullptr); }

CSelectScriptA_Dir::CSelectScriptA_Dir(std::string shownDirectory)
    : CSelectScriptA_Base(kListDirectory), directory(std::move(shownDirectory)) {
  ScanDirectory(directory + "\\", records);
  SortScriptRecords(records);
  AddRecordItems();
  CountRows();
  ClampToPage();
}

CSelectScriptA_Dir::~CSelectScriptA_Dir() {
  if (CSystem* system = GetSystemTask()) system->GetSelectMemory().currentDirectory = directory;
}

void CSelectScriptA_Dir::Work() {
  bool left = false;
  if (frameCount > 4 && SkipWithArrow(&left)) {
    DeletePanel();
    ReplaceBy(MakeScriptList(left ? kListRandom : kListAll));
    return;
  }
  if ((frameCount > 4 && UpdateCursor() == 1) || frameCount == 0) {
    if (rowCount > 0) {
      const CScriptInfo* record = RecordAtCursor();
      ShowPanel(record != nullptr && !record->isDirectory ? record : nullptr);
    }
  }
  if (front::KeyState(front::kKeyOk) == KEY_PUSH && frameCount > 4) {
    const CScriptInfo* record = RecordAtCursor();
    if (record != nullptr && record->isDirectory) {
      if (CSystem* system = GetSystemTask()) {
        system->GetSelectMemory().directoryCursors.push_back(row);
        system->GetSelectMemory().directoryPages.push_back(page);
      }
      DeletePanel();
      ReplaceBy(new CSelectScriptA_Dir(directory + "\\" + record->path.substr(1)));
      return;
    }
    PassFocusToPanel();
    return;
  }
  if (front::CancelReleased() && frameCount > 4) {
    const std::string parent = ParentDirectory(directory);
    if (parent.empty()) {
      LeaveToTitle();
      return;
    }
    DeletePanel();
    auto* list = new CSelectScriptA_Dir(parent);
    list->RestoreCursor();
    if (CSystem* system = GetSystemTask()) {
      CSystem::SelectMemory& memory = system->GetSelectMemory();
      if (!memory.directoryCursors.empty()) memory.directoryCursors.pop_back();
      if (!memory.directoryPages.empty()) memory.directoryPages.pop_back();
    }
    ReplaceBy(list);
    return;
  }
  UpdateBlink();
  ++frameCount;
}

void CSelectScriptA_Dir::Render() { DrawList("Directory", &directory); }

CSelectScriptA_Base* MakeScriptList(int32_t listMode) {
  if (listMode != kListDirectory) return new CSelectScriptA_All(listMode);
  CSystem* system = GetSystemTask();
  auto* list = new CSelectScriptA_Dir(system != nullptr ? system->GetSelectMemory().currentDirectory : "script");
  list->RestoreCursor();
  return list;
}
