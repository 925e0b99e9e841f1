/*
 * Keeps the contents of the debug window: a log page and list pages for info values, textures,
 * sounds and scripts, drawn by a report view if one was requested and could be made. The game
 * feeds it through the Add, Remove and Set methods; the list pages answer whether anything really
 * changed, and that answer goes to Changed. Texts also enter one shared set of code points, so
 * that the font covers them. Window messages arrive in WindowProcedure, which lays the window out
 * again, switches pages or hides it. The functions at the end connect the window to the running
 * game.
 */
#include "stg/debug/debug_window.h"

#include <utility>

#include "framework/app/error_log.h"
#include "framework/app/game_app_base.h"
#include "framework/file/string_util.h"
#include "framework/graphics/texture.h"
#include "framework/graphics/texture_manager.h"
#include "platform/codepage.h"
#include "platform/report/report_view.h"
#include "script/script_value.h"
#include "stg/stage/stg_system.h"

namespace {

using platform::LPARAM;
using platform::LRESULT;
using platform::WPARAM;

constexpr const char* kCaption = "Sorvaneデバッグ用ウィンドウ";
// The texts the window is fed by the scene and the resource builtins (log lines, the frame rate and
// bullet rows), the caption, the column titles and the replacement of undecodable bytes.
constexpr const char* kOwnTexts[] = {
    kCaption, "InfoDataPathWidthHeight", "\uFFFD0123456789.-+[]()",
    "读取了Texture[]Texture读取失败[]テクスチャを削除しました[]", "读取了BGM[]BGM读取失败[]删除了BGM[]",
    "读取了SE[]SE读取失败[]删除了SE[]", "fps(现在：,　平均：,　最大：,　最小：)", "子弹数"};

// The longest start of a line that fits `limit` bytes without splitting a double-byte character.
size_t CharacterBoundary(const std::string& text, size_t limit) {
  // Walks from the start because the second byte of a double-byte character can have the same
  // value as a lead byte, so the cut position alone does not tell. With two double-byte characters
  // and a limit of 3, i reaches 2, the next step would reach 4, and the answer is 2. A lead byte
  // at the very end counts as a single byte.
  size_t i = 0;
  while (i < text.size()) {
    const size_t step = platform::IsDBCSLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
    if (i + step > limit) break;
    i += step;
  }
  return i;
}

void Log(const char* text) {
  // The text goes in as an argument, not as the format, so a percent sign in it is printed as it
  // is.
  if (CError* log = GetErrorLog()) log->Log("%s", text);
}

}  // namespace

// ---- pages ----

void CSTGDebugWindow::LogWindow::AddLine(std::string line) {
  // Each line is kept twice at the same index: in UTF-8 for display and in its original bytes,
  // whose length the limit in AddLog is measured by. The original is moved away last, since the
  // conversion still needs it.
  displayLines_.push_back(platform::SystemToUtf8(line));
  codePoints_.AddUtf8(displayLines_.back());
  lines_.push_back(std::move(line));
}

void CSTGDebugWindow::LogWindow::AddLog(const std::string& text) {
  // The text's own line breaks make lines of their own.
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    AddLine(text.substr(start, end - start));
  }
  // What follows the last break is a line too, even when empty: "a\r\n" adds "a" and an empty
  // line.
  AddLine(text.substr(start));
  // Keeps the rule that text_ equals all of lines_ in order, each followed by a line break. The
  // trimming below relies on it.
  text_ += text;
  text_ += "\r\n";
  // The oldest whole lines go first; a lone line too long for the limit is cut at a character.
  while (text_.size() > kLimit && lines_.size() > 1) {
    // The 2 is the line break behind the line. This has to run before pop_front, which takes away
    // the length it uses.
    text_.erase(0, lines_.front().size() + 2);
    lines_.pop_front();
    displayLines_.pop_front();
    ++dropped_;
  }
  if (text_.size() > kLimit) {
    std::string& line = lines_.front();
    // Only one line is left here. Two bytes are reserved for its line break, so the rebuilt text_
    // fits kLimit, and the display copy is converted again from the shortened bytes.
    line.resize(CharacterBoundary(line, kLimit - 2));
    displayLines_.front() = platform::SystemToUtf8(line);
    text_ = line + "\r\n";
  }
}

