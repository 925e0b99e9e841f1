#pragma once
// The named mutex that keeps the program to one instance per user. The lock is released by the OS when
// the process dies.
#include <string>
#include <string_view>

namespace platform {

class NamedMutex {
 public:
  // Takes the lock named `name` in the user's private lock directory; Acquired() tells whether this
  // process got it.
  explicit NamedMutex(std::string_view name);
  // The same in a given directory (tests); it must be private to this user like the default one.
  NamedMutex(std::string_view name, const std::string& directory);
  ~NamedMutex();
  NamedMutex(const NamedMutex&) = delete;
  NamedMutex& operator=(const NamedMutex&) = delete;
  bool Acquired() const { return fd_ >= 0; }
  // Another process holds the lock (as opposed to a lock that could not be made at all).
  bool HeldElsewhere() const { return heldElsewhere_; }
  // Why the lock could not be made (empty when it was taken or is held elsewhere).
  const std::string& FailureReason() const { return failure_; }

 private:
  void Take(std::string_view name, const std::string& directory);

  int fd_ = -1;
  bool heldElsewhere_ = false;
  std::string failure_;
};

}  // namespace platform
