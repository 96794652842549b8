// The process's allocator policy, set once as the engine starts.
#pragma once

namespace eng {

/// Blocks of `kMappedFrom` bytes or more (pictures, decoded frames, reply bodies) get pages of
/// their own, handed back to the system when freed. Left to itself glibc raises that size after
/// each such block is freed, so later ones land in its arenas, and the top of a worker thread's
/// arena is kept resident for good: malloc_trim gives back free pages inside an arena, not its top.
/// An arena's free top past `kTrimFrom` goes back as it frees: a worker thread has an arena of its
/// own, and each may keep that much. With glibc's first 128 KiB a block served from an arena and
/// freed each frame gave its pages back every time and faulted them in again on the next frame:
/// the driver's vertex stage takes and frees some 270 KiB per 4096 vertices, five times in a frame
/// of the largest board. 1 MiB keeps such blocks; 2 MiB left 5 MB more resident all month.
inline constexpr int kMappedFrom = 1 << 20;
inline constexpr int kTrimFrom = kMappedFrom;
void SetAllocatorPolicy();

}  // namespace eng
