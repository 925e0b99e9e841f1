#pragma once
// The debug window a script opens with CreateDebugWindow: five pages under tabs, "Log" (the resource
// builtins' lines), "Info" (the scene's two rows and the rows scripts set), "Texture", "Sound" and
// "Script" (what the stage loaded). The scene feeds it while it exists and deletes it with itself.
// Closing it only hides it. This is the model; a view of the platform draws it in a second window of
// its own when a display exists, reading it through DebugWindowReport, and without one the model works
// alone.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/window_base.h"
#include "platform/report/report_content.h"
#include "stg/debug/debug_window_layout.h"
#include "stg/debug/debug_window_report.h"
#include "stg/debug/report_list.h"
#include "stg/stage/loaded_resources.h"
#include "stg/stage/stage_debug_window.h"

namespace platform {
class ReportView;
}

class CSTGDebugWindow : public CWindowBase, public StageDebugWindow {
 public:
  enum Page : int32_t { kLogPage = 0, kInfoPage = 1, kTexturePage = 2, kSoundPage = 3, kScriptPage = 4, kPageCount = 5 };
  static constexpr int32_t kClientWidth = 200;
  static constexpr int32_t kClientHeight = 400;
  static constexpr int32_t kScreenX = 16;
  static constexpr int32_t kScreenY = 16;
  // The tab control's id and its selection-changed notification (WM_NOTIFY's lparam points at a
  // TabNotify).
  static constexpr int32_t kTabControlId = platform::kReportTabControlId;
  static constexpr int32_t kSelectionChanged = platform::kReportSelectionChanged;
  using TabNotify = platform::ReportTabNotify;
  // The dialog's cancel: WM_COMMAND with this id hides the window.
  static constexpr int32_t kCancelCommand = 2;

  // What the window reads of the game: the program directory (internal form, ending in '\'), the
  // size of a loaded texture by name (false when none is loaded), the scene's loaded resources when
  // it opens, and whether to make a view.
  struct Services {
    std::string programDirectory;
    std::function<bool(const std::string& name, int32_t* width, int32_t* height)> textureSize;
    std::vector<LoadedResourceList::Entry> loadedResources;
    bool withView = false;
  };

  class LogWindow {
   public:
    // The newest text kept, in bytes; older whole lines go first.
    static constexpr size_t kLimit = 1u << 20;
    // Its lines' display forms note their characters there.
    explicit LogWindow(platform::CodePointSet& codePoints) : codePoints_(codePoints) {}
    // Appends the text and CR LF.
    void AddLog(const std::string& text);
    const std::string& GetText() const { return text_; }
    const std::deque<std::string>& GetLines() const { return lines_; }  // without their CR LF
    const std::deque<std::string>& GetDisplayLines() const { return displayLines_; }  // in UTF-8
    // How many lines the limit has dropped so far.
    uint64_t GetDroppedLines() const { return dropped_; }

   private:
    void AddLine(std::string line);

    platform::CodePointSet& codePoints_;
    std::string text_;
    std::deque<std::string> lines_;
    std::deque<std::string> displayLines_;
    uint64_t dropped_ = 0;
  };

  class InfoWindow {
   public:
    static constexpr size_t kMaxRows = 1024;
    explicit InfoWindow(platform::CodePointSet& codePoints);
    // True when the list changed.
    bool SetInfo(int64_t row, const std::string& key, const std::string& value);
    const ReportList& GetList() const { return list_; }
    void Select(int32_t row) { ListSelectRow(list_, row); }

   private:
    ReportList list_;
  };

  // The three resource pages: one "Path" column, the texture page also "Width" and "Height".
  class ResourceWindow {
   public:
    const ReportList& GetList() const { return list_; }
    void Select(int32_t row) { ListSelectRow(list_, row); }
    void Clear() { ListDeleteAllRows(list_); }
    // True when a row went.
    bool Remove(const std::string& path);

