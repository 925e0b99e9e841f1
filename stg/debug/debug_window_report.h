#pragma once
// The debug window as the platform's report view reads it: the five pages' titles, the Log page's
// lines and the other pages' tables, read from the window's model on every paint.
#include <cstdint>
#include <string>

#include "platform/report/report_content.h"

class CSTGDebugWindow;

class DebugWindowReport : public platform::ReportContent {
 public:
  explicit DebugWindowReport(CSTGDebugWindow& window) : window_(window) {}

  uint64_t GetRevision() const override;
  int GetPageCount() const override;
  const std::string& GetPageTitle(int page) const override;
  int GetShownPage() const override;
  platform::ReportAreas GetAreas() const override;
  const platform::CodePointSet& GetCodePoints() const override;
  bool IsTextPage(int page) const override;
  int GetLineCount(int page) const override;
  uint64_t GetFirstLineNumber(int page) const override;
  const std::string& GetLine(int page, int line) const override;
  int GetColumnCount(int page) const override;
  const std::string& GetColumnTitle(int page, int column) const override;
  int GetColumnWidth(int page, int column) const override;
  int GetRowCount(int page) const override;
  const std::string& GetCell(int page, int row, int column) const override;
  int GetSelectedRow(int page) const override;
  void SelectRow(int page, int row) override;

 private:
  CSTGDebugWindow& window_;
};
