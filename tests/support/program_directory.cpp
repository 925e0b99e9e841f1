#include "tests/support/program_directory.h"

#include "platform/message_box.h"
#include "platform/native_file.h"

namespace testsupport {

ProgramDirectory::ProgramDirectory(std::string_view name)
    : dir_(name), savedDirectory_(platform::NativeApplicationDirectory()) {
  platform::SetNativeApplicationDirectory(dir_.path().string());
  platform::SetMessageBoxHook([this](std::string_view, std::string_view text, unsigned) {
    boxes_.emplace_back(text);
    return platform::IDOK;
  });
  app_.Init(nullptr);
}

ProgramDirectory::~ProgramDirectory() {
  platform::SetMessageBoxHook({});
  platform::SetNativeApplicationDirectory(savedDirectory_);
}

}  // namespace testsupport
