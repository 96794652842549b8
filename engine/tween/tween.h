// Tweens: timed interpolation of values with easing, sequences and loops.
#pragma once

namespace eng {

class TweenManager {
 public:
  TweenManager();
  ~TweenManager();
  static TweenManager& Current();
  static bool HasCurrent();
  /// Advances every tween: scaled ones by dt, unscaled ones by unscaledDt.
  void Update(float dt, float unscaledDt);
};

}  // namespace eng
