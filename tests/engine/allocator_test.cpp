// The allocator policy: a large block keeps pages of its own, and gives them back when freed, also
// after a larger one was freed (glibc would otherwise raise the size and serve it from an arena);
// a block an arena serves, freed at its top, leaves the top's pages where they are.
#include "engine/core/allocator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define SORVANE_CHECKED_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SORVANE_CHECKED_ALLOCATOR 1
#endif
#endif

namespace {

#if defined(__GLIBC__) && !defined(SORVANE_CHECKED_ALLOCATOR)
void* Touched(size_t bytes) {
  void* p = std::malloc(bytes);
  std::memset(p, 1, bytes);
  asm volatile("" : : "r"(p) : "memory");  // kept: the block is really allocated and written
  return p;
}
size_t MappedBytes() { return mallinfo2().hblkhd; }
size_t ArenaBytes() { return mallinfo2().arena; }
#endif

TEST(AllocatorPolicy, LargeBlocksKeepPagesOfTheirOwnAfterALargerOneIsFreed) {
#if !defined(__GLIBC__) || defined(SORVANE_CHECKED_ALLOCATOR)
  GTEST_SKIP() << "glibc's own allocator only";
#else
  eng::SetAllocatorPolicy();
  std::free(Touched(size_t(16) << 20));  // glibc left to itself raises its size to this one's
  const struct {
    size_t bytes;
    bool ownPages;
  } cases[] = {{size_t(eng::kMappedFrom), true}, {size_t(4) << 20, true}, {size_t(eng::kMappedFrom) / 4, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    const size_t before = MappedBytes();
    void* block = Touched(c.bytes);
    const size_t during = MappedBytes();
    std::free(block);
    if (c.ownPages) {
      EXPECT_GE(during - before, c.bytes);
      EXPECT_EQ(MappedBytes(), before) << "its pages go back as it is freed";
    } else {
      EXPECT_EQ(during, before) << "a smaller block comes from the heap";
    }
  }
#endif
}

// A block made and freed every frame (the driver's vertex stage does so) at the top of the heap:
// giving its pages back on each free meant faulting them in again on the next frame.
TEST(AllocatorPolicy, ABlockFreedAtTheHeapsTopLeavesItsPagesForTheNextOne) {
#if !defined(__GLIBC__) || defined(SORVANE_CHECKED_ALLOCATOR)
  GTEST_SKIP() << "glibc's own allocator only";
#else
  eng::SetAllocatorPolicy();
  const size_t bytes = size_t(eng::kTrimFrom) / 2;  // glibc's free top beside it stays under the limit
  malloc_trim(0);  // the top as small as it gets: the block has to come from the system
  const size_t before = ArenaBytes();
  void* block = Touched(bytes);
  const size_t during = ArenaBytes();
  ASSERT_GT(during, before) << "the block grew the heap at its top";
  std::free(block);
  EXPECT_EQ(ArenaBytes(), during) << "its pages stay for the next such block";
  void* again = Touched(bytes);
  EXPECT_EQ(ArenaBytes(), during) << "the next one takes them without growing the heap";
  std::free(again);
#endif
}

}  // namespace
