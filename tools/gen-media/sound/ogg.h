// Writes a sound as Ogg Vorbis (what the game's audio loader reads), bit-exact: the same samples
// give the same file on every run.
#pragma once

#include <string>
#include <vector>

namespace genmedia::sound {

/// Interleaved float samples at kRate, 1 or 2 channels; `quality` on Vorbis's -1..10 scale.
/// Written through a temporary file and renamed, so a reader never sees half a file.
bool WriteOgg(const std::vector<float>& interleaved, int channels, double quality, const std::string& path,
              std::string& error);

}  // namespace genmedia::sound
