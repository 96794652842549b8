// Loudness by ffmpeg's EBU R128 meter (the `ebur128` filter of the ffmpeg command, with true peak),
// and the normalising of a sound to a target: gain, and a gentle peak limiter where the gain
// would push the true peak over the ceiling.
#pragma once

#include <string>
#include <vector>

namespace genmedia::sound {

struct Loudness {
  double integrated = -70;  ///< LUFS
  double truePeak = -100;   ///< dBTP
  double range = 0;         ///< LU
};

/// Measures a file ffmpeg can read. False with a reason when ffmpeg is missing or fails.
bool MeasureFile(const std::string& path, Loudness& out, std::string& error);
/// Measures interleaved float samples at kRate.
bool MeasureSamples(const std::vector<float>& interleaved, int channels, Loudness& out, std::string& error);

/// Brings the samples to `targetLufs` with a true peak at or under `ceilingDbtp`. False when
/// the meter fails or the target cannot be met (the reason says which).
bool Normalise(std::vector<float>& interleaved, int channels, double targetLufs, double ceilingDbtp,
               std::string& error);

/// Multiplies every sample by a gain in dB.
void ApplyGain(std::vector<float>& interleaved, double db);

}  // namespace genmedia::sound
