#pragma once
// What a report window shows: pages under tabs, each either a page of text lines or a table with
// titled columns of fixed widths. Texts are system-code-page bytes. The view reads it only while it
// paints, on the main thread; the revision changes with every change of what is shown.
#include <cstdint>
#include <string>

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

class ReportContent {
 public:
  virtual ~ReportContent() = default;

  virtual uint64_t GetRevision() const = 0;
  virtual int GetPageCount() const = 0;
  virtual const std::string& GetPageTitle(int page) const = 0;
  // -1 when no page is shown.
  virtual int GetShownPage() const = 0;
  virtual ReportAreas GetAreas() const = 0;

  // A text page has lines; a table has columns and rows.
  virtual bool IsTextPage(int page) const = 0;
  virtual int GetLineCount(int page) const = 0;
  virtual const std::string& GetLine(int page, int line) const = 0;
  virtual int GetColumnCount(int page) const = 0;
  virtual const std::string& GetColumnTitle(int page, int column) const = 0;
  virtual int GetColumnWidth(int page, int column) const = 0;
  virtual int GetRowCount(int page) const = 0;
  virtual const std::string& GetCell(int page, int row, int column) const = 0;
  // The table's selected row, or -1.
  virtual int GetSelectedRow(int page) const = 0;
};

}  // namespace platform
