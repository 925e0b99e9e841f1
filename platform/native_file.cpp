/*
 * Turns internal paths into native ones through the path resolver and does input and output on the
 * descriptor that results. The descriptor is the object's whole state, with a negative value for
 * closed. Both opens close the old file before they resolve the new path, so a failed open leaves
 * the object closed. On a closed file Read, Write and Seek answer -1, Flush answers false, and
 * Size and Stamp give zeros.
 */
#include "platform/native_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "platform/descriptor_io.h"
#include "platform/file_work.h"
#include "platform/path_resolver.h"

namespace platform {

NativeFile::~NativeFile() { Close(); }

NativeFile::NativeFile(NativeFile&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

NativeFile& NativeFile::operator=(NativeFile&& other) noexcept {
  // Without this test a self-move would close the descriptor and lose the file.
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
  fd_ = OpenRegularFile(*native, O_RDONLY);
  return fd_ >= 0;
}

bool NativeFile::OpenWrite(std::string_view internalPath) {
  Close();
  std::string native = ResolveForCreate(internalPath);
  struct stat st;
  // An existing directory, pipe or device is refused before an open that creates and truncates is
  // tried. When nothing is there stat fails, and the open creates the file.
  if (stat(native.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return false;
  fd_ = OpenRegularFile(native, O_RDWR | O_CREAT | O_TRUNC);
  return fd_ >= 0;
}

void NativeFile::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

int64_t NativeFile::Read(void* buffer, uint64_t n) {
  if (fd_ < 0) return -1;
  const int64_t got = ReadFully(fd_, buffer, n);
  if (got > 0) ThisThreadFileWork().bytes += static_cast<uint64_t>(got);
  return got;
}

int64_t NativeFile::Write(const void* buffer, uint64_t n) {
  if (fd_ < 0) return -1;
  // The answer is either n or -1, with no short count in between.
  return WriteFully(fd_, buffer, n) ? static_cast<int64_t>(n) : -1;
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

FileStamp NativeFile::Stamp() const {
  struct stat st;
  if (fd_ < 0 || fstat(fd_, &st) != 0) return {};
  // A file renamed onto the path is another inode; one rewritten in place has a later write time.
  return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino), static_cast<uint64_t>(st.st_size),
          static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

bool NativeFile::Flush() { return fd_ >= 0 && fsync(fd_) == 0; }

}  // namespace platform
