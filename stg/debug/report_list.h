#pragma once
// A report list of the debug window: left-aligned columns with a title and a width in pixels, and
// rows of text cells (system-code-page bytes, kept as given, each with its display form in UTF-8 made
// when it is set). Rows are appended, set and deleted; a deleted row's successors move up. The
// selection is one row or none; nothing reads it but the view.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/report/code_point_set.h"

struct ReportColumn {
  std::string title;
  int32_t width = 0;
};

struct ReportList {
  std::vector<ReportColumn> columns;
  std::vector<std::vector<std::string>> rows;  // each row holds one cell per column
  std::vector<std::vector<std::string>> displayRows;  // the same cells in UTF-8
  // Where the display forms' characters are noted, if anywhere.
  platform::CodePointSet* codePoints = nullptr;
  // Rows beyond this many are never made (ListSetItemText refuses them).
  size_t maxRows = SIZE_MAX;
  int32_t selectedRow = -1;
};

// Inserts a column with that width and title at `index` (clamped to the columns there are); the rows
// get an empty cell there.
void ListInsertColumn(ReportList& list, int32_t width, int32_t index, const std::string& title);
// Appends empty rows while the list has no row `row`, then sets the cell; a row below 0 or at or above
// the list's bound, or a column it does not have, changes nothing. An unchanged text is not assigned
// again. True when the list changed.
bool ListSetItemText(ReportList& list, int64_t row, int32_t column, const std::string& text);
// The first row whose cell in the column equals the whole text, byte for byte, or -1.
int32_t ListFindRow(const ReportList& list, int32_t column, const std::string& text);
// Deletes one row (the rows after it move up); an index outside the list changes nothing.
void ListDeleteRow(ReportList& list, int32_t row);
void ListDeleteAllRows(ReportList& list);
// Selects one row, or none for an index outside the list.
void ListSelectRow(ReportList& list, int32_t row);
