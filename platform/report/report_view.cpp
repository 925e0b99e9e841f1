#include "platform/report/report_view.h"

#include <GL/gl.h>
#include <SDL.h>
#include <dlfcn.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include "stb_truetype.h"

#include <algorithm>
#include <deque>
#include <fstream>
#include <iterator>
#include <optional>

#include "platform/clock.h"
#include "platform/font/font_lookup.h"
#include "platform/gl/gl_driver.h"
#include "platform/gl/scoped_context.h"
#include "platform/sdl_window.h"

namespace platform {

namespace {

constexpr float kFramePaddingY = 3.0f;
constexpr ImU32 kClear = IM_COL32(0xF0, 0xF0, 0xF0, 0xFF);

// Makes an ImGui context current for a while and puts back the one that was.
class ScopedImGuiContext {
 public:
  explicit ScopedImGuiContext(ImGuiContext* context) : previous_(ImGui::GetCurrentContext()) {
    ImGui::SetCurrentContext(context);
  }
  ~ScopedImGuiContext() { ImGui::SetCurrentContext(previous_); }
  ScopedImGuiContext(const ScopedImGuiContext&) = delete;
  ScopedImGuiContext& operator=(const ScopedImGuiContext&) = delete;

 private:
  ImGuiContext* previous_;
};

// The window id an input or window event names, or 0 for events that name none.
uint32_t WindowIdOf(const SDL_Event& e) {
  switch (e.type) {
    case SDL_WINDOWEVENT: return e.window.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP: return e.key.windowID;
    case SDL_TEXTEDITING: return e.edit.windowID;
    case SDL_TEXTINPUT: return e.text.windowID;
    case SDL_MOUSEMOTION: return e.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return e.button.windowID;
    case SDL_MOUSEWHEEL: return e.wheel.windowID;
    default: return 0;
  }
}

// The file's bytes when it holds a font stb_truetype can open at that index (ImGui's builder asserts
// on one it cannot).
std::optional<std::vector<unsigned char>> ReadFontFile(const FontFile& font) {
  std::ifstream in(font.path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 12 || stbtt_GetFontOffsetForIndex(bytes.data(), font.index) < 0) return std::nullopt;
  return bytes;
}

// The GL context of the window: the 3.3 core, double-buffered profile the game's device asks for,
// sharing nothing. SDL's attributes are global, so the ones that were set are put back afterwards.
SDL_GLContext CreateViewContext(SDL_Window* window) {
  const SDL_GLattr kept[] = {SDL_GL_SHARE_WITH_CURRENT_CONTEXT, SDL_GL_CONTEXT_MAJOR_VERSION,
                             SDL_GL_CONTEXT_MINOR_VERSION, SDL_GL_CONTEXT_PROFILE_MASK};
  int values[std::size(kept)] = {};
  for (size_t i = 0; i < std::size(kept); ++i) SDL_GL_GetAttribute(kept[i], &values[i]);
  SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GLContext context = SDL_GL_CreateContext(window);
  for (size_t i = 0; i < std::size(kept); ++i) SDL_GL_SetAttribute(kept[i], values[i]);
  return context;
}

}  // namespace

struct ReportView::Impl {
  HWND window = nullptr;
  SDL_Window* sdl = nullptr;
  uint32_t sdlId = 0;
  SDL_GLContext gl = nullptr;
  ImGuiContext* ui = nullptr;
  bool sdlBackend = false;
  bool glBackend = false;
  ReportContent& content;

  bool shown = false;
  bool inputPending = false;
  bool interacting = false;  // a button held or an item active at the last paint
  int followUps = 0;         // frames ImGui still needs to settle what the last input did
  bool painted = false;
  uint64_t paintedRevision = 0;
  uint32_t lastPaint = 0;
  int paints = 0;

  // The font: the system's file once read, the ranges the atlas was built with, the code point set's
  // revision it covers.
  std::optional<std::vector<unsigned char>> fontBytes;
  int fontIndex = 0;
  bool builtInFont = false;
  ImVector<ImWchar> ranges;
  uint64_t atlasRevision = 0;

  // Tabs: the content's shown page last seen, a selection the content asked for that ImGui has not
  // shown yet, the tab ImGui showed last.
  int contentPage = -2;
  int pendingTab = -1;
  int openTab = -1;

