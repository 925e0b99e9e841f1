#pragma once
// How a load of the framework that fails tells the user (an archive that cannot be registered): through
// whoever the program set to rule the boxes (the scripts' box rule, see script_boxes.h), else with a
// message box every time.
#include <string>

class LoadFailureReport {
 public:
  // `file` names the failing file for a once-per-file rule; caption and text are UTF-8.
  using Shower = void (*)(const std::string& file, const std::string& caption, const std::string& text);
  static void SetShower(Shower shower) { shower_ = shower; }
  static void Show(const std::string& file, const std::string& caption, const std::string& text);

 private:
  static inline Shower shower_ = nullptr;
};
