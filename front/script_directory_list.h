#pragma once
// The directory list (task 6, mode Directory): one directory under script\ with an entry for each of
// its sub-directories; OK on an entry goes into it and cancel goes up one directory.
#include <string>

#include "front/script_list_base.h"

class CSelectScriptA_Dir : public CSelectScriptA_Base {
 public:
  // One directory relative to the program directory ("script" at the top), cursor at the top.
  explicit CSelectScriptA_Dir(std::string shownDirectory);
  // Remembers the directory as the menu memory's current one.
  ~CSelectScriptA_Dir() override;
  void Render() override;

  std::string directory;

 protected:
  bool EnterDirectoryAtCursor() override;
  void GoBack() override;
};
