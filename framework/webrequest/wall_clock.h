// The clock that paces requests: the wall clock, whatever the engine's own clock does. A headless or
// deterministic run may pass its frames (and their seconds) far faster than the server lives them.
#pragma once

#include <chrono>

namespace fw::net {

/// Seconds of a steady wall clock (an arbitrary start; only differences mean anything).
inline double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace fw::net
