// Frame time, scaled and unscaled, and the injectable wall clock.
#pragma once

#include <cstdint>
#include <functional>

namespace eng {

class Time {
 public:
  /// Scaled seconds of the last frame (inside a fixed step: the fixed delta).
  static float deltaTime();
  static float unscaledDeltaTime();
  /// Scaled seconds since start-up (inside a fixed step: the fixed time).
  static float time();
  static float unscaledTime();
  /// Real seconds since start-up; in deterministic mode advances by the fixed frame delta.
  static float realtimeSinceStartup();
  static double realtimeSinceStartupAsDouble();
  static float timeScale();
  static void set_timeScale(float s);
  static int frameCount();
  static float fixedDeltaTime();
  static void set_fixedDeltaTime(float d);
  static float fixedTime();
  static float fixedUnscaledTime();
  static bool inFixedTimeStep();
  static float maximumDeltaTime();
  static void set_maximumDeltaTime(float d);

  struct State {
    float deltaTime = 0, unscaledDeltaTime = 0, time = 0, unscaledTime = 0;
    double realtime = 0;
    float timeScale = 1.0f;
    int frameCount = 0;
    float fixedDeltaTime = 0.02f, fixedTime = 0, fixedUnscaledTime = 0;
    float maximumDeltaTime = 1.0f / 3.0f;
    bool inFixedStep = false;
  };
  static State& state();
};

/// Wall clock in Unix milliseconds (UTC). Tests inject their own source to cross midnights.
namespace Clock {
int64_t NowUnixMs();
/// Replaces the source; pass nullptr to restore the system clock.
void SetSource(std::function<int64_t()> source);
/// A settable fake: after this, NowUnixMs returns `ms` until changed with Advance/Set.
void SetFixed(int64_t ms);
void Advance(int64_t ms);
}  // namespace Clock

}  // namespace eng
