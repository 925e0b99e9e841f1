#pragma once
// What the two script lists (task 6) share: ten records per page next to the detail panel (task 7)
// that shows the record under the cursor, and one frame's work: skip with left or right turns the
// mode ring, the arrows move the cursor and the panel follows, OK passes the focus to the panel (or
// enters a directory), cancel goes back (to the title, or up one directory).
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
  void Work() override;
  // Releases the item textures (a play runs meanwhile) and makes those of the page shown again; the
  // other pages' items are rendered when their page is first drawn.
  void OnSuspend() override;
  void OnResume() override;
  // Row and page from the tops of the menu memory's directory stacks, clamped.
  void RestoreCursor();

  int32_t mode;
  std::vector<CScriptInfo> records;
  int32_t perPage = 10;

 protected:
  // OK on a directory entry: true when the list went into it (only the directory list has them).
  virtual bool EnterDirectoryAtCursor() { return false; }
  // Cancel: back to the title; the directory list goes up one directory first.
  virtual void GoBack() { LeaveToTitle(); }

  // The items of the records (title, page by page), not rendered yet: a catalogue of thousands of
  // scripts shows ten at a time.
  void AddRecordItems();
  // Renders the items of the page shown that have no texture yet, directory entries in their own
  // colour, every other in the usual one.
  void RenderPageTextures();
  // rowCount and pageCount of the records, then the row counted on its page and clamped.
  void CountRows();
  void ClampToPage();
  // The record under the cursor; null outside the records.
  const CScriptInfo* RecordAtCursor() const;
  // Replaces this list by another (this list is gone afterwards) or by the title.
  void ReplaceBy(CTaskWorkSpace* list);
  void LeaveToTitle();
  // The heading of the mode, the directory shown (when given), the items and the key hints.
  void DrawList(const std::string* directory);

 private:
  // The record the panel shows: in Random mode a pick among the records, else the one under the
  // cursor unless it is a directory entry; null for none.
  const CScriptInfo* PanelRecord();
  // Shows the panel for a record (none: no panel); its work is off until the list passes the focus.
  void ShowPanel(const CScriptInfo* record);
  // OK: the focus to the panel. False when there is no panel to take it.
  bool PassFocusToPanel();
};

// The list of a mode: the list over the whole catalogue, or for Directory the directory list of the
// menu memory's current directory with the remembered cursor.
CSelectScriptA_Base* MakeScriptList(int32_t listMode);