  // Per text page: each line's width, measured once, the line number of the first, the widest.
  struct TextPage {
    std::deque<float> widths;
    uint64_t first = 0;
    float widest = 0.0f;
    uint64_t end = 0;  // line number after the last line at the last paint
    bool scrolled = false;
  };
  std::vector<TextPage> textPages;

  bool capturing = false;
  std::vector<uint32_t> picture;
  int pictureWidth = 0, pictureHeight = 0;

  explicit Impl(ReportContent& c) : content(c) {}

  static void Observe(const void* sdlEvent, void* context);
  static void OnIdle(void* context);
  bool Initialize();
  void BuildAtlas();
  int TabStripHeight() const;
  void Frame(int width, int height, int* notify);
  void DrawTextPage(int page, const ReportRect& area);
  void DrawTablePage(int page, const ReportRect& area);
  void ReadBack(int width, int height);
};

void ReportView::Impl::Observe(const void* sdlEvent, void* context) {
  auto* impl = static_cast<Impl*>(context);
  const auto& e = *static_cast<const SDL_Event*>(sdlEvent);
  // Only this window's events reach its ImGui (the backend does not look at window ids).
  if (WindowIdOf(e) != impl->sdlId || impl->ui == nullptr) return;
  const ScopedImGuiContext ui(impl->ui);
  ImGui_ImplSDL2_ProcessEvent(&e);
  impl->inputPending = true;
}

void ReportView::Impl::OnIdle(void* context) {
  auto* view = static_cast<ReportView*>(context);
  const uint32_t now = timeGetTime();
  if (view->IsPaintDue(now)) view->Paint(now);
}

bool ReportView::Impl::Initialize() {
  ui = ImGui::CreateContext();
  const ScopedImGuiContext scope(ui);
  ImGuiIO& io = ImGui::GetIO();
  // No imgui.ini or log file in the working directory; the game window shows and hides the cursor
  // itself; no keyboard or gamepad navigation (the arrow keys are the game's, and the backend would
  // open a joypad every frame).
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
  io.ConfigFlags &= ~(ImGuiConfigFlags_NavEnableKeyboard | ImGuiConfigFlags_NavEnableGamepad);
  ImGui::StyleColorsLight();
  ImGuiStyle& style = ImGui::GetStyle();
  style.WindowRounding = 0.0f;
  style.ChildRounding = 0.0f;
  style.TabRounding = 0.0f;
  style.FramePadding = ImVec2(6.0f, kFramePaddingY);
  style.ItemSpacing = ImVec2(4.0f, 1.0f);
  style.CellPadding = ImVec2(3.0f, 1.0f);
  style.ScrollbarSize = 12.0f;
  style.ScrollbarRounding = 0.0f;
  sdlBackend = ImGui_ImplSDL2_InitForOpenGL(sdl, gl);
  if (!sdlBackend) return false;
  // The backend's loader opens libGL.so.1 and closes it at its shutdown; kept loaded for the life of
  // the process, the library is not loaded again for every view (nor its allocations orphaned).
  static void* const pinned = dlopen("libGL.so.1", RTLD_NOW | RTLD_NODELETE);
  (void)pinned;
  glBackend = ImGui_ImplOpenGL3_Init("#version 330 core");
  if (!glBackend) return false;
  if (const std::optional<FontFile> file = FindFontFile(1)) {
    fontBytes = ReadFontFile(*file);
    fontIndex = file->index;
  }
  BuildAtlas();
  return ImGui_ImplOpenGL3_CreateDeviceObjects();
}

// The atlas holds the default Latin range and every character the content has used; without a usable
// system font, ImGui's built-in one. The caller has both contexts current.
void ReportView::Impl::BuildAtlas() {
  ImFontAtlas* fonts = ImGui::GetIO().Fonts;
  fonts->Clear();
  const CodePointSet& used = content.GetCodePoints();
  atlasRevision = used.GetRevision();
  builtInFont = !fontBytes.has_value();
  if (!builtInFont) {
    ImFontGlyphRangesBuilder builder;
    builder.AddRanges(fonts->GetGlyphRangesDefault());
    for (const char16_t c : used.GetCodePoints()) builder.AddChar(static_cast<ImWchar>(c));
    ranges.clear();
    builder.BuildRanges(&ranges);
    ImFontConfig config;
    config.FontNo = fontIndex;
    config.FontDataOwnedByAtlas = false;  // kept here for the next build
    fonts->AddFontFromMemoryTTF(fontBytes->data(), static_cast<int>(fontBytes->size()), kFontPixels, &config,
                                ranges.Data);
    builtInFont = !fonts->Build();
    if (builtInFont) fonts->Clear();
  }
  if (builtInFont) {
    fonts->AddFontDefault();
    fonts->Build();
  }
  // Lines are measured again with the new glyphs.
  for (TextPage& page : textPages) page = TextPage{{}, 0, 0.0f, page.end, page.scrolled};
}

int ReportView::Impl::TabStripHeight() const {
  const ScopedImGuiContext scope(ui);
  const ImFontAtlas* fonts = ImGui::GetIO().Fonts;
  const float size = fonts->Fonts.empty() ? kFontPixels : fonts->Fonts[0]->FontSize;
  return static_cast<int>(size + 2.0f * kFramePaddingY);
}

void ReportView::Impl::DrawTextPage(int page, const ReportRect& area) {
  if (textPages.size() <= static_cast<size_t>(page)) textPages.resize(static_cast<size_t>(page) + 1);
  TextPage& state = textPages[static_cast<size_t>(page)];
  const int count = content.GetLineCount(page);
  const uint64_t first = content.GetFirstLineNumber(page);
  // Lines the content dropped go, new lines are measured once.
  bool dropped = false;
  while (state.first < first && !state.widths.empty()) {
    state.widths.pop_front();
    ++state.first;
    dropped = true;
  }
  if (state.widths.empty()) state.first = first;
  if (state.widths.size() > static_cast<size_t>(count)) state.widths.resize(static_cast<size_t>(count));
  if (dropped) state.widest = state.widths.empty() ? 0.0f : *std::max_element(state.widths.begin(), state.widths.end());
  for (int line = static_cast<int>(state.widths.size()); line < count; ++line) {
    const std::string& text = content.GetLine(page, line);
    const float width = ImGui::CalcTextSize(text.data(), text.data() + text.size()).x;
    state.widths.push_back(width);
    state.widest = std::max(state.widest, width);
  }
  const uint64_t end = first + static_cast<uint64_t>(count);
  const bool appended = end != state.end || !state.scrolled;
  state.end = end;

  ImGui::SetCursorPos(ImVec2(static_cast<float>(area.left), static_cast<float>(area.top)));
  const ImGuiStyle& style = ImGui::GetStyle();
  ImGui::SetNextWindowContentSize(ImVec2(state.widest + 2.0f * style.WindowPadding.x, 0.0f));
  const ImVec2 size(static_cast<float>(std::max(area.right - area.left, 1)),
                    static_cast<float>(std::max(area.bottom - area.top, 1)));
  if (ImGui::BeginChild("##text", size, true,
                        ImGuiWindowFlags_HorizontalScrollbar | ImGuiWindowFlags_AlwaysVerticalScrollbar |
                            ImGuiWindowFlags_AlwaysHorizontalScrollbar)) {
    // Only the visible lines are laid out.
    ImGuiListClipper clipper;
    clipper.Begin(count);
    while (clipper.Step()) {
      for (int line = clipper.DisplayStart; line < clipper.DisplayEnd; ++line) {
        const std::string& text = content.GetLine(page, line);
        ImGui::TextUnformatted(text.data(), text.data() + text.size());
      }
    }
    clipper.End();
    // After an append the newest line shows, as an edit control's replacement at its caret does.
    if (appended) {
      ImGui::SetScrollHereY(1.0f);
      state.scrolled = true;
    }
  }
  ImGui::EndChild();
}

void ReportView::Impl::DrawTablePage(int page, const ReportRect& area) {
  const int columns = content.GetColumnCount(page);
  if (columns <= 0 || columns > 64) return;
  ImGui::SetCursorPos(ImVec2(static_cast<float>(area.left), static_cast<float>(area.top)));
  const ImVec2 size(static_cast<float>(std::max(area.right - area.left, 1)),
                    static_cast<float>(std::max(area.bottom - area.top, 1)));
  ImGui::PushID(page);
  constexpr ImGuiTableFlags kFlags = ImGuiTableFlags_Borders | ImGuiTableFlags_Resizable | ImGuiTableFlags_ScrollX |
                                     ImGuiTableFlags_ScrollY | ImGuiTableFlags_SizingFixedFit;
  if (ImGui::BeginTable("##table", columns, kFlags, size)) {
    for (int column = 0; column < columns; ++column) {
      ImGui::TableSetupColumn(content.GetColumnTitle(page, column).c_str(),
                              ImGuiTableColumnFlags_WidthFixed | ImGuiTableColumnFlags_NoSort,
                              static_cast<float>(content.GetColumnWidth(page, column)));
    }
    ImGui::TableSetupScrollFreeze(0, 1);
    ImGui::TableHeadersRow();
    const int selected = content.GetSelectedRow(page);
    int picked = -1;
    // Only the visible rows are laid out; each is one selectable spanning every column.
    ImGuiListClipper clipper;
    clipper.Begin(content.GetRowCount(page));
    while (clipper.Step()) {
      for (int row = clipper.DisplayStart; row < clipper.DisplayEnd; ++row) {
        ImGui::TableNextRow();
        ImGui::TableSetColumnIndex(0);
        ImGui::PushID(row);
        // The label is drawn apart, so a "##" in a path is text like any other.
        const ImVec2 at = ImGui::GetCursorPos();
        if (ImGui::Selectable("##row", row == selected,
                              ImGuiSelectableFlags_SpanAllColumns | ImGuiSelectableFlags_AllowItemOverlap)) {
          picked = row;
        }
        ImGui::SetCursorPos(at);
        const std::string& first = content.GetCell(page, row, 0);
        ImGui::TextUnformatted(first.data(), first.data() + first.size());
        ImGui::PopID();
        for (int column = 1; column < columns; ++column) {
          ImGui::TableSetColumnIndex(column);
          const std::string& text = content.GetCell(page, row, column);
          ImGui::TextUnformatted(text.data(), text.data() + text.size());
        }
      }
    }
    clipper.End();
    if (picked >= 0) content.SelectRow(page, picked);
    ImGui::EndTable();
  }
  ImGui::PopID();
}

// One ImGui frame's windows: the tab bar, the shown page, the status strip. A tab the user picked is
// left in `notify` for the caller to report once the frame is done.
void ReportView::Impl::Frame(int width, int height, int* notify) {
  const ReportAreas areas = content.GetAreas();
  const int shown = content.GetShownPage();
  if (shown != contentPage) {
    contentPage = shown;
    pendingTab = shown;  // the content chose the page: its tab is selected once
  }
  ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
  ImGui::SetNextWindowSize(ImVec2(static_cast<float>(width), static_cast<float>(height)));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding,
                      ImVec2(static_cast<float>(areas.tabArea.left), static_cast<float>(areas.tabArea.top)));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  constexpr ImGuiWindowFlags kWindow = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                       ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                                       ImGuiWindowFlags_NoScrollWithMouse;
  if (ImGui::Begin("##report", nullptr, kWindow)) {
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImU32 border = ImGui::GetColorU32(ImGuiCol_Border);
    const int strip = TabStripHeight();
    // The shown page's frame under the tab strip.
    draw->AddRect(ImVec2(static_cast<float>(areas.tabArea.left), static_cast<float>(areas.tabArea.top + strip)),
                  ImVec2(static_cast<float>(areas.tabArea.right), static_cast<float>(areas.tabArea.bottom)), border);
    ImGui::SetCursorPos(ImVec2(static_cast<float>(areas.tabArea.left), static_cast<float>(areas.tabArea.top)));
    int open = -1;
    if (ImGui::BeginTabBar("##tabs", ImGuiTabBarFlags_NoTooltip | ImGuiTabBarFlags_FittingPolicyScroll)) {
      for (int page = 0; page < content.GetPageCount(); ++page) {
        const ImGuiTabItemFlags flags = page == pendingTab ? ImGuiTabItemFlags_SetSelected : 0;
        if (ImGui::BeginTabItem(content.GetPageTitle(page).c_str(), nullptr, flags)) {
          open = page;
          ImGui::EndTabItem();
        }
      }
      ImGui::EndTabBar();
    } else {
      pendingTab = -1;
    }
    if (pendingTab >= 0 && open == pendingTab) pendingTab = -1;
    // A tab that became open by itself was the user's choice.
    if (pendingTab < 0 && open >= 0 && open != openTab && open != shown) *notify = open;
    openTab = open;

    if (shown >= 0) {
      if (content.IsTextPage(shown)) {
        DrawTextPage(shown, areas.page);
      } else {
        DrawTablePage(shown, areas.page);
      }
    }
    // The status strip: an empty strip, never written.
    const ReportRect& status = areas.statusStrip;
    draw->AddRectFilled(ImVec2(static_cast<float>(status.left), static_cast<float>(status.top)),
                        ImVec2(static_cast<float>(status.right), static_cast<float>(status.bottom)),
                        ImGui::GetColorU32(ImGuiCol_MenuBarBg));
    draw->AddLine(ImVec2(static_cast<float>(status.left), static_cast<float>(status.top)),
                  ImVec2(static_cast<float>(status.right), static_cast<float>(status.top)), border);
  }
  ImGui::End();
  ImGui::PopStyleVar(2);
}

