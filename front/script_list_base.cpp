/*
 * Runs a script list and keeps the detail panel beside it in step with the cursor. Work handles
 * the mode change first, then the cursor, OK and cancel, and the focus moves to the panel by
 * switching the work flags of the two tasks. Outside Random mode record i is also item i, on page
 * i / perPage. Changing the mode, entering a directory or going back deletes the list that is
 * running, so Work returns right after each of them.
 */
#include "front/script_list_base.h"

#include <algorithm>

#include "framework/app/game_app_base.h"
#include "framework/file/string_util.h"
#include "framework/graphics/direct_graphics.h"
#include "framework/input/direct_input.h"
#include "framework/math/int_truncate.h"
#include "framework/task/task_manager.h"
#include "front/menu_support.h"
#include "front/script_panel.h"
#include "front/system_task.h"
#include "front/title.h"

namespace {

// The mode ring: skip with left or right.
int32_t NextMode(int32_t mode, bool left) {
  static constexpr int32_t kRing[6] = {kListAll, kListSingle, kListPlural, kListStage, kListRandom, kListDirectory};
  // Adding 5 modulo 6 steps back by one: left from All (0) gives 5, Directory, and right from
  // Directory gives (5 + 1) % 6 = 0, All.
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

bool SkipWithArrow(bool* left) {
  // Skip must already be held when the arrow is newly pushed, so one push turns the ring once.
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

void CSelectScriptA_Base::Work() {
  bool left = false;
  if (frameCount > 4 && SkipWithArrow(&left)) {
    DeleteScriptPanel();
    ReplaceBy(MakeScriptList(NextMode(mode, left)));
    return;
  }
  // Frame 0 shows the panel without a cursor move, and does so again after OnSuspend has reset the
  // count. The short circuit keeps UpdateCursor from running in frames 0 to 4.
  if ((frameCount > 4 && UpdateCursor() == 1) || frameCount == 0) {
    if (rowCount > 0) ShowPanel(PanelRecord());
  }
  if (front::KeyState(front::kKeyOk) == KEY_PUSH && frameCount > 4) {
    if (!EnterDirectoryAtCursor()) PassFocusToPanel();
    return;
  }
  if (front::CancelReleased() && frameCount > 4) {
    GoBack();
    return;
  }
  UpdateBlink();
  ++frameCount;
}

const CScriptInfo* CSelectScriptA_Base::PanelRecord() {
  if (mode == kListRandom) {
    const int32_t n = static_cast<int32_t>(records.size());
    if (n == 0) return nullptr;
    int32_t at = TruncateToInt32(GetGameApp() != nullptr ? GetGameApp()->GetRandReal(0, n) : 0.0);
    // A draw equal to n would index past the end: with 5 records 4.7 gives 4, and 5.0 is clamped
    // to 4.
    at = std::clamp(at, 0, n - 1);
    return &records[static_cast<size_t>(at)];
  }
  const CScriptInfo* record = RecordAtCursor();
  return record != nullptr && !record->isDirectory ? record : nullptr;
}

void CSelectScriptA_Base::AddRecordItems() {
  items.reserve(items.size() + records.size());
  for (size_t i = 0; i < records.size(); ++i) {
    CScriptInfo& record = records[i];
    const int32_t n = static_cast<int32_t>(i);
    record.index = n;
    AddUnrenderedItem(record.title, 16, 0, n % perPage, 32.0f, static_cast<float>(48 + 18 * (n % perPage)), 2,
                      n / perPage);
  }
}

void CSelectScriptA_Base::RenderPageTextures() {
  const size_t first = static_cast<size_t>(std::max(page, 0)) * static_cast<size_t>(perPage);
  for (size_t i = first; i < items.size() && i < first + static_cast<size_t>(perPage); ++i) {
    MenuItem& item = items[i];
    if (item.page != page || !item.textureName.empty()) continue;
    const bool directory = i < records.size() && records[i].isDirectory;
    front::SetTextBottom(directory ? 255 : 64, 64, directory ? 64 : 255);
    RenderItemTexture(item);
    front::SetUsualTextColour();
  }
}

void CSelectScriptA_Base::CountRows() {
  const int32_t n = static_cast<int32_t>(records.size());
  rowCount = std::min(perPage, n);
  // Integer division rounds towards zero, so no records still give (0 - 1) / 10 + 1 = 1 page; 20
  // records give 2 pages and 21 give 3.
  pageCount = (n - 1) / perPage + 1;
}

void CSelectScriptA_Base::ClampToPage() {
  if (page < 0 || page >= pageCount) page = 0;
  // After CountRows, rowCount is that of a full page. The next line lowers it to the items on this
  // page, 3 on the last page of 23 records, before ClampRow runs.
  if (row < 0 || row >= rowCount) row = 0;
  rowCount = CountItemsOnPage(page);
  ClampRow();
}

const CScriptInfo* CSelectScriptA_Base::RecordAtCursor() const {
  const int64_t at = static_cast<int64_t>(perPage) * page + row;
  // A negative row is refused by itself, since page 1 with row -1 would give 9, a record of
  // another page.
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
  // The constructor's ClampToPage may have cut rowCount to the page shown then, so the rows are
  // counted afresh before the restored row is checked.
  CountRows();
  ClampToPage();
}

void CSelectScriptA_Base::OnSuspend() {
  frameCount = 0;
  for (MenuItem& item : items) item.age = 0;
  DeleteItemTextures();
  // RenderPageTextures skips items that have a texture name, so with the names left in place
  // nothing would be rendered on resume.
  for (MenuItem& item : items) item.textureName.clear();
}

void CSelectScriptA_Base::OnResume() { RenderPageTextures(); }

void CSelectScriptA_Base::ShowPanel(const CScriptInfo* record) {
  CTaskManager* tasks = front::Tasks();
  if (tasks == nullptr) return;
  // The old panel has to go before the new one is constructed: both use the same texture names,
  // and the old destructor would delete the new panel's textures.
  tasks->DeleteTask(front::kScriptPanelTask);
  if (record == nullptr) return;
  if (tasks->AddTask(new CSelectScriptB(*record, mode), front::kScriptPanelTask, 7, 3))
    tasks->SetWorkEnable(front::kScriptPanelTask, 0);
}

bool CSelectScriptA_Base::PassFocusToPanel() {
  CSelectScriptB* panel = GetScriptPanel();
  if (rowCount == 0 || panel == nullptr) return false;
  CTaskManager* tasks = front::Tasks();
  tasks->SetWorkEnable(front::kScriptListTask, 0);
  tasks->SetWorkEnable(front::kScriptPanelTask, 1);
  panel->BuildReplayList();
  return true;
}

void CSelectScriptA_Base::ReplaceBy(CTaskWorkSpace* list) {
  CTaskManager* tasks = front::Tasks();
  // This destroys the running list, so only the parameter and the local are used from here on. The
  // caller has to build the new list beforehand, while this one's members can still be read.
  tasks->DeleteTask(front::kScriptListTask);
  tasks->AddTask(list, front::kScriptListTask, 3, 3);
}

void CSelectScriptA_Base::LeaveToTitle() {
  DeleteScriptPanel();
  CTaskManager* tasks = front::Tasks();
  tasks->AddTask(new CTitle, front::kTitleTask, 3, 3);
  tasks->DeleteTask(front::kScriptListTask);
}

void CSelectScriptA_Base::DrawList(const std::string* directory) {
  CDirectGraphics* graphics = GetDirectGraphics();
  if (graphics == nullptr) return;
  graphics->SetBlendMode(kBlendAlpha);
  graphics->SetTextureFilter(kFilterLinear);
  front::DrawMenuPicture(0x80);
  static const std::string heading = front::Text("选择角色文件(%s: %d/%d)");
  front::DrawLine(Format(heading.c_str(), ModeName(mode), page + 1, pageCount), 32, 8, 20, 64, 64, 255);
  if (directory != nullptr) front::DrawLine(*directory, 32, 28, 12, 255, 64, 64);
  RenderPageTextures();
  DrawItems();
  DrawCursor();
  if (IsWorking()) {
    static const std::string nextPage = front::Text("←·→         ： Next Page");
    static const std::string changeType = front::Text("←·→ ＋ Skip ： Change Script Type");
    front::DrawLine(nextPage, 16, 448, 12, 64, 255, 255);
    front::DrawLine(changeType, 16, 462, 12, 64, 255, 255);
  }
}
