/*
 * Lists one directory of scripts and moves between directories by replacing the whole list with a
 * new one. Going in pushes row and page on two stacks of the menu memory; going back lets the
 * parent's list read their tops before they are popped. The two stacks therefore have to grow and
 * shrink together.
 */
#include "front/script_directory_list.h"

#include <utility>

#include "front/catalogue/script_scan.h"
#include "front/script_panel.h"
#include "front/system_task.h"
#include "platform/codepage.h"

namespace {

// The directory above, or empty at the top (no backslash outside double-byte characters).
std::string ParentDirectory(const std::string& directory) {
  // The second byte of a double-byte character can equal the backslash, so a lead byte skips its
  // partner. "script\a\b" gives "script\a"; "script" has no separator and gives the empty text
  // that sends GoBack to the title.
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

}  // namespace

CSelectScriptA_Dir::CSelectScriptA_Dir(std::string shownDirectory)
    : CSelectScriptA_Base(kListDirectory), directory(std::move(shownDirectory)) {
  ScanDirectory(directory + "\\", records);
  // The order matters: AddRecordItems numbers the records as sorted, and ClampToPage needs the
  // counts from CountRows.
  SortScriptRecords(records);
  AddRecordItems();
  CountRows();
  ClampToPage();
}

CSelectScriptA_Dir::~CSelectScriptA_Dir() {
  if (CSystem* system = GetSystemTask()) system->GetSelectMemory().currentDirectory = directory;
}

bool CSelectScriptA_Dir::EnterDirectoryAtCursor() {
  const CScriptInfo* record = RecordAtCursor();
  if (record == nullptr || !record->isDirectory) return false;
  if (CSystem* system = GetSystemTask()) {
    system->GetSelectMemory().directoryCursors.push_back(row);
    system->GetSelectMemory().directoryPages.push_back(page);
  }
  DeleteScriptPanel();
  // substr drops the first character of the record's path and throws on an empty one. The new list
  // is built before ReplaceBy deletes this one, which owns the record.
  ReplaceBy(new CSelectScriptA_Dir(directory + "\\" + record->path.substr(1)));
  return true;
}

void CSelectScriptA_Dir::GoBack() {
  const std::string parent = ParentDirectory(directory);
  if (parent.empty()) {
    LeaveToTitle();
    return;
  }
  DeleteScriptPanel();
  auto* list = new CSelectScriptA_Dir(parent);
  list->RestoreCursor();
  if (CSystem* system = GetSystemTask()) {
    CSystem::SelectMemory& memory = system->GetSelectMemory();
    if (!memory.directoryCursors.empty()) memory.directoryCursors.pop_back();
    if (!memory.directoryPages.empty()) memory.directoryPages.pop_back();
  }
  ReplaceBy(list);
}

void CSelectScriptA_Dir::Render() { DrawList(&directory); }
