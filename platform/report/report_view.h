#pragma once
// A second top-level window that shows a ReportContent through Dear ImGui: a tab bar, the shown page
// (a text region scrolling both ways that follows its newest line, or a table with fixed column
// widths, grid lines, a frozen header and full-row selection), and an empty status strip. The window
// has a GL context and an ImGui context of its own; everything it does leaves the window and context
// that were current (the game's) current again.
//
// Paints happen only between frames, in the run loop's idle turn: a shown view paints when the
// content changed (at most 15 paints a second) or the window had input, an expose, a resize or a
// show, or an interaction is under way (at most 60 a second). A hidden view never paints. A tab the
// user picks is reported to the window as WM_NOTIFY of the tab control; the content's shown page
// selects the tab when the content changes it.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/report/report_content.h"
#include "platform/window.h"

namespace platform {

class ReportView {
 public:
  static constexpr uint32_t kContentInterval = 66;  // ms between paints for changed content
  static constexpr uint32_t kInputInterval = 16;    // ms between paints for input
  static constexpr float kFontPixels = 12.0f;

  // A hidden, resizable window of that client size at (x, y) (caption in the system code page) with
  // its own GL and ImGui contexts, or null where no such window can be made.
  static std::unique_ptr<ReportView> Create(std::string_view caption, int x, int y, int width, int height,
                                            ReportContent& content);
  ~ReportView();
  ReportView(const ReportView&) = delete;
  ReportView& operator=(const ReportView&) = delete;

  HWND GetWindow() const;
  void Show();
  void Hide();
  bool IsShown() const;
  // The tab strip's height in pixels, from the font in use.
  int GetTabStripHeight() const;

  bool IsPaintDue(uint32_t nowMs) const;
  // One ImGui frame drawn and swapped; the atlas is built again first when the content has brought
  // characters it lacks.
  void Paint(uint32_t nowMs);
  int GetPaintCount() const;

  // While capturing, each paint reads its picture back before the swap (ARGB words, row 0 the top).
  void SetCapturing(bool capturing);
  const std::vector<uint32_t>& GetPicture() const;
  int GetPictureWidth() const;
  int GetPictureHeight() const;
  // True when the font atlas holds the character's own glyph, not the fallback.
  bool HasGlyph(char32_t c) const;
  // True when no system font could be used and ImGui's built-in font serves.
  bool UsesBuiltInFont() const;

 private:
  struct Impl;
  explicit ReportView(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
