/*
 * Keeps a single generator state and maps its 32-bit outputs to bounded integers and floats. The
 * integer Range and Value both draw through NextBelow, which joins two outputs per attempt, and
 * the float Range scales Value. Adding or removing a draw shifts all later results of a seeded
 * run.
 */
#include "core/math/random.h"

#include <random>

namespace Random {
namespace {

struct State {
  uint32_t s[4];
  bool seeded = false;
};

State& Gen() {
  static State st{};
  return st;
}

uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

// SplitMix32 spreads a seed over the four state words (never all zero).
void Seed(State& st, uint32_t seed) {
  uint32_t z = seed;
  for (uint32_t& w : st.s) {
    z += 0x9E3779B9u;
    uint32_t x = z;
    x = (x ^ (x >> 16)) * 0x85EBCA6Bu;
    x = (x ^ (x >> 13)) * 0xC2B2AE35u;
    w = x ^ (x >> 16);
  }
  if ((st.s[0] | st.s[1] | st.s[2] | st.s[3]) == 0) st.s[0] = 1;
  st.seeded = true;
}

}  // namespace

void InitState(uint32_t seed) { Seed(Gen(), seed); }

uint32_t NextUInt() {
  State& st = Gen();
  if (!st.seeded) Seed(st, std::random_device{}());
  uint32_t* s = st.s;
  uint32_t result = Rotl(s[1] * 5, 7) * 9;
  uint32_t t = s[1] << 9;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = Rotl(s[3], 11);
  return result;
}

uint64_t NextBelow(uint64_t bound) {
  // Bounds of 0 and 1 return without advancing the state, and 0 never reaches the modulo.
  if (bound <= 1) return 0;
  // Rejection keeps every outcome equally likely.
  uint64_t limit = UINT64_MAX - UINT64_MAX % bound;
  for (;;) {
    uint64_t x = uint64_t(NextUInt()) << 32 | NextUInt();
    if (x < limit) return x % bound;
  }
}

int Range(int min, int max) {
  if (min == max) return min;
  if (min < max) return int(int64_t(min) + int64_t(NextBelow(uint64_t(int64_t(max) - int64_t(min)))));
  // Range(5, 2) computes 3 plus 0 to 2, giving 3 to 5. The 64-bit arithmetic keeps the widest int
  // span from overflowing.
  return int(int64_t(max) + 1 + int64_t(NextBelow(uint64_t(int64_t(min) - int64_t(max)))));
}

float Value() {
  constexpr uint64_t kSteps = uint64_t(1) << 24;
  // The + 1 makes 1.0 reachable; each step is exact in a float.
  return float(double(NextBelow(kSteps + 1)) / double(kSteps));
}

float Range(float min, float max) {
  float t = Value();
  // Both ends are reached exactly: t = 0 gives min and t = 1 gives max.
  return min * (1.0f - t) + max * t;
}

}  // namespace Random
