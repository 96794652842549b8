// Easing functions: map a linear progress t in [0, 1] to an eased progress (0 at 0, 1 at 1; the
// back and elastic families overshoot outside [0, 1] on the way).
#pragma once

#include <cstdint>
#include <functional>

#include "engine/scene/reflect.h"

namespace eng {

enum class Ease : uint8_t {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InElastic, OutElastic, InOutElastic,
  InBack, OutBack, InOutBack,
  InBounce, OutBounce, InOutBounce,
  /// A caller-supplied curve (SetEase with a function).
  Custom,
};

/// A custom ease: progress 0..1 in, eased progress out.
using EaseFunction = std::function<float(float)>;

namespace Easing {
/// Overshoot of the back eases when none is given.
inline constexpr float kDefaultOvershoot = 1.70158f;

/// Eased value of `t` (clamped to [0, 1]). `overshootOrAmplitude` is the overshoot of the back
/// eases and the amplitude of the elastic ones (below 1 counts as 1); `period` is the elastic
/// period (0 picks 0.3, or 0.45 for InOutElastic). Other eases ignore both. Custom gives `t`.
float Evaluate(Ease ease, float t, float overshootOrAmplitude = kDefaultOvershoot, float period = 0);
}  // namespace Easing

}  // namespace eng

ENG_ENUM_NAMES(eng::Ease, {"Linear", 0}, {"InSine", 1}, {"OutSine", 2}, {"InOutSine", 3}, {"InQuad", 4},
               {"OutQuad", 5}, {"InOutQuad", 6}, {"InCubic", 7}, {"OutCubic", 8}, {"InOutCubic", 9},
               {"InQuart", 10}, {"OutQuart", 11}, {"InOutQuart", 12}, {"InQuint", 13}, {"OutQuint", 14},
               {"InOutQuint", 15}, {"InExpo", 16}, {"OutExpo", 17}, {"InOutExpo", 18}, {"InCirc", 19},
               {"OutCirc", 20}, {"InOutCirc", 21}, {"InElastic", 22}, {"OutElastic", 23},
               {"InOutElastic", 24}, {"InBack", 25}, {"OutBack", 26}, {"InOutBack", 27},
               {"InBounce", 28}, {"OutBounce", 29}, {"InOutBounce", 30}, {"Custom", 31})
