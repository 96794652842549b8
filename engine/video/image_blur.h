// ImageBlur: a separable Gaussian blur of an RGBA picture on the CPU, at reduced resolution, for
// blurred video backgrounds. SDL's renderer has no shaders, so this stands in for a blur material.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/graphics.h"

namespace eng {

struct BlurSettings {
  /// Distance between taps as a fraction of the picture width (0.005 on a 1080 wide picture is
  /// 5.4 pixels), like a texture-coordinate step.
  float blurSize = 0.005f;
  /// Gaussian standard deviation, in taps.
  float sigma = 2.0f;
  /// Blur passes; 0 leaves the picture sharp (only reduced).
  int iterations = 4;
  /// Reduction factor on each axis; 0 picks one from the blur radius so the cost stays small.
  int downscale = 0;
};

class ImageBlur {
 public:
  /// Blurs `src` into `dst`, which gets size ceil(src / factor) (at least 1 x 1). Repeated passes
  /// of a Gaussian are one Gaussian of sigma * sqrt(passes), so the passes cost one. Edges repeat
  /// the border pixels, so a flat picture stays exactly flat. `dst` and the scratch buffers are
  /// reused: after the first call of a given size nothing is allocated. `src` must not be `dst`.
  void Apply(const Bitmap& src, Bitmap& dst, const BlurSettings& settings);

  /// Reduction factor the last Apply used.
  int lastDownscale() const { return lastDownscale_; }
  /// Standard deviation in reduced pixels of the last Apply (0 = no blur).
  float lastSigma() const { return lastSigma_; }

  /// Factor Apply would use on a picture `width` pixels wide.
  static int ChooseDownscale(int width, const BlurSettings& settings);

 private:
  void Reduce(const Bitmap& src, int factor, Bitmap& out);
  void BuildKernel(float sigma);

  std::vector<uint8_t> small_;   // reduced picture when a blur follows
  std::vector<uint8_t> rowPad_;  // one row with repeated edges, for the horizontal pass
  std::vector<uint8_t> tmp_;     // after the horizontal pass
  std::vector<uint32_t> sums_;   // one row of accumulators
  std::vector<uint32_t> kernel_; // weights summing to 65536, centre at index radius_
  int radius_ = 0;
  float kernelSigma_ = -1;
  int lastDownscale_ = 1;
  float lastSigma_ = 0;
};

}  // namespace eng
