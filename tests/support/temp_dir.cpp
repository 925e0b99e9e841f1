/*
 * Gives a test a temporary directory of its own, helpers to write and read files there, and a
 * guard that makes it the program directory for a while. The directory removed at the end is top_,
 * which equals path_ unless a name was given, when path_ lies inside it.
 */
#include "tests/support/temp_dir.h"

#include "platform/program_directory.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testsupport {

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "sorvane-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so tmpl holds the real name afterwards.
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  top_ = tmpl;
  path_ = top_;
}

// Once the delegated constructor has finished, the destructor runs even if the rest throws, so the
// temporary directory does not stay behind.
TempDir::TempDir(std::string_view name) : TempDir() {
  if (name.empty()) return;
  path_ = top_ / std::filesystem::path(std::string(name));
  std::filesystem::create_directory(path_);
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code form reports a failed removal without throwing out of the destructor.
  std::filesystem::remove_all(top_, ec);
}

std::string TempDir::internal() const { return platform::InternalDirectoryForm(path_.string()); }

std::filesystem::path TempDir::Write(std::string_view relative, std::string_view bytes) const {
  // An absolute path here would replace path_ altogether, so callers pass a relative one.
  std::filesystem::path p = path_ / std::filesystem::path(std::string(relative));
  std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return p;
}

std::filesystem::path TempDir::Write(std::string_view relative,
                                     const std::vector<unsigned char>& bytes) const {
  return Write(relative, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// The previous directory is read before the body sets the new one. Nested guards must end in
// reverse order to restore it properly.
AsProgramDirectory::AsProgramDirectory(const TempDir& dir) : saved_(platform::NativeApplicationDirectory()) {
  platform::SetNativeApplicationDirectory(dir.path().string());
}

AsProgramDirectory::~AsProgramDirectory() { platform::SetNativeApplicationDirectory(saved_); }

std::string ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace testsupport
