#pragma once
// A second top-level window that shows a ReportContent: a tab strip, the shown page (lines of text
// following the newest line, or a table with a header, grid lines and the selected row), and an
// empty status strip. It is drawn in software with the text raster's glyphs into the window's own
// surface, so no GL context is made or touched and the game's drawing state stays as it was.
//
// Paints happen only between frames: PaintReportViews, which the run loop calls in every turn
// without a waiting message, paints each shown view whose paint is due. A paint is due when the
// content changed (at most 15 paints a second) or the window had input, an expose or a resize (at
// most 60 a second). The mouse wheel scrolls the shown page.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/report/report_content.h"
#include "platform/window.h"

namespace platform {

class ReportView {
 public:
  static constexpr int kTabStripHeight = 18;
  static constexpr int kLineHeight = 14;
  static constexpr int kFontSize = 12;
  static constexpr uint32_t kContentInterval = 66;  // ms between paints for changed content
  static constexpr uint32_t kInputInterval = 16;    // ms between paints for input

  // A hidden, resizable window of that client size at (x, y) (caption in the system code page), or
  // null where no window with a display can be made.
  static std::unique_ptr<ReportView> Create(std::string_view caption, int x, int y, int width, int height,
                                            const ReportContent& content);
  ~ReportView();
  ReportView(const ReportView&) = delete;
  ReportView& operator=(const ReportView&) = delete;

  HWND GetWindow() const { return window_; }
  void Show();
  void Hide();
  bool IsShown() const { return shown_; }
  int GetTabStripHeight() const { return kTabStripHeight; }
  // The tab under a client point, or -1.
  int TabAt(int x, int y) const;

  bool IsPaintDue(uint32_t nowMs) const;
  // Draws the content into the picture and shows it in the window.
  void Paint(uint32_t nowMs);
  // The last picture painted (ARGB words, row 0 the top row) and its size.
  const std::vector<uint32_t>& GetPicture() const { return picture_; }
  int GetPictureWidth() const { return pictureWidth_; }
  int GetPictureHeight() const { return pictureHeight_; }
  int GetPaintCount() const { return paints_; }

 private:
  ReportView(HWND window, const ReportContent& content);
  static void Observe(const void* sdlEvent, void* context);
  void DrawTabs(const ReportAreas& areas);
  void DrawTextPage(int page, const ReportRect& area);
  void DrawTablePage(int page, const ReportRect& area);
  void FillRect(int left, int top, int right, int bottom, uint32_t colour);
  void FrameRect(int left, int top, int right, int bottom, uint32_t colour);
  // The text's width in pixels; draws it with its top-left at (x, y) inside the clip.
  int TextWidth(std::string_view text) const;
  void DrawText(std::string_view text, int x, int y, const ReportRect& clip, uint32_t colour);

  HWND window_ = nullptr;
  const ReportContent& content_;
  bool shown_ = false;
  bool inputPending_ = false;
  bool painted_ = false;
  uint64_t paintedRevision_ = 0;
  uint32_t lastPaint_ = 0;
  int paints_ = 0;
  std::vector<int> scroll_;  // rows or lines scrolled back from the page's start (tables) or end (text)
  std::vector<ReportRect> tabs_;
  std::vector<uint32_t> picture_;
  int pictureWidth_ = 0, pictureHeight_ = 0;
};

// Paints every shown report view whose paint is due, at the platform clock's time.
void PaintReportViews();

}  // namespace platform
