#include "platform/report/report_view.h"

#include <SDL.h>

#include <algorithm>

#include "platform/clock.h"
#include "platform/font/text_raster.h"
#include "platform/sdl_window.h"

namespace platform {

namespace {

constexpr uint32_t kBackground = 0xFFF0F0F0;
constexpr uint32_t kFrame = 0xFF808080;
constexpr uint32_t kTabIdle = 0xFFD4D4D4;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kHeader = 0xFFE4E4E4;
constexpr uint32_t kGrid = 0xFFC8C8C8;
constexpr uint32_t kSelection = 0xFF3399FF;
constexpr uint32_t kText = 0xFF000000;
constexpr int kTabPadding = 6;
constexpr int kCellPadding = 3;

std::vector<ReportView*>& Views() {
  static std::vector<ReportView*> views;
  return views;
}

const FontSpec& ViewFont() {
  static const FontSpec font{1, ReportView::kFontSize, 400, false, false};
  return font;
}

ReportRect Intersect(const ReportRect& a, const ReportRect& b) {
  return ReportRect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                    std::min(a.bottom, b.bottom)};
}

}  // namespace

// Keeps the current GL window and context and makes them current again when it goes.
class CurrentContext {
 public:
  CurrentContext() : window_(SDL_GL_GetCurrentWindow()), context_(SDL_GL_GetCurrentContext()) {}
  ~CurrentContext() {
    if (SDL_GL_GetCurrentContext() != context_ || SDL_GL_GetCurrentWindow() != window_) {
      SDL_GL_MakeCurrent(window_, context_);
    }
  }
  CurrentContext(const CurrentContext&) = delete;
  CurrentContext& operator=(const CurrentContext&) = delete;

 private:
  SDL_Window* window_;
  SDL_GLContext context_;
};

std::unique_ptr<ReportView> ReportView::Create(std::string_view caption, int x, int y, int width, int height,
                                               const ReportContent& content) {
  const CurrentContext game;
  if (!EnsureVideo()) return nullptr;
  // Window surfaces in plain memory, not through a renderer with a GL context of its own.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  HWND window = CreateWindow(caption, width, height, WS_HIDDEN | WS_RESIZABLE, &DefWindowProc, nullptr);
  if (window == nullptr) return nullptr;
  if (GetSdlWindow(window) == nullptr) {
    DestroyWindow(window);
    return nullptr;
  }
  SetWindowPosition(window, x, y);
  return std::unique_ptr<ReportView>(new ReportView(window, content));
}

ReportView::ReportView(HWND window, const ReportContent& content) : window_(window), content_(content) {
  Views().push_back(this);
  AddEventObserver(&ReportView::Observe, this);
}

ReportView::~ReportView() {
  RemoveEventObserver(&ReportView::Observe, this);
  std::erase(Views(), this);
  const CurrentContext game;
  DestroyWindow(window_);
}

void ReportView::Observe(const void* sdlEvent, void* context) {
  auto* view = static_cast<ReportView*>(context);
  const auto& e = *static_cast<const SDL_Event*>(sdlEvent);
  SDL_Window* own = GetSdlWindow(view->window_);
  if (own == nullptr) return;
  const uint32_t id = SDL_GetWindowID(own);
  switch (e.type) {
    case SDL_WINDOWEVENT:
      if (e.window.windowID == id) view->inputPending_ = true;
      break;
    case SDL_MOUSEWHEEL:
      if (e.wheel.windowID == id) {
        const int page = view->content_.GetShownPage();
        if (page >= 0) {
          if (view->scroll_.size() <= static_cast<size_t>(page)) view->scroll_.resize(static_cast<size_t>(page) + 1, 0);
          // Text pages count back from their end, tables forward from their start.
          const int step = view->content_.IsTextPage(page) ? e.wheel.y * 3 : -e.wheel.y * 3;
          view->scroll_[static_cast<size_t>(page)] = std::max(0, view->scroll_[static_cast<size_t>(page)] + step);
        }
        view->inputPending_ = true;
      }
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.windowID == id) view->inputPending_ = true;
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.windowID == id) view->inputPending_ = true;
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (e.key.windowID == id) view->inputPending_ = true;
      break;
    default: break;
  }
}

void ReportView::Show() {
  const CurrentContext game;
  shown_ = true;
  inputPending_ = true;
  ShowWindow(window_, true);
}

void ReportView::Hide() {
  shown_ = false;
  ShowWindow(window_, false);
}

int ReportView::TabAt(int x, int y) const {
  for (size_t i = 0; i < tabs_.size(); ++i) {
    const ReportRect& t = tabs_[i];
    if (x >= t.left && x < t.right && y >= t.top && y < t.bottom) return static_cast<int>(i);
  }
  return -1;
}

