/*
 * Answers a view's queries by reading the window's model at the moment of the call, keeping no
 * copy of its own. Table queries go through the window's ListOf, which gives null for the Log
 * page, so they can be asked of any page and fall back to an empty text, 0 or -1. Returned texts
 * are references into the model or to a shared empty string, so a caller must not hold them across
 * a change of the model.
 */
#include "stg/debug/debug_window_report.h"

#include "stg/debug/debug_window.h"

namespace {

// The getters return references, so the fallback has to outlive the call; a temporary would leave
// the caller with a dangling reference.
const std::string kEmpty;
const std::string kPageTitles[CSTGDebugWindow::kPageCount] = {"Log", "Info", "Texture", "Sound", "Script"};

// The null test comes first, so callers can pass the result of ListOf straight in and then use the
// list without a test of their own.
bool HasColumn(const ReportList* list, int column) {
  return list != nullptr && column >= 0 && static_cast<size_t>(column) < list->columns.size();
}

}  // namespace

uint64_t DebugWindowReport::GetRevision() const { return window_.GetRevision(); }

int DebugWindowReport::GetPageCount() const { return CSTGDebugWindow::kPageCount; }

const std::string& DebugWindowReport::GetPageTitle(int page) const {
  return page >= 0 && page < CSTGDebugWindow::kPageCount ? kPageTitles[page] : kEmpty;
}

int DebugWindowReport::GetShownPage() const { return window_.GetShownPage(); }

platform::ReportAreas DebugWindowReport::GetAreas() const {
  const DebugWindowLayout& layout = window_.GetLayout();
  auto rect = [](const LayoutRect& r) { return platform::ReportRect{r.left, r.top, r.right, r.bottom}; };
  return platform::ReportAreas{rect(layout.tabArea), rect(layout.page), rect(layout.statusStrip)};
}

const platform::CodePointSet& DebugWindowReport::GetCodePoints() const { return window_.GetCodePoints(); }

bool DebugWindowReport::IsTextPage(int page) const { return page == CSTGDebugWindow::kLogPage; }

int DebugWindowReport::GetLineCount(int page) const {
  return IsTextPage(page) ? static_cast<int>(window_.GetLogWindow().GetLines().size()) : 0;
}

uint64_t DebugWindowReport::GetFirstLineNumber(int page) const {
  return IsTextPage(page) ? window_.GetLogWindow().GetDroppedLines() : 0;
}

// The bound is taken from the display lines themselves, the container that is indexed, and not
// from GetLineCount, which counts the raw lines.
const std::string& DebugWindowReport::GetLine(int page, int line) const {
  const auto& lines = window_.GetLogWindow().GetDisplayLines();
  return IsTextPage(page) && line >= 0 && static_cast<size_t>(line) < lines.size() ? lines[static_cast<size_t>(line)]
                                                                                   : kEmpty;
}

int DebugWindowReport::GetColumnCount(int page) const {
  const ReportList* list = window_.ListOf(page);
  return list != nullptr ? static_cast<int>(list->columns.size()) : 0;
}

const std::string& DebugWindowReport::GetColumnTitle(int page, int column) const {
  const ReportList* list = window_.ListOf(page);
  return HasColumn(list, column) ? list->columns[static_cast<size_t>(column)].title : kEmpty;
}

int DebugWindowReport::GetColumnWidth(int page, int column) const {
  const ReportList* list = window_.ListOf(page);
  return HasColumn(list, column) ? list->columns[static_cast<size_t>(column)].width : 0;
}

int DebugWindowReport::GetRowCount(int page) const {
  const ReportList* list = window_.ListOf(page);
  return list != nullptr ? static_cast<int>(list->rows.size()) : 0;
}

// The row is checked against the raw rows but read from the display rows. That holds because the
// list functions grow, erase and clear both together; code that changed only one of them would
// break this access.
const std::string& DebugWindowReport::GetCell(int page, int row, int column) const {
  const ReportList* list = window_.ListOf(page);
  if (!HasColumn(list, column) || row < 0 || static_cast<size_t>(row) >= list->rows.size()) return kEmpty;
  return list->displayRows[static_cast<size_t>(row)][static_cast<size_t>(column)];
}

int DebugWindowReport::GetSelectedRow(int page) const {
  const ReportList* list = window_.ListOf(page);
  return list != nullptr ? list->selectedRow : -1;
}

void DebugWindowReport::SelectRow(int page, int row) { window_.SelectRow(page, row); }
