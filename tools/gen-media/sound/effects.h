// The sound effects, each a small recipe of tones, noise and a room, by the asset name of its row
// in the sound table. Mono, at kRate, starting and ending at rest; the level is set afterwards by
// the loudness step.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/gen-media/sound/synth.h"

namespace genmedia::sound {

/// False when no effect has that name.
bool MakeEffect(const std::string& assetName, uint64_t seed, Mono& out);
/// Every effect's asset name.
std::vector<std::string> EffectNames();

}  // namespace genmedia::sound
