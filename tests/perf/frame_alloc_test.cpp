// The steady state of a level makes no heap allocation on the main thread: 300 frames of the
// largest shipped level, every one drawn, while a block is dragged to and fro across the board.
// Starting a sound (the bump at each end of a sweep) is an event and counted apart. This binary
// replaces operator new to count (no other test runs under it); on failure it names the first call
// sites.
#include <dlfcn.h>
#include <execinfo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "bench/support/largest_map.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "play/board/board_look.h"
#include "play/board/vyq_block.h"
#include "play/board/vyq_map_entity.h"
#include "tests/game/support/play_fixture.h"

namespace {

// Counting is on only on the thread that asked for it.
thread_local bool tCounting = false;
thread_local bool tInside = false;
long gCount = 0;
// The first call sites, told apart by the frames just above operator new.
constexpr int kSites = 8, kDepth = 9;
void* gSites[kSites][kDepth];
int gSiteDepth[kSites], gSiteCount[kSites], gSiteN = 0;

void NoteSite() {
  void* frames[kDepth];
  const int depth = backtrace(frames, kDepth);
  for (int i = 0; i < gSiteN; ++i)
    if (gSiteDepth[i] == depth && std::equal(frames + 2, frames + std::min(depth, 5), gSites[i] + 2)) {
      ++gSiteCount[i];
      return;
    }
  if (gSiteN == kSites) return;
  std::copy(frames, frames + depth, gSites[gSiteN]);
  gSiteDepth[gSiteN] = depth;
  gSiteCount[gSiteN++] = 1;
}

// Starting a sound is an event (the block bumping into a wall at the end of a sweep), not the
// steady state: its allocations are counted apart, by the frames they come from.
long gSoundCount = 0;
bool gSoundThisFrame = false;
bool FromASoundStart() {
  void* frames[24];
  const int depth = backtrace(frames, 24);
  for (int i = 2; i < depth; ++i) {
    Dl_info info;
    if (dladdr(frames[i], &info) && info.dli_sname && std::strstr(info.dli_sname, "PlaySound")) return true;
  }
  return false;
}

void* Counted(std::size_t n) {
  if (tCounting && !tInside) {
    tInside = true;
    if (FromASoundStart()) {
      ++gSoundCount;
      gSoundThisFrame = true;
    } else {
      NoteSite();
      ++gCount;
    }
    tInside = false;
  }
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}

void* CountedAligned(std::size_t n, std::align_val_t a) {
  if (tCounting && !tInside) ++gCount;
  void* p = nullptr;
  if (posix_memalign(&p, std::max(sizeof(void*), std::size_t(a)), n ? n : 1) != 0) throw std::bad_alloc();
  return p;
}

}  // namespace

void* operator new(std::size_t n) { return Counted(n); }
void* operator new[](std::size_t n) { return Counted(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return Counted(n);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return Counted(n);
  } catch (...) {
    return nullptr;
  }
}
void* operator new(std::size_t n, std::align_val_t a) { return CountedAligned(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return CountedAligned(n, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

class FrameAllocTest : public playtest::RenderedPlayFixture {
 protected:
  void SetUp() override {
    renderEvery = 1;
    RenderedPlayFixture::SetUp();
  }
  static eng::Vector2 ScreenOf(VYQBlock* block) {
    eng::Vector3 at = block->transform()->position();
    at.z = -BoardLook::kBlockHeight;
    const eng::Vector3 s = eng::Camera::main()->WorldToScreenPoint(at);
    return {s.x, s.y};
  }
  // The finger 150 px to the side of where it pressed and back, once a second.
  static eng::Vector2 Finger(int frame, eng::Vector2 start, int axis) {
    const float d = -150.0f * (1 - std::abs(float(frame % 60) / 30.0f - 1));
    return axis == 0 ? eng::Vector2{start.x + d, start.y} : eng::Vector2{start.x, start.y + d};
  }
  // Presses the blocks in turn and keeps the first that follows a sweep for at least a unit.
  VYQBlock* HoldATravellingBlock(eng::Vector2* start, int* axisOut) {
    for (VYQBlockInt* b : VYQMapEntity::Current()->Blocks()) {
      auto* block = dynamic_cast<VYQBlock*>(b);
      if (!block || block->isIceBlock || !block->IsAcceptEventMouseDown()) continue;
      for (int axis = 0; axis < 2; ++axis) {
        const eng::Vector2 s = ScreenOf(block);
        eng::Input::Inject({eng::PointerAction::Down, s, 0});
        Frames(2);
        if (!block->isDragging) {
          eng::Input::Inject({eng::PointerAction::Up, s, 0});
          Frames(2);
          break;
        }
        const eng::Vector3 from = block->transform()->position();
        float furthest = 0;
        for (int f = 0; f < 60; ++f) {
          eng::Input::Inject({eng::PointerAction::Move, Finger(f, s, axis), 0});
          Frames();
          furthest = std::max(furthest, (block->transform()->position() - from).magnitude());
        }
        if (block->isDragging && !block->isBroken && furthest >= 1.0f) {
          *start = s;
          *axisOut = axis;
          return block;
        }
        eng::Input::Inject({eng::PointerAction::Up, Finger(60, s, axis), 0});
        Frames(30);
        if (block->isBroken) break;
      }
    }
    return nullptr;
  }
};

TEST_F(FrameAllocTest, DraggingABlockOnTheLargestLevelAllocatesNothingPerFrame) {
  const int map = bench::LargestMap();
  ASSERT_GT(map, 0) << "no shipped layout reads";
  ASSERT_TRUE(StartLevel(map)) << "map " << map;
  eng::Vector2 start;
  int axis = 0;
  VYQBlock* block = HoldATravellingBlock(&start, &axis);
  ASSERT_NE(block, nullptr) << "no block of map " << map << " travels when dragged";
  // A second of the same sweep first: what grows to its size on the first frames has grown.
  for (int f = 60; f < 120; ++f) {
    eng::Input::Inject({eng::PointerAction::Move, Finger(f, start, axis), 0});
    Frames();
  }
  void* warm[2];
  backtrace(warm, 2);  // loads the unwinder now, not while counting

  float travel = 0;
  eng::Vector3 last = block->transform()->position();
  gCount = gSiteN = 0;
  gSoundCount = 0;
  int soundFrames = 0;
  for (int f = 120; f < 420; ++f) {
    eng::Input::Inject({eng::PointerAction::Move, Finger(f, start, axis), 0});
    gSoundThisFrame = false;
    tCounting = true;
    Frames();
    tCounting = false;
    soundFrames += gSoundThisFrame;
    travel += (block->transform()->position() - last).magnitude();
    last = block->transform()->position();
  }
  EXPECT_TRUE(block->isDragging);
  EXPECT_GT(travel, 5.0f) << "the block hardly moved: the frames measured a still board";
  std::string sites;
  for (int i = 0; i < gSiteN; ++i) {
    char** names = backtrace_symbols(gSites[i], gSiteDepth[i]);
    sites += "site " + std::to_string(i + 1) + ", " + std::to_string(gSiteCount[i]) + " times:\n";
    for (int k = 2; names && k < gSiteDepth[i]; ++k) sites += std::string("  ") + names[k] + "\n";
    std::free(names);
  }
  EXPECT_EQ(gCount, 0) << "heap allocations on the main thread over 300 frames of map " << map << "; the first:\n"
                       << sites;
  // A bump at each end of a sweep at most (five sweeps), never a sound every frame.
  EXPECT_LE(soundFrames, 10) << gSoundCount << " allocations starting sounds";
}

}  // namespace
