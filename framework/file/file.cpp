/*
 * Wraps a platform file in 32-bit sizes and 1-or-0 results, with a position counter kept beside
 * the file's own position. Read and Write move the counter by the count asked for, while Seek sets
 * it from where the file landed. Both ways of opening first close the file held before. ReadWhole
 * reads from the current position, so it is meant to follow an open directly.
 */
#include "framework/file/file.h"

#include <algorithm>

CFile::~CFile() { Close(); }

namespace {
uint32_t Clamp32(uint64_t n) { return static_cast<uint32_t>(std::min<uint64_t>(n, UINT32_MAX)); }

// The counter is a 32-bit value that wraps; keep the arithmetic unsigned.
int32_t Advance(int32_t counter, uint32_t n) {
  return static_cast<int32_t>(static_cast<uint32_t>(counter) + n);
}
}  // namespace

int CFile::Open(const std::string& path, int mode) {
  Close();
  // Every mode other than 0 opens for reading.
  bool ok = mode == 0 ? file_.OpenWrite(path) : file_.OpenRead(path);
  if (!ok) return 0;
  size_ = Clamp32(file_.Size());
  return 1;
}

int CFile::OpenForWrite(const std::string& path) {
  Close();
  if (!file_.OpenWrite(path)) return 0;
  size_ = 0;
  return 1;
}

void CFile::Close() {
  file_.Close();
  size_ = 0;
}

int CFile::Read(void* buffer, uint32_t n) {
  position_ = Advance(position_, n);
  int64_t r = file_.Read(buffer, n);
  return r < 0 ? 0 : static_cast<int>(std::min<int64_t>(r, INT32_MAX));
}

int CFile::Write(const void* buffer, uint32_t n) {
  position_ = Advance(position_, n);
  int64_t r = file_.Write(buffer, n);
  return r < 0 ? 0 : static_cast<int>(std::min<int64_t>(r, INT32_MAX));
}

uint32_t CFile::GetSize() const { return Clamp32(file_.Size()); }

int CFile::ReadWhole(std::unique_ptr<uint8_t[]>* data, uint32_t* size, uint32_t maxSize) {
  const uint32_t n = GetSize();
  if (n > maxSize) return 0;
  std::unique_ptr<uint8_t[]> bytes(new uint8_t[std::max<uint32_t>(n, 1)]);
  // Read caps its count at INT32_MAX, so a larger file compares unequal here and gives 0. The
  // outputs are set only after this check.
  if (n != 0 && static_cast<uint32_t>(Read(bytes.get(), n)) != n) return 0;
  *data = std::move(bytes);
  *size = n;
  return 1;
}

int CFile::Seek(int32_t distance, int method) {
  if (method != FILE_BEGIN && method != FILE_CURRENT && method != FILE_END) return 0;
  platform::SeekFrom from = method == FILE_CURRENT ? platform::SeekFrom::Current
                            : method == FILE_END   ? platform::SeekFrom::End
                                                   : platform::SeekFrom::Begin;
  int64_t r = file_.Seek(distance, from);
  if (r < 0) return 0;
  // Only the low 32 bits are kept: position 0x100000005 is counted as 5.
  position_ = static_cast<int32_t>(static_cast<uint32_t>(r));
  return 1;
}
