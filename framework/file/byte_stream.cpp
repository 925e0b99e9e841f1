/*
 * Copies bytes into a growing buffer and back out of one, each side keeping its own position.
 */
#include "framework/file/byte_stream.h"

#include <algorithm>
#include <cstring>

void CByteWriter::Write(const void* data, uint32_t n) {
  if (n == 0) return;
  size_t end = static_cast<size_t>(position_) + n;
  if (buffer_.size() < end) buffer_.resize(end);
  std::memcpy(buffer_.data() + position_, data, n);
  position_ += n;
}

uint32_t CByteReader::Read(void* destination, uint32_t n) {
  size_t available = position_ < data_.size() ? data_.size() - position_ : 0;
  uint32_t copied = static_cast<uint32_t>(std::min<size_t>(available, n));
  if (copied != 0) std::memcpy(destination, data_.data() + position_, copied);
  // With 3 bytes left and n of 8, 3 are copied, 5 are zeroed, and the position moves by 3.
  if (copied < n) std::memset(static_cast<uint8_t*>(destination) + copied, 0, n - copied);
  position_ += copied;
  return copied;
}
