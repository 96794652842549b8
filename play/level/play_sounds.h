// Sounds of level play that more than a literal at one call would hide: each is a row of the sound
// table, played once at its event.
#pragma once

namespace PlaySounds {
constexpr int kLevelMusic = 1;  // the home music goes on into the level
constexpr int kPickupSound = 4;
constexpr int kSnapSound = 7;
constexpr int kBumpSound = 8;
constexpr int kWinSound = 10;
constexpr int kLoseSound = 12;
constexpr int kTimeWarningSound = 13;
constexpr int kBombTickSound = 26;
constexpr int kBombExplodeSound = 21;  // the crack of breaking ice
constexpr int kFreezeSound = 28;
/// The time warning sounds once, when the clock first shows this many seconds or fewer.
constexpr int kTimeWarningSeconds = 10;
/// A bomb ticks at each whole second it shows from this many down.
constexpr int kBombTickFromSeconds = 5;
}  // namespace PlaySounds
