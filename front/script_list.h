#pragma once
// The script lists (task 6): ten scripts per page next to the detail panel (task 7) that shows the
// script under the cursor. The list over the whole catalogue shows All, Single, Plural, Stage or one
// Random pick; the directory list shows one directory with entries for its sub-directories. Skip with
// left or right cycles the six modes, OK passes the focus to the panel, cancel goes back to the title
// (or up one directory).
#include <cstdint>
#include <string>
#include <vector>

#include "front/catalogue/script_info.h"
#include "stg/menu/menu_base.h"

constexpr int32_t kListAll = 256, kListSingle = 0, kListPlural = 1, kListStage = 2, kListRandom = 3,
                  kListDirectory = 4;

class CSelectScriptA_Base : public CMenuBase {
 public:
  explicit CSelectScriptA_Base(int32_t listMode);
  // Releases the item textures (a play runs meanwhile) and makes them again.
  void OnSuspend() override;
  void OnResume() override;
  // Row and page from the tops of the menu memory's directory stacks, clamped.
  void RestoreCursor();

  int32_t mode;
  std::vector<CScriptInfo> records;
  int32_t perPage = 10;

 protected:
  // The items of the records (title, page by page), directory entries in their own colour.
  void AddRecordItems();
  // rowCount and pageCount of the records, then the row counted on its page and clamped.
  void CountRows();
  void ClampToPage();
  // The record under the cursor; null outside the records.
  const CScriptInfo* RecordAtCursor() const;
  // Shows the panel for a record (none: no panel); its work is off until the list passes the focus.
  void ShowPanel(const CScriptInfo* record);
  // OK: the focus to the panel. False when there is no panel to take it.
  bool PassFocusToPanel();
  // Replaces this list by another (this list is gone afterwards) or by the title.
  void ReplaceBy(CTaskWorkSpace* list);
  void LeaveToTitle();
  void DrawList(const char* modeName, const std::string* directory);
};

class CSelectScriptA_All : public CSelectScriptA_Base {
 public:
  // Loads the catalogue cache, scans script\ and writes the cache, then lists the records of the mode.
  explicit CSelectScriptA_All(int32_t listMode);
  ~CSelectScriptA_All() override;
  void Work() override;
  void Render() override;
};

class CSelectScriptA_Dir : public CSelectScriptA_Base {
 public:
  // One directory relative to the program directory ("script" at the top), cursor at the top.
  explicit CSelectScriptA_Dir(std::string shownDirectory);
  ~CSelectScriptA_Dir() override;
  void Work() override;
  void Render() override;

  std::string directory;
};

// The list of a mode: the list over the whole catalogue, or for Directory the directory list of the
// menu memory's current directory with the remembered cursor.
CSelectScriptA_Base* MakeScriptList(int32_t listMode);