   protected:
    ReportList list_;
  };
  class TextureWindow : public ResourceWindow {
   public:
    explicit TextureWindow(platform::CodePointSet& codePoints);
    // Listed once, with the loaded texture's width and height; a name without a texture adds nothing.
    bool AddTexture(const std::string& path, const Services& services);
  };
  class SoundWindow : public ResourceWindow {
   public:
    explicit SoundWindow(platform::CodePointSet& codePoints);
    bool AddSound(const std::string& path);
  };
  class ScriptWindow : public ResourceWindow {
   public:
    explicit ScriptWindow(platform::CodePointSet& codePoints);
    // Listed relative to the program directory when the path begins with it; an empty path is ignored.
    bool AddScript(const std::string& path, const std::string& programDirectory);
    bool RemoveScript(const std::string& path, const std::string& programDirectory);
  };

  // Builds the pages (the texture and sound pages filled from the loaded resources), then shows the
  // Log page and the window.
  explicit CSTGDebugWindow(Services services);
  ~CSTGDebugWindow() override;

  // The scene's feeds.
  void ClearResourceLists() override;
  void AddResource(int32_t kind, const std::string& path) override;
  void RemoveScript(const std::string& path) override;
  void RemoveResource(int32_t kind, const std::string& path) override;
  void WriteLog(const std::string& line) override { AddLog(line); }
  void SetInfo(int64_t row, const std::string& key, const std::string& text) override;
  void SetInfoNumber(int64_t row, const std::string& key, double value) override;
  void Show() override;

  void AddLog(const std::string& text);
  // Page 0 to 4; any other index shows none.
  void ShowPage(int32_t index);
  void Hide();
  bool IsVisible() const { return visible_; }

  // WM_SIZE (the layout), WM_NOTIFY of the tab control (ShowPage), WM_COMMAND 2 (Hide); WM_CLOSE and
  // Escape are answered with WM_COMMAND 2, so the window is never destroyed by them. 0 for every other
  // message.
  platform::LRESULT WindowProcedure(platform::HWND window, uint32_t message, platform::WPARAM wparam,
                                    platform::LPARAM lparam) override;

  const LogWindow& GetLogWindow() const { return log_; }
  const InfoWindow& GetInfoWindow() const { return info_; }
  const TextureWindow& GetTextureWindow() const { return textures_; }
  const SoundWindow& GetSoundWindow() const { return sounds_; }
  const ScriptWindow& GetScriptWindow() const { return scripts_; }
  const DebugWindowLayout& GetLayout() const { return layout_; }
  platform::ReportView* GetView() const { return view_.get(); }

  // What the model shows: the page under the tab (-1 none), the revision that changes with every
  // change of what is shown, every character its texts use, and the list of a table page (null for
  // the Log page and any other index).
  int32_t GetShownPage() const { return shownPage_; }
  uint64_t GetRevision() const { return revision_; }
  const platform::CodePointSet& GetCodePoints() const { return codePoints_; }
  const ReportList* ListOf(int page) const;
  // The user picked a row of a table page.
  void SelectRow(int page, int row);
  // The view's reading of the pages.
  const DebugWindowReport& GetReport() const { return report_; }

 private:
  void Changed(bool changed = true) {
    if (changed) ++revision_;
  }

  Services services_;
  // Every character the display forms have used (declared before the pages, which note theirs here).
  platform::CodePointSet codePoints_;
  LogWindow log_;
  InfoWindow info_;
  TextureWindow textures_;
  SoundWindow sounds_;
  ScriptWindow scripts_;
  int32_t shownPage_ = -1;
  bool visible_ = false;
  uint64_t revision_ = 0;
  DebugWindowLayout layout_;
  DebugWindowReport report_{*this};
  std::unique_ptr<platform::ReportView> view_;
};

// The game's services: the application's directory, the texture manager's sizes, the scene's
// loaded resources; with a view.
CSTGDebugWindow::Services GameDebugWindowServices();
// The scene's window: the game's services, with a view where the platform can make one.
std::unique_ptr<StageDebugWindow> MakeGameDebugWindow();