bool ReportView::IsPaintDue(uint32_t nowMs) const {
  if (!shown_) return false;
  if (!painted_) return true;
  const uint32_t since = nowMs - lastPaint_;
  if (inputPending_ && since >= kInputInterval) return true;
  return content_.GetRevision() != paintedRevision_ && since >= kContentInterval;
}

void ReportView::FillRect(int left, int top, int right, int bottom, uint32_t colour) {
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, pictureWidth_);
  bottom = std::min(bottom, pictureHeight_);
  if (left >= right) return;
  for (int y = top; y < bottom; ++y) {
    std::fill(picture_.begin() + static_cast<std::ptrdiff_t>(y) * pictureWidth_ + left,
              picture_.begin() + static_cast<std::ptrdiff_t>(y) * pictureWidth_ + right, colour);
  }
}

void ReportView::FrameRect(int left, int top, int right, int bottom, uint32_t colour) {
  FillRect(left, top, right, top + 1, colour);
  FillRect(left, bottom - 1, right, bottom, colour);
  FillRect(left, top, left + 1, bottom, colour);
  FillRect(right - 1, top, right, bottom, colour);
}

int ReportView::TextWidth(std::string_view text) const {
  return TextRaster::Instance().LayOutLine(text, ViewFont()).width;
}

void ReportView::DrawText(std::string_view text, int x, int y, const ReportRect& clip, uint32_t colour) {
  const ReportRect area = Intersect(clip, ReportRect{0, 0, pictureWidth_, pictureHeight_});
  if (text.empty() || area.right <= area.left || area.bottom <= area.top || x >= area.right || y >= area.bottom) return;
  TextRaster& raster = TextRaster::Instance();
  const TextLayout layout = raster.LayOutLine(text, ViewFont());
  const int width = std::min(layout.width, area.right - x);
  const int height = std::min(layout.height, area.bottom - y);
  if (width <= 0 || height <= 0) return;
  std::vector<uint8_t> map(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  raster.Draw(layout, ViewFont(), &map, width, height);
  for (int row = 0; row < height; ++row) {
    const int py = y + row;
    if (py < area.top) continue;
    for (int col = 0; col < width; ++col) {
      const int px = x + col;
      if (px < area.left || map[static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(col)] == 0)
        continue;
      picture_[static_cast<size_t>(py) * static_cast<size_t>(pictureWidth_) + static_cast<size_t>(px)] = colour;
    }
  }
}

void ReportView::DrawTabs(const ReportAreas& areas) {
  const ReportRect& area = areas.tabArea;
  tabs_.clear();
  int x = area.left;
  const int shown = content_.GetShownPage();
  for (int page = 0; page < content_.GetPageCount(); ++page) {
    const std::string& title = content_.GetPageTitle(page);
    const ReportRect tab{x, area.top, x + TextWidth(title) + 2 * kTabPadding, area.top + kTabStripHeight};
    tabs_.push_back(tab);
    FillRect(tab.left, tab.top, tab.right, tab.bottom, page == shown ? kWhite : kTabIdle);
    FrameRect(tab.left, tab.top, tab.right, tab.bottom + (page == shown ? 0 : 1), kFrame);
    DrawText(title, tab.left + kTabPadding, tab.top + (kTabStripHeight - kLineHeight) / 2 + 1, tab, kText);
    x = tab.right;
  }
  // The shown page's frame under the strip.
  FillRect(area.left, area.top + kTabStripHeight, area.right, area.bottom, kWhite);
  FrameRect(area.left, area.top + kTabStripHeight, area.right, area.bottom, kFrame);
  if (shown >= 0 && static_cast<size_t>(shown) < tabs_.size()) {
    FillRect(tabs_[shown].left + 1, area.top + kTabStripHeight, tabs_[shown].right - 1, area.top + kTabStripHeight + 1,
             kWhite);
  }
}

void ReportView::DrawTextPage(int page, const ReportRect& area) {
  FillRect(area.left, area.top, area.right, area.bottom, kWhite);
  FrameRect(area.left, area.top, area.right, area.bottom, kGrid);
  const ReportRect inner{area.left + 1, area.top + 1, area.right - 1, area.bottom - 1};
  const int visible = std::max((inner.bottom - inner.top) / kLineHeight, 0);
  const int count = content_.GetLineCount(page);
  const int back = static_cast<size_t>(page) < scroll_.size() ? scroll_[static_cast<size_t>(page)] : 0;
  // Follows the newest line unless scrolled back; only the visible lines are laid out.
  const int last = std::max(count - std::min(back, std::max(count - visible, 0)), 0);
  const int first = std::max(last - visible, 0);
  for (int line = first; line < last; ++line) {
    DrawText(content_.GetLine(page, line), inner.left + kCellPadding, inner.top + (line - first) * kLineHeight, inner,
             kText);
  }
}

void ReportView::DrawTablePage(int page, const ReportRect& area) {
  FillRect(area.left, area.top, area.right, area.bottom, kWhite);
  const ReportRect inner{area.left + 1, area.top + 1, area.right - 1, area.bottom - 1};
  const int columns = content_.GetColumnCount(page);
  // The header, then the rows from the scrolled one; only the visible ones are laid out.
  FillRect(inner.left, inner.top, inner.right, inner.top + kLineHeight + 2, kHeader);
  const int rows = content_.GetRowCount(page);
  const int visible = std::max((inner.bottom - inner.top - kLineHeight - 2) / kLineHeight, 0);
  int first = static_cast<size_t>(page) < scroll_.size() ? scroll_[static_cast<size_t>(page)] : 0;
  first = std::clamp(first, 0, std::max(rows - visible, 0));
  const int selected = content_.GetSelectedRow(page);
  const int bodyTop = inner.top + kLineHeight + 2;
  for (int row = first; row < std::min(rows, first + visible); ++row) {
    const int y = bodyTop + (row - first) * kLineHeight;
    if (row == selected) FillRect(inner.left, y, inner.right, y + kLineHeight, kSelection);
    FillRect(inner.left, y + kLineHeight - 1, inner.right, y + kLineHeight, kGrid);
  }
  int x = inner.left;
  for (int column = 0; column < columns && x < inner.right; ++column) {
    const int right = x + content_.GetColumnWidth(page, column);
    const ReportRect cell{x, inner.top, std::min(right, inner.right), inner.bottom};
    DrawText(content_.GetColumnTitle(page, column), x + kCellPadding, inner.top + 1, cell, kText);
    for (int row = first; row < std::min(rows, first + visible); ++row) {
      const int y = bodyTop + (row - first) * kLineHeight;
      DrawText(content_.GetCell(page, row, column), x + kCellPadding, y, cell,
               row == selected ? kWhite : kText);
    }
    FillRect(right - 1, inner.top, right, inner.bottom, kGrid);
    x = right;
  }
  FillRect(inner.left, bodyTop - 1, inner.right, bodyTop, kFrame);
  FrameRect(area.left, area.top, area.right, area.bottom, kFrame);
}

void ReportView::Paint(uint32_t nowMs) {
  SDL_Window* sdl = GetSdlWindow(window_);
  int width = 0, height = 0;
  GetClientSize(window_, width, height);
  if (width <= 0 || height <= 0) return;
  pictureWidth_ = width;
  pictureHeight_ = height;
  picture_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), kBackground);

  const ReportAreas areas = content_.GetAreas();
  DrawTabs(areas);
  const int page = content_.GetShownPage();
  if (page >= 0) {
    if (content_.IsTextPage(page)) {
      DrawTextPage(page, areas.page);
    } else {
      DrawTablePage(page, areas.page);
    }
  }
  // The status strip: never written.
  FillRect(areas.statusStrip.left, areas.statusStrip.top, areas.statusStrip.right, areas.statusStrip.bottom,
           kBackground);
  FillRect(areas.statusStrip.left, areas.statusStrip.top, areas.statusStrip.right, areas.statusStrip.top + 1, kGrid);

  if (sdl != nullptr) {
    // The window's own pixels, never through a GL renderer of SDL's; whatever SDL does, the game's
    // context is current again afterwards.
    const CurrentContext game;
    if (SDL_Surface* surface = SDL_GetWindowSurface(sdl)) {
      const bool locked = SDL_MUSTLOCK(surface) ? SDL_LockSurface(surface) == 0 : true;
      if (locked) {
        const int w = std::min(width, surface->w);
        const int h = std::min(height, surface->h);
        SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_ARGB8888, picture_.data(), width * 4, surface->format->format,
                          surface->pixels, surface->pitch);
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        SDL_UpdateWindowSurface(sdl);
      }
    }
  }
  painted_ = true;
  inputPending_ = false;
  paintedRevision_ = content_.GetRevision();
  lastPaint_ = nowMs;
  ++paints_;
}

void PaintReportViews() {
  const uint32_t now = timeGetTime();
  const std::vector<ReportView*> views = Views();
  for (ReportView* view : views) {
    if (view->IsPaintDue(now)) view->Paint(now);
  }
}

}  // namespace platform
