/*
 * Passes a failed load's message to the shower that was set, else to a message box.
 */
#include "framework/file/load_failure_report.h"

#include "platform/message_box.h"

void LoadFailureReport::Show(const std::string& file, const std::string& caption, const std::string& text) {
  if (shower_ != nullptr) {
    shower_(file, caption, text);
    return;
  }
  platform::ShowMessageBox(caption, text, platform::MB_OK);
}
