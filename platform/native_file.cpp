#include "platform/native_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "platform/codepage.h"
#include "platform/path_text.h"

namespace platform {

namespace {

std::mutex& DirectoryMutex() {
  static std::mutex m;
  return m;
}

std::string& DirectoryOverride() {
  static std::string dir;
  return dir;
}

std::string ToInternal(std::string_view native) {
  std::string s = Utf8ToSystem(native);
  std::replace(s.begin(), s.end(), '/', '\\');
  if (s.empty() || s.back() != '\\') s += '\\';
  return s;
}

std::string ExecutableDirectoryInternal() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
  if (n <= 0) {
    if (!getcwd(buf, sizeof(buf))) return "\\";
    return ToInternal(buf);
  }
  std::string exe(buf, static_cast<size_t>(n));
  size_t slash = exe.rfind('/');
  return ToInternal(slash == std::string::npos ? std::string("/") : exe.substr(0, slash + 1));
}

bool IsSeparator(char c) { return IsPathSeparator(c); }

// Makes an internal path absolute against the application directory and splits it into its
// components (converted to UTF-8); "." and ".." are applied lexically, as the system they come from
// does.
std::vector<std::string> AbsoluteComponents(std::string_view path) {
  std::vector<std::string> out;
  auto add = [&out](std::string_view p) {
    for (std::string_view c : SplitPathComponents(p)) {
      if (c.empty() || c == ".") continue;
      if (c == "..") {
        if (!out.empty()) out.pop_back();
        continue;
      }
      out.push_back(SystemToUtf8(c));
    }
  };
  if (path.empty() || !IsSeparator(path[0])) add(ApplicationDirectory());
  add(path);
  return out;
}

bool AsciiEqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

bool Exists(const std::string& native) {
  struct stat st;
  return stat(native.c_str(), &st) == 0;
}

std::string Join(const std::string& dir, const std::string& name) {
  return dir == "/" ? "/" + name : dir + "/" + name;
}

// The name in the directory that equals the wanted one ignoring ASCII case; the first in sorted order.
std::optional<std::string> FindNoCase(const std::string& dir, const std::string& wanted) {
  DIR* d = opendir(dir.c_str());
  if (!d) return std::nullopt;
  std::optional<std::string> best;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    if (AsciiEqualNoCase(name, wanted) && (!best || name < *best)) best = name;
  }
  closedir(d);
  return best;
}

// Walks the components from the root. Returns the native path of the longest existing prefix and the
// number of components it covers.
std::pair<std::string, size_t> MatchPrefix(const std::vector<std::string>& comps) {
  std::string cur = "/";
  size_t i = 0;
  for (; i < comps.size(); ++i) {
    std::string exact = Join(cur, comps[i]);
    if (Exists(exact)) {
      cur = std::move(exact);
      continue;
    }
    std::optional<std::string> found = FindNoCase(cur, comps[i]);
    if (!found) break;
    cur = Join(cur, *found);
  }
  return {cur, i};
}

std::optional<std::string> ResolveExisting(std::string_view internalPath) {
  std::vector<std::string> comps = AbsoluteComponents(internalPath);
  std::string exact = "/";
  for (const std::string& c : comps) exact = Join(exact, c);
  if (Exists(exact)) return exact;
  auto [native, matched] = MatchPrefix(comps);
  if (matched != comps.size()) return std::nullopt;
  return native;
}

