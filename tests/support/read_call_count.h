#pragma once
// The number of read system calls this process has made so far (Linux /proc/self/io "syscr"), so a
// test can see how many reads an operation costs without a seam in the code under test.
#include <cstdint>

namespace testsupport {

uint64_t ReadCallCount();

}  // namespace testsupport
