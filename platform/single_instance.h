#pragma once
// The named mutex that keeps the program to one instance per user. The lock is released by the OS when
// the process dies.
#include <string_view>

namespace platform {

class NamedMutex {
 public:
  // Takes the lock named `name`; Acquired() tells whether this process got it.
  explicit NamedMutex(std::string_view name);
  ~NamedMutex();
  NamedMutex(const NamedMutex&) = delete;
  NamedMutex& operator=(const NamedMutex&) = delete;
  bool Acquired() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace platform