void ReportView::Impl::ReadBack(int width, int height) {
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  picture.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = rgba.data() + static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) * 4;
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = row + static_cast<size_t>(x) * 4;
      picture[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
          uint32_t{p[3]} << 24 | uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
    }
  }
  pictureWidth = width;
  pictureHeight = height;
}

// ---- the view ----

std::unique_ptr<ReportView> ReportView::Create(std::string_view caption, int x, int y, int width, int height,
                                               ReportContent& content) {
  const ScopedContext game(nullptr, nullptr);  // the game's window and context are current again on every path
  if (!EnsureVideo()) return nullptr;
  HWND window = CreateWindow(caption, width, height, WS_HIDDEN | WS_RESIZABLE | WS_OPENGL, &DefWindowProc, nullptr,
                             WindowPosition::At(x, y));
  if (window == nullptr) return nullptr;
  auto impl = std::make_unique<Impl>(content);
  impl->window = window;
  impl->sdl = GetSdlWindow(window);
  if (impl->sdl == nullptr) {
    DestroyWindow(window);
    return nullptr;
  }
  impl->sdlId = SDL_GetWindowID(impl->sdl);
  KeepGlDriverLoaded();
  // From here on the view's destructor undoes whatever was made.
  std::unique_ptr<ReportView> view(new ReportView(std::move(impl)));
  Impl& made = *view->impl_;
  made.gl = CreateViewContext(made.sdl);
  if (made.gl == nullptr || SDL_GL_MakeCurrent(made.sdl, made.gl) != 0) return nullptr;
  // The view's swap never waits for the display: the game's pacing would suffer.
  SDL_GL_SetSwapInterval(0);
  if (!made.Initialize()) return nullptr;
  AddEventObserver(&Impl::Observe, &made);
  AddIdleHandler(&Impl::OnIdle, view.get());
  return view;
}

