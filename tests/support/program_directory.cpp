/*
 * Makes the test's directory current through its members, then hooks the message boxes before
 * Init, so that boxes shown during Init are recorded too.
 */
#include "tests/support/program_directory.h"

#include "platform/message_box.h"

namespace testsupport {

ProgramDirectory::ProgramDirectory(std::string_view name)
    : dir_(name), current_(dir_) {
  platform::SetMessageBoxHook([this](std::string_view, std::string_view text, unsigned) {
    boxes_.emplace_back(text);
    return platform::IDOK;
  });
  app_.Init(nullptr);
}

ProgramDirectory::~ProgramDirectory() {
  // The hook holds this object's address, so it is cleared before the members go.
  platform::SetMessageBoxHook({});
}

}  // namespace testsupport
