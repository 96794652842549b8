// The pause before the next try of a request that failed: `first` after the first failure,
// doubling after each one up to `longest`, and drawn up to half as long again so clients that
// failed together do not come back together. `draw` is a number in [0, 1) of the caller's own
// generator.
#pragma once

#include <algorithm>

namespace fw::net {

inline double RetryPause(double first, double longest, int failures, double draw) {
  double pause = first;
  for (int i = 1; i < failures && pause < longest; ++i) pause *= 2;
  pause = std::min(pause, std::max(first, longest));
  return pause * (1.0 + 0.5 * std::clamp(draw, 0.0, 1.0));
}

}  // namespace fw::net
