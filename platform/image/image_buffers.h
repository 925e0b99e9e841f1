#pragma once
// The image library's own allocations, made through here so that they can be counted: how many of
// its buffers are alive (a decode that ends, well or not, leaves none), and for tests an allocation
// that fails inside a decode as it would when the system has no memory left.
#include <cstddef>
#include <cstdint>

namespace platform {

void* ImageBufferAllocate(size_t bytes);
void* ImageBufferReallocate(void* buffer, size_t bytes);
void ImageBufferFree(void* buffer);

// The image library's buffers alive now, on every thread.
size_t LiveImageBuffers();
// Tests: after `allocations` more of them succeed, every one fails (-1: none fails).
void FailImageBuffersAfterForTesting(int64_t allocations);

}  // namespace platform
