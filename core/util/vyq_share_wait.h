// Shared wait objects for routines that pause the same time again and again:
//   co_await VYQShareWait::ForSeconds(0.5f);
// One object per distinct duration, made on first request and kept for the process. Main thread.
#pragma once

#include "engine/routine/routine.h"

class VYQShareWait {
 public:
  /// Waits until the end of the current frame.
  static const eng::WaitForEndOfFrame& EndOfFrame();
  /// Waits until the next physics step.
  static const eng::WaitForFixedUpdate& FixedStep();
  /// The shared wait of `seconds` of scaled game time.
  static const eng::WaitForSeconds& ForSeconds(float seconds);
  /// The shared wait of `seconds` of real time.
  static const eng::WaitForSecondsRealtime& ForRealtime(float seconds);
  /// Durations cached so far (for tests and stats).
  static int cachedCount();
};
