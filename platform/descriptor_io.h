#pragma once
// Whole reads and writes on an open descriptor, and opening only regular files, for the files the
// program reads and writes.
#include <cstdint>
#include <string>

namespace platform {

// Opens without blocking on a FIFO or device, then keeps the descriptor only for a regular file; -1
// otherwise. New files get mode 0644.
int OpenRegularFile(const std::string& native, int flags);
// Writes all n bytes, through interruptions; false on an error.
bool WriteFully(int fd, const void* data, uint64_t n);
// Reads up to n bytes; the count read (short only at the end of the file), or -1.
int64_t ReadFully(int fd, void* buffer, uint64_t n);

}  // namespace platform