ReportView::ReportView(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

ReportView::~ReportView() {
  RemoveIdleHandler(&Impl::OnIdle, this);
  RemoveEventObserver(&Impl::Observe, impl_.get());
  const ScopedContext game(nullptr, nullptr);
  if (impl_->ui != nullptr) {
    // The backends go with the view's own contexts current.
    if (impl_->gl != nullptr) SDL_GL_MakeCurrent(impl_->sdl, impl_->gl);
    {
      const ScopedImGuiContext scope(impl_->ui);
      if (impl_->glBackend) ImGui_ImplOpenGL3_Shutdown();
      if (impl_->sdlBackend) ImGui_ImplSDL2_Shutdown();
    }
    ImGui::DestroyContext(impl_->ui);
  }
  if (impl_->gl != nullptr) {
    if (SDL_GL_GetCurrentContext() == impl_->gl) SDL_GL_MakeCurrent(impl_->sdl, nullptr);
    SDL_GL_DeleteContext(impl_->gl);
  }
  DestroyWindow(impl_->window);
}

HWND ReportView::GetWindow() const { return impl_->window; }

void ReportView::Show() {
  const ScopedContext game(nullptr, nullptr);
  impl_->shown = true;
  impl_->inputPending = true;
  ShowWindow(impl_->window, true);
}

void ReportView::Hide() {
  impl_->shown = false;
  ShowWindow(impl_->window, false);
}

bool ReportView::IsShown() const { return impl_->shown; }

int ReportView::GetTabStripHeight() const { return impl_->TabStripHeight(); }

bool ReportView::IsPaintDue(uint32_t nowMs) const {
  const Impl& v = *impl_;
  if (!v.shown) return false;
  if (!v.painted) return true;
  const uint32_t since = nowMs - v.lastPaint;
  if ((v.inputPending || v.interacting || v.followUps > 0) && since >= kInputInterval) return true;
  return v.content.GetRevision() != v.paintedRevision && since >= kContentInterval;
}

void ReportView::Paint(uint32_t nowMs) {
  Impl& v = *impl_;
  int width = 0, height = 0;
  GetClientSize(v.window, width, height);
  if (width <= 0 || height <= 0) return;
  int notify = -1;
  {
    const ScopedContext gl(v.sdl, v.gl);
    if (!gl.IsCurrent()) return;
    const ScopedImGuiContext ui(v.ui);
    // New characters come into the atlas before the frame, never inside it.
    if (v.content.GetCodePoints().GetRevision() != v.atlasRevision) {
      v.BuildAtlas();
      ImGui_ImplOpenGL3_DestroyFontsTexture();
      ImGui_ImplOpenGL3_CreateFontsTexture();
    }
    // ImGui lays a tab bar out, and selects a tab asked for, in the frame after the one that meets
    // it: the first paint and a page the content chose run one frame ahead that is not drawn.
    if (!v.painted || v.content.GetShownPage() != v.contentPage) {
      ImGui_ImplOpenGL3_NewFrame();
      ImGui_ImplSDL2_NewFrame();
      ImGui::NewFrame();
      v.Frame(width, height, &notify);
      ImGui::EndFrame();
    }
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    v.Frame(width, height, &notify);
    ImGui::Render();
    v.interacting = ImGui::IsAnyMouseDown() || ImGui::IsAnyItemActive();
    int drawableWidth = 0, drawableHeight = 0;
    SDL_GL_GetDrawableSize(v.sdl, &drawableWidth, &drawableHeight);
    glViewport(0, 0, drawableWidth, drawableHeight);
    const ImVec4 clear = ImGui::ColorConvertU32ToFloat4(kClear);
    glClearColor(clear.x, clear.y, clear.z, clear.w);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    if (v.capturing) v.ReadBack(drawableWidth, drawableHeight);
    SDL_GL_SwapWindow(v.sdl);
  }
  // An input's effect (a tab picked, a row selected) shows in the frame after it; so does a tab the
  // content chose.
  v.followUps = v.inputPending || v.pendingTab >= 0 ? 1 : std::max(v.followUps - 1, 0);
  v.inputPending = false;
  v.painted = true;
  v.paintedRevision = v.content.GetRevision();
  v.lastPaint = nowMs;
  ++v.paints;
  if (notify >= 0) {
    ReportTabNotify message{kReportTabControlId, kReportSelectionChanged, notify};
    SendMessage(v.window, WM_NOTIFY, static_cast<WPARAM>(kReportTabControlId), reinterpret_cast<LPARAM>(&message));
  }
}

int ReportView::GetPaintCount() const { return impl_->paints; }

void ReportView::SetCapturing(bool capturing) { impl_->capturing = capturing; }
const std::vector<uint32_t>& ReportView::GetPicture() const { return impl_->picture; }
int ReportView::GetPictureWidth() const { return impl_->pictureWidth; }
int ReportView::GetPictureHeight() const { return impl_->pictureHeight; }

bool ReportView::HasGlyph(char32_t c) const {
  const ScopedImGuiContext scope(impl_->ui);
  const ImFontAtlas* fonts = ImGui::GetIO().Fonts;
  return !fonts->Fonts.empty() && c <= 0xFFFF &&
         fonts->Fonts[0]->FindGlyphNoFallback(static_cast<ImWchar>(c)) != nullptr;
}

bool ReportView::UsesBuiltInFont() const { return impl_->builtInFont; }

}  // namespace platform
