#include "platform/native_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>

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
  return {InternalForm(n + "/"), n};
}

ProgramDirectory ExecutableDirectory() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
  if (n <= 0) {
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
  return *dir;
}

bool IsSeparator(char c) { return IsPathSeparator(c); }

// An internal path on its way to the file system: a native directory taken as it is, then the
// components below it (UTF-8) that the resolver matches one by one.
struct NativeTarget {
  std::string base;  // "" is the root
  std::vector<std::string> below;
};

// A path beginning with the application directory's internal form, and a relative path, lie below
// its native form; any other path below the root. Only the part after that is converted from the
// system code page. "." and ".." are applied lexically, as the system they come from does.
NativeTarget ToNativeTarget(std::string_view path) {
  const ProgramDirectory dir = CurrentDirectory();
  NativeTarget t;
  std::string_view rest = path;
  if (rest.substr(0, dir.internal.size()) == dir.internal) {
    rest.remove_prefix(dir.internal.size());
    t.base = dir.native;
  } else if (rest.empty() || !IsSeparator(rest[0])) {
    t.base = dir.native;
  }
  for (std::string_view c : SplitPathComponents(rest)) {
    if (c.empty() || c == ".") continue;
    if (c != "..") {
      t.below.push_back(SystemToUtf8(c));
    } else if (!t.below.empty()) {
      t.below.pop_back();
    } else {
      t.base.erase(t.base.empty() ? 0 : t.base.rfind('/'));
    }
  }
  return t;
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

std::string Join(const std::string& dir, const std::string& name) { return dir + "/" + name; }

std::string DirectoryName(const std::string& dir) { return dir.empty() ? "/" : dir; }

// The name in the directory that equals the wanted one ignoring ASCII case; the first in sorted order.
std::optional<std::string> FindNoCase(const std::string& dir, const std::string& wanted) {
  DIR* d = opendir(DirectoryName(dir).c_str());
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

// Walks the components below the base. Returns the native path of the longest existing prefix and
// the number of components it covers.
std::pair<std::string, size_t> MatchPrefix(const NativeTarget& t) {
  std::string cur = t.base;
  size_t i = 0;
  for (; i < t.below.size(); ++i) {
    std::string exact = Join(cur, t.below[i]);
    if (Exists(exact)) {
      cur = std::move(exact);
      continue;
    }
    std::optional<std::string> found = FindNoCase(cur, t.below[i]);
    if (!found) break;
    cur = Join(cur, *found);
  }
  return {DirectoryName(cur), i};
}

std::optional<std::string> ResolveExisting(std::string_view internalPath) {
  NativeTarget t = ToNativeTarget(internalPath);
  std::string exact = t.base;
  for (const std::string& c : t.below) exact = Join(exact, c);
  if (Exists(DirectoryName(exact))) return DirectoryName(exact);
  auto [native, matched] = MatchPrefix(t);
  if (matched != t.below.size()) return std::nullopt;
  return native;
}

// The native path for creating: existing components matched, the rest kept as given.
std::string ResolveCreating(const NativeTarget& t, const std::function<bool(const std::string&)>& each = {}) {
  auto [native, matched] = MatchPrefix(t);
  std::string cur = native == "/" ? std::string() : native;
  for (size_t i = matched; i < t.below.size(); ++i) {
    cur = Join(cur, t.below[i]);
    if (each && !each(cur)) return {};
  }
  return DirectoryName(cur);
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

// Reads up to n bytes; the count read (short only at the end of the file), or -1.
int64_t ReadAll(int fd, void* buffer, uint64_t n) {
  char* p = static_cast<char*>(buffer);
  uint64_t total = 0;
  while (total < n) {
    size_t chunk = static_cast<size_t>(std::min<uint64_t>(n - total, 1u << 30));
    ssize_t r = read(fd, p + total, chunk);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return -1;
    if (r == 0) break;
    total += static_cast<uint64_t>(r);
  }
  return static_cast<int64_t>(total);
}

// A save's temporary file: the target's name behind a '.' and before ".saving".
constexpr std::string_view kSavingSuffix = ".saving";

std::string TemporaryName(std::string_view fileName) { return "." + std::string(fileName) + std::string(kSavingSuffix); }

bool IsTemporaryName(std::string_view name) {
  return name.size() > 1 + kSavingSuffix.size() && name.front() == '.' && name.ends_with(kSavingSuffix);
}

// The resolved path of a native path, every link followed; nothing when it cannot be resolved.
std::optional<std::string> RealPath(const std::string& native) {
  std::unique_ptr<char, decltype(&free)> real(realpath(DirectoryName(native).c_str(), nullptr), &free);
  if (!real) return std::nullopt;
  return std::string(real.get());
}

// The same for the nearest entry that exists at or above the path; nothing for a dangling link.
std::optional<std::string> RealPathOfNearestExisting(std::string native) {
  struct stat st;
  while (lstat(DirectoryName(native).c_str(), &st) != 0) {
    if (native.empty()) return std::nullopt;
    const size_t slash = native.rfind('/');
    native.erase(slash == std::string::npos ? 0 : slash);
  }
  return RealPath(native);
}

bool LiesWithin(const std::string& path, const std::string& top) {
  if (top == "/") return true;
  return path.compare(0, top.size(), top) == 0 && (path.size() == top.size() || path[top.size()] == '/');
}

}  // namespace

std::string ApplicationDirectory() { return CurrentDirectory().internal; }

std::string NativeApplicationDirectory() { return DirectoryName(CurrentDirectory().native); }

void SetApplicationDirectory(std::string_view internalDir) {
  std::lock_guard<std::mutex> lock(DirectoryMutex());
  if (internalDir.empty()) {
    DirectoryOverride().reset();
    return;
  }
  ProgramDirectory dir;
  dir.internal = std::string(internalDir);
  if (!IsSeparator(dir.internal.back())) dir.internal += '\\';
  for (std::string_view c : SplitPathComponents(internalDir)) {
    if (c.empty() || c == ".") continue;
    if (c == "..")
      dir.native.erase(dir.native.empty() ? 0 : dir.native.rfind('/'));
    else
      dir.native = Join(dir.native, SystemToUtf8(c));
  }
  DirectoryOverride() = std::move(dir);
}

void SetNativeApplicationDirectory(std::string_view nativeDir) {
  std::lock_guard<std::mutex> lock(DirectoryMutex());
  DirectoryOverride() = FromNative(nativeDir);
}

std::string InternalDirectoryForm(std::string_view nativeDir) { return FromNative(nativeDir).internal; }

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

std::string FileNameOrderKey(std::string_view name) {
  std::string key(name);
  for (size_t i = 0; i < key.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(key[i]);
    if (IsDBCSLeadByte(c)) {
      ++i;  // the trail byte is compared as it is
    } else if (c >= 'A' && c <= 'Z') {
      key[i] = static_cast<char>(c + 32);
    }
  }
  return key;
}

std::optional<std::string> ResolveExistingFile(std::string_view internalPath) {
  std::optional<std::string> native = ResolveExisting(internalPath);
  if (!native || !IsRegular(*native)) return std::nullopt;
  return native;
}

std::string ResolveForCreate(std::string_view internalPath) {
  return ResolveCreating(ToNativeTarget(internalPath));
}

bool CreateDirectories(std::string_view internalPath) {
  std::string native = ResolveCreating(ToNativeTarget(internalPath), [](const std::string& dir) {
    return mkdir(dir.c_str(), 0755) == 0 || errno == EEXIST;
  });
  struct stat st;
  return !native.empty() && stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsDirectory(std::string_view internalPath) {
  std::optional<std::string> native = ResolveExisting(internalPath);
  struct stat st;
  return native && stat(native->c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool PathExists(std::string_view internalPath) { return ResolveExisting(internalPath).has_value(); }

std::vector<DirectoryEntry> ListDirectory(std::string_view internalDir) {
  std::vector<DirectoryEntry> out;
  std::optional<std::string> native = ResolveExisting(internalDir);
  if (!native) return out;
  DIR* d = opendir(native->c_str());
  if (!d) return out;
  while (dirent* e = readdir(d)) {
    std::string_view raw = e->d_name;
    if (raw == "." || raw == ".." || raw.find('\\') != std::string_view::npos) continue;
    std::optional<std::string> name = Utf8ToSystemExact(raw);
    if (!name) continue;
    DirectoryEntry entry;
    entry.name = std::move(*name);
    struct stat link, st;
    if (fstatat(dirfd(d), e->d_name, &link, AT_SYMLINK_NOFOLLOW) != 0) continue;
    entry.isLink = S_ISLNK(link.st_mode);
    if (!entry.isLink || fstatat(dirfd(d), e->d_name, &st, 0) != 0) st = link;
    entry.isDirectory = S_ISDIR(st.st_mode);
    entry.isRegularFile = S_ISREG(st.st_mode);
    entry.device = static_cast<uint64_t>(st.st_dev);
    entry.inode = static_cast<uint64_t>(st.st_ino);
    // Seconds and 100 ns ticks since 1601; nothing before then.
    int64_t ticks = static_cast<int64_t>(st.st_mtim.tv_sec) * 10000000 + st.st_mtim.tv_nsec / 100 +
                    116444736000000000LL;
    const uint64_t t = ticks < 0 ? 0 : static_cast<uint64_t>(ticks);
    entry.lastWriteLow = static_cast<uint32_t>(t);
    entry.lastWriteHigh = static_cast<uint32_t>(t >> 32);
    out.push_back(std::move(entry));
  }
  closedir(d);
  std::sort(out.begin(), out.end(), [](const DirectoryEntry& a, const DirectoryEntry& b) {
    const int order = CompareFileNames(a.name, b.name);
    return order != 0 ? order < 0 : a.name < b.name;
  });
  return out;
}

bool DirectoryWalkGuard::Enter(std::string_view internalDir) {
  std::optional<std::string> native = ResolveExisting(internalDir);
  struct stat st;
  if (!native || stat(native->c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  return Push(static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino));
}

bool DirectoryWalkGuard::Enter(const DirectoryEntry& entry) {
  return entry.isDirectory && Push(entry.device, entry.inode);
}

void DirectoryWalkGuard::Leave() {
  if (!path_.empty()) path_.pop_back();
}

bool DirectoryWalkGuard::Push(uint64_t device, uint64_t inode) {
  const std::pair<uint64_t, uint64_t> id(device, inode);
  if (std::find(path_.begin(), path_.end(), id) != path_.end()) return false;
  path_.push_back(id);
  return true;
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
  return ReadAll(fd_, buffer, n);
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

WriteTarget CheckWriteTarget(std::string_view internalPath, std::string_view kindMagic) {
  if (!IsWithinApplicationDirectory(internalPath)) return WriteTarget::RefusedPath;
  const std::string native = ResolveForCreate(internalPath);
  const std::optional<std::string> top = RealPath(CurrentDirectory().native);
  const std::optional<std::string> directory = RealPathOfNearestExisting(native.substr(0, native.rfind('/')));
  if (!top || !directory || !LiesWithin(*directory, *top)) return WriteTarget::RefusedPath;
  struct stat st;
  if (lstat(native.c_str(), &st) != 0) return WriteTarget::Allowed;
  if (S_ISLNK(st.st_mode)) return WriteTarget::RefusedPath;
  if (!S_ISREG(st.st_mode)) return WriteTarget::OtherKind;
  if (kindMagic.empty()) return WriteTarget::Allowed;
  const int fd = OpenRegular(native, O_RDONLY | O_NOFOLLOW);
  if (fd < 0) return WriteTarget::OtherKind;
  std::string head(kindMagic.size(), '\0');
  const int64_t n = ReadAll(fd, head.data(), head.size());
  close(fd);
  return n == static_cast<int64_t>(head.size()) && head == kindMagic ? WriteTarget::Allowed : WriteTarget::OtherKind;
}

bool WriteFileAtomically(std::string_view internalPath, const void* data, uint64_t size) {
  std::string native = ResolveForCreate(internalPath);
  struct stat st;
  if (stat(native.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return false;
  size_t slash = native.rfind('/');
  std::string dir = native.substr(0, slash == 0 ? 1 : slash);
  const std::string temporary = native.substr(0, slash + 1) + TemporaryName(native.substr(slash + 1));
  // An interrupted save of this name left its temporary file; it goes before the new one is made.
  unlink(temporary.c_str());
  int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, data, size) && fchmod(fd, 0644) == 0 && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  ok = ok && rename(temporary.c_str(), native.c_str()) == 0;
  if (!ok) {
    unlink(temporary.c_str());
    return false;
  }
  int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    fsync(dfd);
    close(dfd);
  }
  return true;
}

void RemoveInterruptedSaves(std::string_view internalDir) {
  std::optional<std::string> native = ResolveExisting(internalDir);
  if (!native) return;
  DIR* d = opendir(native->c_str());
  if (!d) return;
  std::vector<std::string> leftovers;
  while (dirent* e = readdir(d)) {
    struct stat st;
    if (IsTemporaryName(e->d_name) && fstatat(dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(st.st_mode))
      leftovers.emplace_back(e->d_name);
  }
  for (const std::string& name : leftovers) unlinkat(dirfd(d), name.c_str(), 0);
  closedir(d);
}

}  // namespace platform
