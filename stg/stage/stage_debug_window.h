#pragma once
// What the stage scene tells the debug window while it exists: the resources and scripts the stage
// loaded and dropped, its log and its information rows. The debug window derives from it.
#include <cstdint>
#include <memory>
#include <string>

class StageDebugWindow {
 public:
  virtual ~StageDebugWindow() = default;
  // Empties the texture, sound and script lists.
  virtual void ClearResourceLists() = 0;
  // kind 0 texture, 1 sound, 2 script.
  virtual void AddResource(int32_t kind, const std::string& path) = 0;
  virtual void RemoveScript(const std::string& path) = 0;
  // A texture or sound a script deleted (kind 0 texture, 1 sound).
  virtual void RemoveResource(int32_t kind, const std::string& path) = 0;
  // One line of the log (system code page).
  virtual void WriteLog(const std::string& line) = 0;
  // An information row: key and value text (system code page). A row outside 0 to 1,023 changes
  // nothing.
  virtual void SetInfo(int64_t row, const std::string& key, const std::string& text) = 0;
  // The same with the value as "%f" text.
  virtual void SetInfoNumber(int64_t row, const std::string& key, double value) = 0;
  // Shows the window again (closing it only hides it).
  virtual void Show() = 0;
};

// Makes the stage scene's debug window (null: none can be made). Null restores the game's own
// window; tests install another.
using StageDebugWindowCreator = std::unique_ptr<StageDebugWindow> (*)();
void SetStageDebugWindowCreator(StageDebugWindowCreator creator);
