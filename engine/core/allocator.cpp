#include "engine/core/allocator.h"

#include <cstdlib>  // brings the C library's own macros, __GLIBC__ among them
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace eng {

void SetAllocatorPolicy() {
#if defined(__GLIBC__)
  // Both fixed: a fixed size stops glibc raising either, and what ran before (a large file read and
  // freed) may have raised the trim threshold to tens of megabytes already.
  mallopt(M_MMAP_THRESHOLD, kMappedFrom);
  mallopt(M_TRIM_THRESHOLD, kTrimFrom);
#endif
}

namespace {
// Before main as well: a large block freed into an arena before the policy holds stays there, and
// the arena hands it out again however large the next request is.
const bool kSetAtLoad = (SetAllocatorPolicy(), true);
}  // namespace

}  // namespace eng
