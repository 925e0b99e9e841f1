// Every test process runs headless and knows where the sources and the build tree are, whether it is
// started by ctest or by hand. Values already in the environment win.
#include <cstdlib>

namespace {

struct TestEnvironment {
  TestEnvironment() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // No shader cache on disk: tests keep nothing between runs, and the cache's writer thread ending
    // while the leak checker stops the threads at exit can crash the checker.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    setenv("SORVANE_SOURCE_DIR", SORVANE_TEST_SOURCE_DIR, 0);
    setenv("SORVANE_BINARY_DIR", SORVANE_TEST_BINARY_DIR, 0);
  }
};

const TestEnvironment g_environment;

}  // namespace

#include "lsan_suppressions.h"

// Read by LeakSanitizer at start-up in sanitizer builds; harmless otherwise.
extern "C" const char* __lsan_default_suppressions() { return kLeakSuppressions; }


// Read by AddressSanitizer at start-up in sanitizer builds (ASAN_OPTIONS adds to it). Dynamic TLS
// is not tracked: once the GL driver's libraries have been loaded and unloaded, the tracked block
// of a thread can point at unmapped memory, and the leak checker's scan of it at exit crashes the
// checker.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
