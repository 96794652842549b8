// The game's one random generator. Every draw of the game (board effects, picks, packs, masks)
// comes from here; nothing keeps a generator of its own, so seeding it once makes a whole run
// repeatable (tests and replays call InitState).
//
// xoshiro128** with our own range mapping, so a seed gives the same draws with every compiler.
// Main thread only.
#pragma once

#include <cstdint>

namespace Random {

/// Restarts the sequence from a seed. Until the first call the generator is seeded from the
/// device's entropy source at first use.
void InitState(uint32_t seed);

/// A uniform 32-bit value.
uint32_t NextUInt();
/// A uniform integer in [0, bound); 0 for bound 0.
uint64_t NextBelow(uint64_t bound);

/// A uniform integer from min inclusive to max exclusive; min when the bounds are equal. With min
/// above max the bounds swap roles: the result lies in (max, min].
int Range(int min, int max);
/// A uniform float from min to max, both inclusive (2^24 + 1 evenly spaced steps).
float Range(float min, float max);
/// A uniform float in [0, 1].
float Value();

}  // namespace Random