CSTGDebugWindow::InfoWindow::InfoWindow(platform::CodePointSet& codePoints) {
  list_.codePoints = &codePoints;
  // Callers choose the row number on this page, so the list gets an upper limit; the other pages
  // only append.
  list_.maxRows = kMaxRows;
  ListInsertColumn(list_, 160, 0, "Info");
  ListInsertColumn(list_, 460, 1, "Data");
}

bool CSTGDebugWindow::InfoWindow::SetInfo(int64_t row, const std::string& key, const std::string& value) {
  // Both cells are written before the results are joined. Calling them inside the || would skip
  // the value whenever the key had changed.
  const bool key_changed = ListSetItemText(list_, row, 0, key);
  const bool value_changed = ListSetItemText(list_, row, 1, value);
  return key_changed || value_changed;
}

bool CSTGDebugWindow::ResourceWindow::Remove(const std::string& path) {
  const int32_t row = ListFindRow(list_, 0, path);
  // An unknown path is no error; false tells the caller that nothing needs to be redrawn.
  if (row < 0) return false;
  ListDeleteRow(list_, row);
  return true;
}

CSTGDebugWindow::TextureWindow::TextureWindow(platform::CodePointSet& codePoints) {
  list_.codePoints = &codePoints;
  ListInsertColumn(list_, 320, 0, "Path");
  ListInsertColumn(list_, 64, 1, "Width");
  ListInsertColumn(list_, 64, 2, "Height");
}

bool CSTGDebugWindow::TextureWindow::AddTexture(const std::string& path, const Services& services) {
  // A path is listed once, so Remove, which takes out a single row, leaves no second one behind.
  if (ListFindRow(list_, 0, path) >= 0) return false;
  int32_t width = 0, height = 0;
  // A texture whose size cannot be found is not listed at all. The function itself may also be
  // unset, which is tested before the call.
  if (!services.textureSize || !services.textureSize(path, &width, &height)) return false;
  // The index just past the last row, taken once before the first write, so that all three cells
  // land in the same new row.
  const int64_t row = static_cast<int64_t>(list_.rows.size());
  ListSetItemText(list_, row, 0, path);
  ListSetItemText(list_, row, 1, Format("%d", width));
  ListSetItemText(list_, row, 2, Format("%d", height));
  return true;
}

CSTGDebugWindow::SoundWindow::SoundWindow(platform::CodePointSet& codePoints) {
  list_.codePoints = &codePoints;
  ListInsertColumn(list_, 320, 0, "Path");
}

bool CSTGDebugWindow::SoundWindow::AddSound(const std::string& path) {
  if (ListFindRow(list_, 0, path) >= 0) return false;
  // Writing one row past the end appends, and the result reports whether the list changed.
  return ListSetItemText(list_, static_cast<int64_t>(list_.rows.size()), 0, path);
}

CSTGDebugWindow::ScriptWindow::ScriptWindow(platform::CodePointSet& codePoints) {
  list_.codePoints = &codePoints;
  ListInsertColumn(list_, 320, 0, "Path");
}

bool CSTGDebugWindow::ScriptWindow::AddScript(const std::string& path, const std::string& programDirectory) {
  if (path.empty()) return false;
  // Scripts are listed by their path relative to the program directory, and duplicates are looked
  // for in that form. RemoveScript must shorten the path in the same way to find the row.
  const std::string shown = WithoutLeadingDirectory(path, programDirectory);
  if (ListFindRow(list_, 0, shown) >= 0) return false;
  return ListSetItemText(list_, static_cast<int64_t>(list_.rows.size()), 0, shown);
}

bool CSTGDebugWindow::ScriptWindow::RemoveScript(const std::string& path, const std::string& programDirectory) {
  return Remove(WithoutLeadingDirectory(path, programDirectory));
}

// ---- the window ----

