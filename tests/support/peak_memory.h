#pragma once
// How much a piece of work raises the process's peak resident memory: the work runs in a forked
// child, whose peak starts at the memory it shares with this process, so earlier work in the test
// process does not hide the figure.
#include <cstdint>
#include <functional>

namespace testsupport {

// The growth of the peak resident set in KiB while body runs, or -1 when it could not be measured.
int64_t PeakMemoryGrowthKb(const std::function<void()>& body);

}  // namespace testsupport
