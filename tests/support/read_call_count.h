#pragma once
// The number of read system calls this process has made so far and the bytes they brought (Linux
// /proc/self/io "syscr" and "rchar"), so a test can see what an operation reads without a seam in
// the code under test.
#include <cstdint>
#include <functional>

namespace testsupport {

uint64_t ReadCallCount();
uint64_t ReadByteCount();
// The bytes an operation read, less what reading the figures themselves reads.
uint64_t ReadBytesOf(const std::function<void()>& operation);

}  // namespace testsupport
