#pragma once
// What a report window shows: pages under tabs, each either a page of text lines or a table with
// titled columns of fixed widths. Every text is a display form in UTF-8, made once when the text was
// set, and every character those texts use is in the content's code point set. The view reads it only
// while it paints, on the main thread; the revision changes with every change of what is shown.
#include <cstdint>
#include <string>

#include "platform/report/code_point_set.h"

namespace platform {

struct ReportRect {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// Where the parts lie in the client area.
struct ReportAreas {
  ReportRect tabArea;  // the tab strip along its top, the shown page's frame below
  ReportRect page;     // the shown page's control
  ReportRect statusStrip;
};

// When the user picks a tab, the view sends its window WM_NOTIFY with the tab control's id as wparam
// and an lparam pointing at one of these.
constexpr int32_t kReportTabControlId = 1022;
constexpr int32_t kReportSelectionChanged = -551;
struct ReportTabNotify {
  int32_t controlId;
  int32_t code;
  int32_t selected;
};

class ReportContent {
 public:
  virtual ~ReportContent() = default;

  virtual uint64_t GetRevision() const = 0;
  virtual int GetPageCount() const = 0;
  virtual const std::string& GetPageTitle(int page) const = 0;
  // -1 when no page is shown.
  virtual int GetShownPage() const = 0;
  virtual ReportAreas GetAreas() const = 0;
  virtual const CodePointSet& GetCodePoints() const = 0;

  // A text page has lines; a table has columns and rows.
  virtual bool IsTextPage(int page) const = 0;
  virtual int GetLineCount(int page) const = 0;
  // How many lines the page has dropped from its start so far: line i is the text's line number
  // (first + i) counted from its very first line, so a view can tell new lines from old ones.
  virtual uint64_t GetFirstLineNumber(int page) const = 0;
  virtual const std::string& GetLine(int page, int line) const = 0;
  virtual int GetColumnCount(int page) const = 0;
  virtual const std::string& GetColumnTitle(int page, int column) const = 0;
  virtual int GetColumnWidth(int page, int column) const = 0;
  virtual int GetRowCount(int page) const = 0;
  virtual const std::string& GetCell(int page, int row, int column) const = 0;
  // The table's selected row, or -1; the view sets it when the user picks a row.
  virtual int GetSelectedRow(int page) const = 0;
  virtual void SelectRow(int page, int row) = 0;
};

}  // namespace platform
