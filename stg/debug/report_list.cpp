/*
 * Edits a table held twice, as raw cells and as their UTF-8 forms, under the same row and column
 * indexes. Each function that adds or removes cells does so in both copies, and deletions also
 * correct the selection, so a selected row stays a valid index or -1.
 */
#include "stg/debug/report_list.h"

#include <algorithm>

#include "platform/codepage.h"

void ListInsertColumn(ReportList& list, int32_t width, int32_t index, const std::string& title) {
  // With two columns, index 5 becomes 2 (appended at the end) and -1 becomes 0.
  const size_t at = std::min(static_cast<size_t>(std::max(index, 0)), list.columns.size());
  list.columns.insert(list.columns.begin() + static_cast<std::ptrdiff_t>(at), ReportColumn{title, width});
  for (std::vector<std::string>& row : list.rows) row.insert(row.begin() + static_cast<std::ptrdiff_t>(at), "");
  for (std::vector<std::string>& row : list.displayRows) row.insert(row.begin() + static_cast<std::ptrdiff_t>(at), "");
}

bool ListSetItemText(ReportList& list, int64_t row, int32_t column, const std::string& text) {
  // The 64-bit row is checked before it is narrowed to an index; with a bound of 1024, the last
  // row accepted is 1023.
  if (row < 0 || static_cast<uint64_t>(row) >= list.maxRows || column < 0 ||
      static_cast<size_t>(column) >= list.columns.size()) {
    return false;
  }
  const size_t index = static_cast<size_t>(row);
  bool changed = false;
  // Setting row 4 of a two-row list appends rows 2, 3 and 4. This counts as a change even when the
  // text is empty and the cell is therefore not assigned.
  while (list.rows.size() <= index) {
    list.rows.emplace_back(list.columns.size());
    list.displayRows.emplace_back(list.columns.size());
    changed = true;
  }
  std::string& cell = list.rows[index][static_cast<size_t>(column)];
  if (cell != text) {
    cell = text;
    std::string& display = list.displayRows[index][static_cast<size_t>(column)];
    display = platform::SystemToUtf8(text);
    // Characters are only added here; those of the replaced text stay noted.
    if (list.codePoints != nullptr) list.codePoints->AddUtf8(display);
    changed = true;
  }
  return changed;
}

int32_t ListFindRow(const ReportList& list, int32_t column, const std::string& text) {
  if (column < 0 || static_cast<size_t>(column) >= list.columns.size()) return -1;
  for (size_t r = 0; r < list.rows.size(); ++r) {
    if (list.rows[r][static_cast<size_t>(column)] == text) return static_cast<int32_t>(r);
  }
  return -1;
}

void ListDeleteRow(ReportList& list, int32_t row) {
  if (row < 0 || static_cast<size_t>(row) >= list.rows.size()) return;
  list.rows.erase(list.rows.begin() + row);
  list.displayRows.erase(list.displayRows.begin() + row);
  // Keeps the selection on the same content: with row 5 selected, deleting row 3 makes it 4, while
  // deleting row 5 itself clears it.
  if (list.selectedRow == row) {
    list.selectedRow = -1;
  } else if (list.selectedRow > row) {
    --list.selectedRow;
  }
}

void ListDeleteAllRows(ReportList& list) {
  list.rows.clear();
  list.displayRows.clear();
  list.selectedRow = -1;
}

void ListSelectRow(ReportList& list, int32_t row) {
  list.selectedRow = row >= 0 && static_cast<size_t>(row) < list.rows.size() ? row : -1;
}
