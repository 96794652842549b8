/*
 * Computes eased progress from closed formulas, with no stored state. Evaluate clamps the input
 * and picks the formula by ease; the elastic cases get their phase from ElasticShift, and the
 * three bounce cases are all built from OutBounce. Most InOut cases switch formula at t = 0.5,
 * where both halves meet at 0.5.
 */
#include "engine/tween/ease.h"

#include <cmath>

#include "engine/math/math.h"

namespace eng::Easing {

namespace {
constexpr float kPi = Mathf::PI;
constexpr float kHalfPi = Mathf::PI * 0.5f;
constexpr float kTwoPi = Mathf::PI * 2.0f;

// Four arcs of one parabola. 7.5625 is 2.75 squared, so the first reaches 1 at t = 1/2.75; the
// later ones are shifted and lifted so that they meet at 1 too. The second starts at 0.25 + 0.75 =
// 1.
float OutBounce(float t) {
  if (t < 1.0f / 2.75f) return 7.5625f * t * t;
  if (t < 2.0f / 2.75f) {
    t -= 1.5f / 2.75f;
    return 7.5625f * t * t + 0.75f;
  }
  if (t < 2.5f / 2.75f) {
    t -= 2.25f / 2.75f;
    return 7.5625f * t * t + 0.9375f;
  }
  t -= 2.625f / 2.75f;
  return 7.5625f * t * t + 0.984375f;
}

// Phase shift of the elastic sine for an amplitude; amplitudes below 1 would not reach the target.
float ElasticShift(float& amplitude, float period) {
  // Raising the amplitude to 1 also keeps the asin argument below in range. The result agrees with
  // that formula, as asin(1) is a quarter turn. The caller's amplitude changes too, through the
  // reference.
  if (amplitude < 1.0f) {
    amplitude = 1.0f;
    return period / 4.0f;
  }
  return period / kTwoPi * std::asin(1.0f / amplitude);
}
}  // namespace

float Evaluate(Ease ease, float t, float s, float period) {
  t = Mathf::Clamp01(t);
  switch (ease) {
    case Ease::Linear:
    case Ease::Custom:
      return t;
    case Ease::InSine:
      return 1.0f - std::cos(t * kHalfPi);
    case Ease::OutSine:
      return std::sin(t * kHalfPi);
    case Ease::InOutSine:
      return -0.5f * (std::cos(kPi * t) - 1.0f);
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return -t * (t - 2.0f);
    case Ease::InOutQuad:
      if (t < 0.5f) return 2.0f * t * t;
      t = 1.0f - t;
      return 1.0f - 2.0f * t * t;
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic:
      t -= 1.0f;
      return t * t * t + 1.0f;
    case Ease::InOutCubic:
      if (t < 0.5f) return 4.0f * t * t * t;
      // Maps the second half to [-1, 0], so the cube is added as a negative amount: t = 0.75
      // becomes -0.5 and gives 0.9375.
      t = 2.0f * t - 2.0f;
      return 0.5f * t * t * t + 1.0f;
    case Ease::InQuart:
      return t * t * t * t;
    case Ease::OutQuart:
      t -= 1.0f;
      // An even power is positive for negative t, so it is subtracted where the cubic and quintic
      // forms add.
      return 1.0f - t * t * t * t;
    case Ease::InOutQuart:
      if (t < 0.5f) return 8.0f * t * t * t * t;
      t = 2.0f * t - 2.0f;
      return 1.0f - 0.5f * t * t * t * t;
    case Ease::InQuint:
      return t * t * t * t * t;
    case Ease::OutQuint:
      t -= 1.0f;
      return t * t * t * t * t + 1.0f;
    case Ease::InOutQuint:
      if (t < 0.5f) return 16.0f * t * t * t * t * t;
      t = 2.0f * t - 2.0f;
      return 0.5f * t * t * t * t * t + 1.0f;
    case Ease::InExpo:
      // The power alone would give 2^-10 at t = 0, not 0.
      return t <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (t - 1.0f));
    case Ease::OutExpo:
      return t >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
    case Ease::InOutExpo:
      if (t <= 0.0f) return 0.0f;
      if (t >= 1.0f) return 1.0f;
      if (t < 0.5f) return 0.5f * std::pow(2.0f, 10.0f * (2.0f * t - 1.0f));
      return 0.5f * (2.0f - std::pow(2.0f, -10.0f * (2.0f * t - 1.0f)));
    case Ease::InCirc:
      return 1.0f - std::sqrt(1.0f - t * t);
    case Ease::OutCirc:
      t -= 1.0f;
      return std::sqrt(1.0f - t * t);
    case Ease::InOutCirc:
      if (t < 0.5f) return 0.5f * (1.0f - std::sqrt(1.0f - 4.0f * t * t));
      t = 2.0f * t - 2.0f;
      return 0.5f * (std::sqrt(1.0f - t * t) + 1.0f);
    case Ease::InElastic: {
      if (t <= 0.0f || t >= 1.0f) return t;
      float p = period > 0 ? period : 0.3f;
      float a = s;
      float shift = ElasticShift(a, p);
      t -= 1.0f;
      return -(a * std::pow(2.0f, 10.0f * t) * std::sin((t - shift) * kTwoPi / p));
    }
    case Ease::OutElastic: {
      // At t = 1 the ripple would still have 2^-10 of its amplitude, so the ends are returned
      // directly.
      if (t <= 0.0f || t >= 1.0f) return t;
      float p = period > 0 ? period : 0.3f;
      float a = s;
      float shift = ElasticShift(a, p);
      // The shift makes the sine -1/a at t = 0, so the curve starts at a * (-1/a) + 1 = 0.
      return a * std::pow(2.0f, -10.0f * t) * std::sin((t - shift) * kTwoPi / p) + 1.0f;
    }
    case Ease::InOutElastic: {
      if (t <= 0.0f || t >= 1.0f) return t;
      float p = period > 0 ? period : 0.45f;
      float a = s;
      float shift = ElasticShift(a, p);
      t = 2.0f * t - 1.0f;
      if (t < 0.0f) return -0.5f * (a * std::pow(2.0f, 10.0f * t) * std::sin((t - shift) * kTwoPi / p));
      return a * std::pow(2.0f, -10.0f * t) * std::sin((t - shift) * kTwoPi / p) * 0.5f + 1.0f;
    }
    case Ease::InBack:
      // Goes below zero first: with s = 1.70158, t = 0.5 gives about -0.088.
      return t * t * ((s + 1.0f) * t - s);
    case Ease::OutBack:
      t -= 1.0f;
      return t * t * ((s + 1.0f) * t + s) + 1.0f;
    case Ease::InOutBack: {
      float s2 = s * 1.525f;
      t *= 2.0f;
      if (t < 1.0f) return 0.5f * (t * t * ((s2 + 1.0f) * t - s2));
      t -= 2.0f;
      return 0.5f * (t * t * ((s2 + 1.0f) * t + s2) + 2.0f);
    }
    case Ease::InBounce:
      // OutBounce mirrored in both time and value.
      return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      if (t < 0.5f) return (1.0f - OutBounce(1.0f - 2.0f * t)) * 0.5f;
      return OutBounce(2.0f * t - 1.0f) * 0.5f + 0.5f;
  }
  // Reached only for a value outside the enum, which is treated as linear.
  return t;
}

}  // namespace eng::Easing
