#pragma once
// What the stage scene tells the debug window while it exists: the resources and scripts the stage
// loaded and dropped, and its information rows. The debug window derives from it.
#include <cstdint>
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
  virtual void SetInfo(int32_t row, const std::string& key, const std::string& text) = 0;
};
