// How long a drag takes when playtest plays it through the game's frame loop, in frames of 1/60 s.
// The solver charges every move with the same numbers, so its times (the level clock, bombs) hold
// for what playtest does; playtest never waits longer than these, except for the wait for a door to
// take a block, which is bounded by kExitTakeMax.
#pragma once

#include <cmath>

namespace lvl::timing {

inline constexpr float kFrame = 1.0f / 60.0f;
/// The finger moves this many world units a frame along a straight leg.
inline constexpr float kFingerStep = 0.5f;
/// Frames between the press and the first move (the drag starts, the body turns dynamic).
inline constexpr int kPress = 3;
/// After each leg the finger holds until the block has caught up, at most this long.
inline constexpr int kSettle = 20;
/// For an exit the finger pushes this far past the edge, then holds until the door takes the block.
inline constexpr float kPushPast = 2.5f;
inline constexpr int kExitTake = 12;
inline constexpr int kExitTakeMax = 90;
/// After a block left: its slide out, the door's dip and rise (1 s), a key's flight (0.8 s at most).
inline constexpr int kAfterExit = 66;
/// After a release away from a door: the 0.2 s snap.
inline constexpr int kAfterRest = 15;
/// Seconds kept in hand against the level clock and every bomb.
inline constexpr float kMargin = 3.0f;

/// Frames of a leg of `units` world units.
inline int LegFrames(float units) { return int(std::ceil(units / kFingerStep)); }

}  // namespace lvl::timing