CSTGDebugWindow::CSTGDebugWindow(Services services)
    : services_(std::move(services)),
      log_(codePoints_),
      info_(codePoints_),
      textures_(codePoints_),
      sounds_(codePoints_),
      scripts_(codePoints_) {
  // The window's own texts are in the font from the first paint on.
  for (const char* text : kOwnTexts) codePoints_.AddUtf8(text);
  for (int page = 0; page < kPageCount; ++page) codePoints_.AddUtf8(report_.GetPageTitle(page));
  if (services_.withView) {
    view_ = platform::ReportView::Create(platform::Utf8ToSystem(kCaption), kScreenX, kScreenY, kClientWidth,
                                         kClientHeight, report_);
    // If the view cannot be made, the failure is logged and the object works on without one: the
    // pages still fill, and later uses of view_ test for null.
    if (view_ != nullptr) {
      Attach(view_->GetWindow());
    } else {
      Log("デバッグ用ウィンドウを作成できませんでした。");
    }
  }
  // Without a view there is no tab strip, so the layout starts with a strip height of 0.
  const int32_t tabStrip = view_ != nullptr ? view_->GetTabStripHeight() : 0;
  layout_ = ComputeDebugWindowLayout(kClientWidth, kClientHeight, tabStrip);
  // Only what is still loaded is listed; scripts loaded before the window are not.
  const std::vector<LoadedResourceList::Entry> loaded = services_.loadedResources;
  // Textures and sounds loaded before the window existed are added through the same methods as
  // later ones, so duplicates and textures without a known size are left out here too.
  for (const LoadedResourceList::Entry& entry : loaded) {
    if (entry.kind == LoadedResourceList::kTexture) textures_.AddTexture(entry.path, services_);
  }
  for (const LoadedResourceList::Entry& entry : loaded) {
    if (entry.kind == LoadedResourceList::kSound) sounds_.AddSound(entry.path);
  }
  ShowPage(kLogPage);
  Show();
}

CSTGDebugWindow::~CSTGDebugWindow() {
  // Detaching comes first, while the view's window still exists. The handle dies with the view, so
  // it is cleared afterwards.
  Detach();
  view_.reset();
  window_ = nullptr;
}

void CSTGDebugWindow::ClearResourceLists() {
  // Only the three resource pages are emptied; the log and the info values stay.
  textures_.Clear();
  sounds_.Clear();
  scripts_.Clear();
  Changed();
}

void CSTGDebugWindow::AddResource(int32_t kind, const std::string& path) {
  switch (kind) {
    // A path already listed gives false, so a repeated load does not count as a change. Unknown
    // kinds are ignored.
    case LoadedResourceList::kTexture: Changed(textures_.AddTexture(path, services_)); break;
    case LoadedResourceList::kSound: Changed(sounds_.AddSound(path)); break;
    case LoadedResourceList::kScript: Changed(scripts_.AddScript(path, services_.programDirectory)); break;
    default: break;
  }
}

void CSTGDebugWindow::RemoveScript(const std::string& path) {
  Changed(scripts_.RemoveScript(path, services_.programDirectory));
}

void CSTGDebugWindow::RemoveResource(int32_t kind, const std::string& path) {
  switch (kind) {
    case LoadedResourceList::kTexture: Changed(textures_.Remove(path)); break;
    case LoadedResourceList::kSound: Changed(sounds_.Remove(path)); break;
    // Scripts take their own route because their rows hold shortened paths, while texture and
    // sound rows hold the path as given.
    case LoadedResourceList::kScript: RemoveScript(path); break;
    default: break;
  }
}

void CSTGDebugWindow::AddLog(const std::string& text) {
  log_.AddLog(text);
  // Unconditional, because even an empty text adds a line.
  Changed();
}

void CSTGDebugWindow::SetInfo(int64_t row, const std::string& key, const std::string& text) {
  Changed(info_.SetInfo(row, key, text));
}

void CSTGDebugWindow::SetInfoNumber(int64_t row, const std::string& key, double value) {
  // Uses the script engine's own number format, so values look as they do in scripts.
  SetInfo(row, key, script::format_real(value));
}

void CSTGDebugWindow::ShowPage(int32_t index) {
  // Any index outside the pages is stored as -1, meaning no page: both -5 and kPageCount end
  // there.
  const int32_t page = index >= 0 && index < kPageCount ? index : -1;
  // The comparison must come before the assignment, or the two would always be equal and no switch
  // would be noticed.
  Changed(page != shownPage_);
  shownPage_ = page;
}

