/*
 * Forks a child that runs the work and sends back through a pipe how far its own peak rose, while
 * the parent waits for the figure and then reaps it.
 */
#include "tests/support/peak_memory.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace {
int64_t PeakKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}
}  // namespace

int64_t PeakMemoryGrowthKb(const std::function<void()>& body) {
  int channel[2];
  if (pipe(channel) != 0) return -1;
  const pid_t child = fork();
  if (child < 0) {
    close(channel[0]);
    close(channel[1]);
    return -1;
  }
  if (child == 0) {
    close(channel[0]);
    const int64_t before = PeakKb();
    body();
    const int64_t growth = PeakKb() - before;
    const bool sent = write(channel[1], &growth, sizeof growth) == sizeof growth;
    // _exit skips the exit handlers and static destructors the child inherited from the test
    // process.
    _exit(sent ? 0 : 1);
  }
  // With its own write end still open, the parent would wait forever in read for a child that died
  // without writing.
  close(channel[1]);
  int64_t growth = -1;
  if (read(channel[0], &growth, sizeof growth) != sizeof growth) growth = -1;
  close(channel[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? growth : -1;
}

}  // namespace testsupport
