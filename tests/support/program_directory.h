#pragma once
// A program directory of the test's own, current while the object lives, with an application object
// for the pack list and message boxes captured instead of shown. The previous directory comes back
// afterwards. The directory may be given a name of its own (UTF-8, any characters).
#include <string>
#include <string_view>
#include <vector>

#include "framework/app/game_app_base.h"
#include "tests/support/temp_dir.h"

namespace testsupport {

class ProgramDirectory {
 public:
  explicit ProgramDirectory(std::string_view name = {});
  ~ProgramDirectory();
  ProgramDirectory(const ProgramDirectory&) = delete;
  ProgramDirectory& operator=(const ProgramDirectory&) = delete;

  const TempDir& dir() const { return dir_; }
  CGameAppBase& app() { return app_; }
  // The texts of the message boxes shown so far.
  const std::vector<std::string>& boxes() const { return boxes_; }

 private:
  TempDir dir_;
  AsProgramDirectory current_;
  CGameAppBase app_;
  std::vector<std::string> boxes_;
};

}  // namespace testsupport
