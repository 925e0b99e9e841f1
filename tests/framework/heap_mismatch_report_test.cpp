// The program replaces no global operator new, so the sanitized build keeps the sanitizer's own: a
// block made by new[] and freed by scalar delete is reported there.
#include <gtest/gtest.h>

#include "tests/support/sanitized_build.h"

namespace {

// Out of line, so that the compiler sees neither the mismatch nor a block it could drop.
[[gnu::noinline]] int* MakeArray() { return new int[4]{1, 2, 3, 4}; }
[[gnu::noinline]] void FreeAsOne(int* block) { delete block; }

TEST(HeapMismatchReport, AnArrayFreedAsOneIsReportedInTheSanitizedBuild) {
  if (!testsupport::kSanitizedBuild) GTEST_SKIP() << "only the sanitized build checks new against delete";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(FreeAsOne(MakeArray()), "alloc-dealloc-mismatch");
}

}  // namespace
