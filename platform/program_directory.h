#pragma once
// The application directory and the mapping of internal paths onto the file system. Internal paths
// are system-code-page bytes with '\' (or '/') separators; a relative path resolves against the
// application directory. A path that begins with the application directory's internal form maps to
// exactly that native directory, whatever its name holds; only the rest is converted to UTF-8.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The executable's directory in internal form, ending in '\'.
std::string ApplicationDirectory();
// The same directory as the file system names it (UTF-8, '/' separators, no trailing '/').
std::string NativeApplicationDirectory();
// Tests and tools may point the application directory elsewhere (an internal-form path ending in '\');
// an empty path restores the executable's directory.
void SetApplicationDirectory(std::string_view internalDir);
// The same from the directory's native (UTF-8) name, which any name may be; ApplicationDirectory()
// then gives its internal form.
void SetNativeApplicationDirectory(std::string_view nativeDir);
// The internal form the program gives a native directory: the system code page ('?' for a character
// it lacks), '\' separators, a trailing '\'.
std::string InternalDirectoryForm(std::string_view nativeDir);

// An internal path on its way to the file system: a native directory taken as it is, then the
// components below it (UTF-8) that the resolver matches one by one. "." and ".." are applied
// lexically, as the system the paths come from does.
struct NativeTarget {
  std::string base;  // "" is the root
  std::vector<std::string> below;
};
// A path beginning with the application directory's internal form, and a relative path, lie below
// its native form; any other path below the root.
NativeTarget MapToNative(std::string_view internalPath);

// A native path in the '/'-joined form ("" the root) as the system takes it ("/" for the root).
std::string NativePathText(const std::string& native);
// dir + "/" + name.
std::string JoinNative(const std::string& dir, const std::string& name);

}  // namespace platform
