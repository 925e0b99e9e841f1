#include "platform/heap_pages.h"

#include <cstdlib>  // defines __GLIBC__ on glibc
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

void ReleaseFreeHeapPages() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

void KeepLargeFreedBlocks() {
#if defined(__GLIBC__)
  // Large blocks come from the heap instead of mappings of their own, and freeing them does not
  // shrink the heap; the play's end trims it.
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
#endif
}

}  // namespace platform
