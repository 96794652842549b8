// The music: each piece is composed from its seed (a chord progression in a simple song form, a
// melody over it, bass, accompaniment and, for the level, drums) and rendered as a loop whose end
// runs straight into its start: every note and the room are rendered over two rounds and the
// second round is kept, so the tails of the round before are in it as they are when it repeats.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/gen-media/sound/synth.h"

namespace genmedia::sound {

/// False when no piece has that name.
bool MakeMusic(const std::string& assetName, uint64_t seed, Stereo& out);
std::vector<std::string> MusicNames();

}  // namespace genmedia::sound