void CSTGDebugWindow::Show() {
  // The flag is kept apart from the view, so visibility is still tracked when there is none.
  visible_ = true;
  if (view_ != nullptr) view_->Show();
}

void CSTGDebugWindow::Hide() {
  visible_ = false;
  if (view_ != nullptr) view_->Hide();
}

LRESULT CSTGDebugWindow::WindowProcedure(platform::HWND window, uint32_t message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case platform::WM_SIZE: {
      // The message packs both sizes into one value, width in the low 16 bits and height in the
      // next 16: 0x00F00140 means 320 by 240.
      const int32_t width = static_cast<int32_t>(lparam & 0xFFFF);
      const int32_t height = static_cast<int32_t>((lparam >> 16) & 0xFFFF);
      layout_ = ComputeDebugWindowLayout(width, height, view_ != nullptr ? view_->GetTabStripHeight() : 0);
      Changed();
      return 0;
    }
    case platform::WM_NOTIFY: {
      // For this message lparam carries a pointer. Only a selection change from the tab control
      // switches the page; other notifications are ignored.
      const auto* notify = reinterpret_cast<const TabNotify*>(lparam);
      if (notify != nullptr && notify->controlId == kTabControlId && notify->code == kSelectionChanged) {
        ShowPage(notify->selected);
      }
      return 0;
    }
    case platform::WM_COMMAND:
      // The command id is in the low 16 bits of wparam. Close and Escape are both sent through
      // this case, so hiding happens in one place.
      if ((wparam & 0xFFFF) == static_cast<WPARAM>(kCancelCommand)) Hide();
      return 0;
    case platform::WM_CLOSE:
      // Never the default processing, which would destroy the window: closing only hides it.
      return WindowProcedure(window, platform::WM_COMMAND, kCancelCommand, 0);
    case platform::WM_KEYDOWN:
      if (wparam == platform::VK_ESCAPE) return WindowProcedure(window, platform::WM_COMMAND, kCancelCommand, 0);
      return 0;
    default: return 0;
  }
}

// ---- what is shown ----

const ReportList* CSTGDebugWindow::ListOf(int page) const {
  // The log page has no list and gives null, as does an unknown page, so callers must test the
  // result.
  switch (page) {
    case kInfoPage: return &info_.GetList();
    case kTexturePage: return &textures_.GetList();
    case kSoundPage: return &sounds_.GetList();
    case kScriptPage: return &scripts_.GetList();
    default: return nullptr;
  }
}

void CSTGDebugWindow::SelectRow(int page, int row) {
  // The log page and unknown pages have no rows to select and are ignored.
  switch (page) {
    case kInfoPage: info_.Select(row); break;
    case kTexturePage: textures_.Select(row); break;
    case kSoundPage: sounds_.Select(row); break;
    case kScriptPage: scripts_.Select(row); break;
    default: break;
  }
}

// ---- the game's window ----

CSTGDebugWindow::Services GameDebugWindowServices() {
  CSTGDebugWindow::Services services;
  if (CGameAppBase* app = GetGameApp()) services.programDirectory = app->GetCurrentDirectory();
  // The lambda captures nothing and looks up the texture manager at each call, so it does not hold
  // on to an old one. When the texture is not found, width and height stay untouched.
  services.textureSize = [](const std::string& name, int32_t* width, int32_t* height) {
    CTextureManager* textures = GetTextureManager();
    CTexture* texture = textures != nullptr ? textures->FindTexture(name) : nullptr;
    if (texture == nullptr) return false;
    *width = texture->GetWidth();
    *height = texture->GetHeight();
    return true;
  };
  // The list as it stands at this moment, used to fill the pages at construction; resources loaded
  // later have to come through AddResource.
  if (CSTGSystem* scene = GetSTGSystem()) services.loadedResources = scene->GetLoadedResources().GetEntries();
  services.withView = true;
  return services;
}

std::unique_ptr<StageDebugWindow> MakeGameDebugWindow() {
  // The caller owns the window and sees it only through the StageDebugWindow interface.
  return std::make_unique<CSTGDebugWindow>(GameDebugWindowServices());
}
