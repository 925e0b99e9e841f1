#pragma once
// Building and taking apart the byte blobs stored in records (common data, replay data).
#include <cstdint>
#include <vector>

class CByteWriter {
 public:
  // Copies n bytes to the write position, lengthening the vector to exactly position + n if needed.
  void Write(const void* data, uint32_t n);
  const std::vector<uint8_t>& GetBuffer() const { return buffer_; }
  uint32_t GetPosition() const { return position_; }

 private:
  std::vector<uint8_t> buffer_;
  uint32_t position_ = 0;
};

class CByteReader {
 public:
  explicit CByteReader(std::vector<uint8_t> data) : data_(std::move(data)) {}
  // Copies n bytes from the read position and advances. Past the end of the data the rest of the
  // destination is zero-filled; returns the bytes really copied.
  uint32_t Read(void* destination, uint32_t n);
  uint32_t GetPosition() const { return position_; }

 private:
  uint32_t position_ = 0;
  std::vector<uint8_t> data_;
};
