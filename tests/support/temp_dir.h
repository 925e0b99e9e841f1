#pragma once
// A fresh directory for one test, removed with everything in it afterwards.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

class TempDir {
 public:
  TempDir();
  // The directory gets this name (UTF-8, any characters) inside a fresh temporary one; an empty name
  // gives the plain temporary directory.
  explicit TempDir(std::string_view name);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  // The directory in the engine's internal form, as the program names a program directory there
  // (system code page, '\' separators, trailing '\').
  std::string internal() const;
  std::filesystem::path Write(std::string_view relative, std::string_view bytes) const;
  std::filesystem::path Write(std::string_view relative, const std::vector<unsigned char>& bytes) const;

 private:
  std::filesystem::path top_;
  std::filesystem::path path_;
};

// Makes a directory the program directory while the object lives; the previous one comes back after.
class AsProgramDirectory {
 public:
  explicit AsProgramDirectory(const TempDir& dir);
  ~AsProgramDirectory();
  AsProgramDirectory(const AsProgramDirectory&) = delete;
  AsProgramDirectory& operator=(const AsProgramDirectory&) = delete;

 private:
  std::string saved_;  // native form
};

std::string ReadFileBytes(const std::filesystem::path& path);

}  // namespace testsupport
