/*
 * Holds the application directory in its internal and native forms and maps internal paths onto
 * native ones. One mutex-guarded optional is the shared state: the setters fill or clear it, and
 * CurrentDirectory fills it from the executable's location when it is empty. Inside this code the
 * native root is the empty string, so that JoinNative can always put a slash before the name, and
 * NativePathText turns it into "/" for system calls.
 */
#include "platform/program_directory.h"

#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <optional>

#include "platform/codepage.h"
#include "platform/path_text.h"

namespace platform {

namespace {

// The application directory in both forms. The native form is the directory itself; the internal
// form is only its name inside the program (converted to the system code page, lossy where that
// lacks a character), and a path beginning with it maps back to exactly the native directory.
struct ProgramDirectory {
  std::string internal;  // ends in '\'
  std::string native;    // absolute, '/' separators, no trailing '/' (the root is "")
};

std::mutex& DirectoryMutex() {
  static std::mutex m;
  return m;
}

std::optional<ProgramDirectory>& DirectoryOverride() {
  static std::optional<ProgramDirectory> dir;
  return dir;
}

std::string WithoutTrailingSlashes(std::string native) {
  while (!native.empty() && native.back() == '/') native.pop_back();
  return native;
}

std::string InternalForm(std::string_view native) {
  std::string s = Utf8ToSystem(native);
  std::replace(s.begin(), s.end(), '/', '\\');
  if (s.empty() || s.back() != '\\') s += '\\';
  return s;
}

ProgramDirectory FromNative(std::string_view native) {
  std::string n = WithoutTrailingSlashes(std::string(native));
  // The slash is put back for the internal form alone: "/opt/game/" gives "\opt\game\" and
  // "/opt/game", and the root gives "\" and "".
  return {InternalForm(n + "/"), n};
}

ProgramDirectory ExecutableDirectory() {
  char buf[PATH_MAX];
  // readlink writes no terminator, so the string below is built from the returned length.
  ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
  if (n <= 0) {
    // Without the executable's link the working directory serves, and failing that the root.
    if (!getcwd(buf, sizeof(buf))) return FromNative("/");
    return FromNative(buf);
  }
  std::string exe(buf, static_cast<size_t>(n));
  size_t slash = exe.rfind('/');
  return FromNative(slash == std::string::npos ? std::string("/") : exe.substr(0, slash + 1));
}

ProgramDirectory CurrentDirectory() {
  std::lock_guard<std::mutex> lock(DirectoryMutex());
  std::optional<ProgramDirectory>& dir = DirectoryOverride();
  if (!dir) dir = ExecutableDirectory();
  // Returns a copy made under the lock, so a caller's directory stays whole while another thread
  // sets a new one. The mutex is not recursive: code already holding it must not call this.
  return *dir;
}

}  // namespace

std::string NativePathText(const std::string& native) { return native.empty() ? "/" : native; }

std::string JoinNative(const std::string& dir, const std::string& name) { return dir + "/" + name; }

std::string ApplicationDirectory() { return CurrentDirectory().internal; }

std::string NativeApplicationDirectory() { return NativePathText(CurrentDirectory().native); }

void SetApplicationDirectory(std::string_view internalDir) {
  std::lock_guard<std::mutex> lock(DirectoryMutex());
  if (internalDir.empty()) {
    // The next CurrentDirectory call works out the executable's directory again.
    DirectoryOverride().reset();
    return;
  }
  ProgramDirectory dir;
  dir.internal = std::string(internalDir);
  // The closing separator keeps "\opt\game2\x" from passing as a path inside "\opt\game".
  if (!IsPathSeparator(dir.internal.back())) dir.internal += '\\';
  for (std::string_view c : SplitPathComponents(internalDir)) {
    if (c.empty() || c == ".") continue;
    // A ".." cuts the last component and stays at the root once there: "\a\b\..\c" goes from
    // "/a/b" to "/a" and ends as "/a/c".
    if (c == "..")
      dir.native.erase(dir.native.empty() ? 0 : dir.native.rfind('/'));
    else
      dir.native = JoinNative(dir.native, SystemToUtf8(c));
  }
  DirectoryOverride() = std::move(dir);
}

void SetNativeApplicationDirectory(std::string_view nativeDir) {
  std::lock_guard<std::mutex> lock(DirectoryMutex());
  DirectoryOverride() = FromNative(nativeDir);
}

std::string InternalDirectoryForm(std::string_view nativeDir) { return FromNative(nativeDir).internal; }

NativeTarget MapToNative(std::string_view path) {
  const ProgramDirectory dir = CurrentDirectory();
  NativeTarget t;
  std::string_view rest = path;
  // The comparison is byte for byte, so the directory in another letter case is not recognized
  // here.
  if (rest.substr(0, dir.internal.size()) == dir.internal) {
    rest.remove_prefix(dir.internal.size());
    t.base = dir.native;
  } else if (rest.empty() || !IsPathSeparator(rest[0])) {
    // Relative paths start at the application directory. One with a leading separator that lacks
    // the prefix keeps an empty base, the root: "\tmp\x" gives "" with "tmp" and "x" below.
    t.base = dir.native;
  }
  for (std::string_view c : SplitPathComponents(rest)) {
    if (c.empty() || c == ".") continue;
    if (c != "..") {
      t.below.push_back(SystemToUtf8(c));
    } else if (!t.below.empty()) {
      t.below.pop_back();
    } else {
      // With nothing left below, ".." climbs the base itself: from "/opt/game", "..\x" gives base
      // "/opt" with "x" below. Refusing such paths is left to ConfinePath.
      t.base.erase(t.base.empty() ? 0 : t.base.rfind('/'));
    }
  }
  return t;
}

}  // namespace platform