bool IsRegular(const std::string& native) {
  struct stat st;
  return stat(native.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Opens without blocking on a FIFO or device, then keeps the descriptor only for a regular file.
int OpenRegular(const std::string& native, int flags) {
  int fd = open(native.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return -1;
  }
  int fl = fcntl(fd, F_GETFL);
  if (fl >= 0) fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
  return fd;
}

bool WriteAll(int fd, const void* data, uint64_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    size_t chunk = static_cast<size_t>(std::min<uint64_t>(size, 1u << 30));
    ssize_t n = write(fd, p, chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<uint64_t>(n);
  }
  return true;
}

}  // namespace

std::string ApplicationDirectory() {
  std::lock_guard<std::mutex> lock(DirectoryMutex());
  std::string& dir = DirectoryOverride();
  if (dir.empty()) dir = ExecutableDirectoryInternal();
  return dir;
}

void SetApplicationDirectory(std::string_view internalDir) {
  std::lock_guard<std::mutex> lock(DirectoryMutex());
  std::string dir(internalDir);
  if (!dir.empty() && !IsSeparator(dir.back())) dir += '\\';
  DirectoryOverride() = dir;
}

std::optional<std::string> ConfinePath(std::string_view internalPath,
                                       const std::vector<std::string_view>& allowedDirectories) {
  const std::string dir = ApplicationDirectory();
  std::string_view rest = internalPath;
  if (rest.substr(0, dir.size()) == dir) rest.remove_prefix(dir.size());
  if ((!rest.empty() && IsSeparator(rest[0])) || HasDrivePrefix(rest)) return std::nullopt;
  std::vector<std::string_view> kept;
  for (std::string_view c : SplitPathComponents(rest)) {
    if (c.empty() || c == ".") continue;
    if (c == "..") {
      if (kept.empty()) return std::nullopt;
      kept.pop_back();
      continue;
    }
    kept.push_back(c);
  }
  if (!allowedDirectories.empty()) {
    auto liesUnder = [&kept](std::string_view allowed) {
      size_t i = 0;
      for (std::string_view c : SplitPathComponents(allowed)) {
        if (c.empty() || c == ".") continue;
        if (i >= kept.size() || CompareFileNames(kept[i], c) != 0) return false;
        ++i;
      }
      return i > 0;
    };
    if (std::none_of(allowedDirectories.begin(), allowedDirectories.end(), liesUnder)) return std::nullopt;
  }
  std::string out;
  for (std::string_view c : kept) {
    if (!out.empty()) out += '\\';
    out += c;
  }
  return out;
}

bool IsWithinApplicationDirectory(std::string_view internalPath) {
  return ConfinePath(internalPath).has_value();
}

int CompareFileNames(std::string_view a, std::string_view b) {
  // One unit: a double-byte character's two bytes, or a single byte with A-Z folded; -1 marks "none".
  auto unit = [](std::string_view s, size_t& i) {
    const unsigned char c = static_cast<unsigned char>(s[i++]);
    if (IsDBCSLeadByte(c) && i < s.size()) return std::pair<int, int>(c, static_cast<unsigned char>(s[i++]));
    return std::pair<int, int>(c >= 'A' && c <= 'Z' ? c + 32 : c, -1);
  };
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const std::pair<int, int> x = unit(a, i), y = unit(b, j);
    if (x != y) return x < y ? -1 : 1;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

std::optional<std::string> ResolveExistingFile(std::string_view internalPath) {
  std::optional<std::string> native = ResolveExisting(internalPath);
  if (!native || !IsRegular(*native)) return std::nullopt;
  return native;
}

std::string ResolveForCreate(std::string_view internalPath) {
  std::vector<std::string> comps = AbsoluteComponents(internalPath);
  auto [native, matched] = MatchPrefix(comps);
  for (size_t i = matched; i < comps.size(); ++i) native = Join(native, comps[i]);
  return native;
}

bool CreateDirectories(std::string_view internalPath) {
  std::vector<std::string> comps = AbsoluteComponents(internalPath);
  auto [native, matched] = MatchPrefix(comps);
  for (size_t i = matched; i < comps.size(); ++i) {
    native = Join(native, comps[i]);
    if (mkdir(native.c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  struct stat st;
  return stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsDirectory(std::string_view internalPath) {
  std::optional<std::string> native = ResolveExisting(internalPath);
  struct stat st;
  return native && stat(native->c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::vector<DirectoryEntry> ListDirectory(std::string_view internalDir) {
  std::vector<DirectoryEntry> out;
  std::optional<std::string> native = ResolveExisting(internalDir);
  if (!native) return out;
  DIR* d = opendir(native->c_str());
  if (!d) return out;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    struct stat st;
    bool isDir = fstatat(dirfd(d), e->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
    out.push_back({Utf8ToSystem(name), isDir});
  }
  closedir(d);
  // Alphabetical ignoring ASCII case, as directory listings there come; exact bytes break ties.
  auto folded = [](const std::string& s) {
    std::string f = s;
    for (char& c : f)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return f;
  };
  std::sort(out.begin(), out.end(), [&](const DirectoryEntry& a, const DirectoryEntry& b) {
    std::string fa = folded(a.name), fb = folded(b.name);
    return fa != fb ? fa < fb : a.name < b.name;
  });
  return out;
}

NativeFile::~NativeFile() { Close(); }

NativeFile::NativeFile(NativeFile&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

NativeFile& NativeFile::operator=(NativeFile&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

bool NativeFile::OpenRead(std::string_view internalPath) {
  Close();
  std::optional<std::string> native = ResolveExistingFile(internalPath);
  if (!native) return false;
  fd_ = OpenRegular(*native, O_RDONLY);
  return fd_ >= 0;
}

bool NativeFile::OpenWrite(std::string_view internalPath) {
  Close();
  std::string native = ResolveForCreate(internalPath);
  struct stat st;
  if (stat(native.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return false;
  fd_ = OpenRegular(native, O_RDWR | O_CREAT | O_TRUNC);
  return fd_ >= 0;
}

void NativeFile::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

int64_t NativeFile::Read(void* buffer, uint64_t n) {
  if (fd_ < 0) return -1;
  char* p = static_cast<char*>(buffer);
  uint64_t total = 0;
  while (total < n) {
    size_t chunk = static_cast<size_t>(std::min<uint64_t>(n - total, 1u << 30));
    ssize_t r = read(fd_, p + total, chunk);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return -1;
    if (r == 0) break;
    total += static_cast<uint64_t>(r);
  }
  return static_cast<int64_t>(total);
}

int64_t NativeFile::Write(const void* buffer, uint64_t n) {
  if (fd_ < 0) return -1;
  return WriteAll(fd_, buffer, n) ? static_cast<int64_t>(n) : -1;
}

int64_t NativeFile::Seek(int64_t distance, SeekFrom from) {
  if (fd_ < 0) return -1;
  int whence = from == SeekFrom::Begin ? SEEK_SET : from == SeekFrom::Current ? SEEK_CUR : SEEK_END;
  off_t r = lseek(fd_, static_cast<off_t>(distance), whence);
  return r < 0 ? -1 : static_cast<int64_t>(r);
}

uint64_t NativeFile::Size() const {
  struct stat st;
  if (fd_ < 0 || fstat(fd_, &st) != 0) return 0;
  return static_cast<uint64_t>(st.st_size);
}

bool NativeFile::Flush() { return fd_ >= 0 && fsync(fd_) == 0; }

bool WriteFileAtomically(std::string_view internalPath, const void* data, uint64_t size) {
  std::string native = ResolveForCreate(internalPath);
  struct stat st;
  if (stat(native.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return false;
  size_t slash = native.rfind('/');
  std::string dir = native.substr(0, slash == 0 ? 1 : slash);
  std::string base = native.substr(slash + 1);
  std::string tmpl = Join(dir, "." + base + ".XXXXXX");
  std::unique_ptr<char[]> name(new char[tmpl.size() + 1]);
  std::copy(tmpl.begin(), tmpl.end(), name.get());
  name[tmpl.size()] = '\0';
  int fd = mkostemp(name.get(), O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, data, size) && fchmod(fd, 0644) == 0 && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  ok = ok && rename(name.get(), native.c_str()) == 0;
  if (!ok) {
    unlink(name.get());
    return false;
  }
  int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    fsync(dfd);
    close(dfd);
  }
  return true;
}

}  // namespace platform
