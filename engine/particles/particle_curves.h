// Values of particle settings that may be a constant, a curve, or random between two of either
// (MinMaxCurve), and colours that may be a colour, a gradient, or random between two (MinMaxGradient).
//
// Prefab JSON shorthands: a MinMaxCurve may be a number (constant) or [min, max] (random between two
// constants), else an object {"mode": "Curve", "curve": {...}, "curveMultiplier": 2}. A
// MinMaxGradient may be a colour ("#FF8000"), [colourA, colourB] (random between two), or an object
// {"mode": "Gradient", "gradient": {"colorKeys": [...], "alphaKeys": [...]}}.
#pragma once

#include <vector>

#include "engine/animation/animation_curve.h"
#include "engine/math/math.h"
#include "engine/scene/reflect.h"

namespace eng {

enum class ParticleSystemCurveMode { Constant = 0, Curve = 1, TwoCurves = 2, TwoConstants = 3 };

struct MinMaxCurve {
  ParticleSystemCurveMode mode = ParticleSystemCurveMode::Constant;
  float constantMin = 0, constantMax = 0;  // Constant uses constantMax
  AnimationCurve curveMin, curveMax;       // Curve uses curveMax; both are scaled by curveMultiplier
  float curveMultiplier = 1;

  MinMaxCurve() = default;
  MinMaxCurve(float constant) : constantMax(constant) {}
  MinMaxCurve(float min, float max) : mode(ParticleSystemCurveMode::TwoConstants), constantMin(min), constantMax(max) {}
  MinMaxCurve(float multiplier, AnimationCurve curve)
      : mode(ParticleSystemCurveMode::Curve), curveMax(std::move(curve)), curveMultiplier(multiplier) {}
  MinMaxCurve(float multiplier, AnimationCurve min, AnimationCurve max)
      : mode(ParticleSystemCurveMode::TwoCurves), curveMin(std::move(min)), curveMax(std::move(max)),
        curveMultiplier(multiplier) {}

  /// Value at normalised time t (0..1) for a random draw `lerp` in [0, 1] between the two sides.
  float Evaluate(float t, float lerp = 1.0f) const;
  /// Largest value it can take (for sizing buffers and bounds).
  float MaxValue() const;

  template <class B>
  static void Reflect(B& b) {
    b.Field("mode", &MinMaxCurve::mode);
    b.Field("constantMin", &MinMaxCurve::constantMin);
    b.Field("constantMax", &MinMaxCurve::constantMax);
    b.Field("curveMin", &MinMaxCurve::curveMin);
    b.Field("curveMax", &MinMaxCurve::curveMax);
    b.Field("curveMultiplier", &MinMaxCurve::curveMultiplier);
  }
};

struct GradientColorKey {
  Color color = Color::white();
  float time = 0;
  template <class B>
  static void Reflect(B& b) {
    b.Field("color", &GradientColorKey::color);
    b.Field("time", &GradientColorKey::time);
  }
};

struct GradientAlphaKey {
  float alpha = 1;
  float time = 0;
  template <class B>
  static void Reflect(B& b) {
    b.Field("alpha", &GradientAlphaKey::alpha);
    b.Field("time", &GradientAlphaKey::time);
  }
};

enum class GradientMode { Blend = 0, Fixed = 1 };

/// Colour keys and alpha keys over 0..1, each sorted by time. No keys reads as white / opaque.
class Gradient {
 public:
  Gradient() = default;
  Gradient(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas) { SetKeys(std::move(colors), std::move(alphas)); }
  void SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas);
  const std::vector<GradientColorKey>& colorKeys() const { return colors_; }
  const std::vector<GradientAlphaKey>& alphaKeys() const { return alphas_; }
  GradientMode mode = GradientMode::Blend;

  Color Evaluate(float t) const;

  template <class B>
  static void Reflect(B& b) {
    b.template Property<std::vector<GradientColorKey>>(
        "colorKeys", [](const Gradient& g) { return g.colors_; },
        [](Gradient& g, const std::vector<GradientColorKey>& k) { g.SetKeys(k, g.alphas_); });
    b.template Property<std::vector<GradientAlphaKey>>(
        "alphaKeys", [](const Gradient& g) { return g.alphas_; },
        [](Gradient& g, const std::vector<GradientAlphaKey>& k) { g.SetKeys(g.colors_, k); });
    b.Field("mode", &Gradient::mode);
  }

 private:
  std::vector<GradientColorKey> colors_;
  std::vector<GradientAlphaKey> alphas_;
};

enum class ParticleSystemGradientMode { Color = 0, Gradient = 1, TwoColors = 2, TwoGradients = 3 };

struct MinMaxGradient {
  ParticleSystemGradientMode mode = ParticleSystemGradientMode::Color;
  Color colorMin = Color::white(), colorMax = Color::white();  // Color uses colorMax
  Gradient gradientMin, gradientMax;                            // Gradient uses gradientMax

  MinMaxGradient() = default;
  MinMaxGradient(Color c) : colorMax(c) {}
  MinMaxGradient(Color a, Color b) : mode(ParticleSystemGradientMode::TwoColors), colorMin(a), colorMax(b) {}
  MinMaxGradient(Gradient g) : mode(ParticleSystemGradientMode::Gradient), gradientMax(std::move(g)) {}

  Color Evaluate(float t, float lerp = 1.0f) const;

  template <class B>
  static void Reflect(B& b) {
    b.Field("mode", &MinMaxGradient::mode);
    b.Field("colorMin", &MinMaxGradient::colorMin);
    b.Field("colorMax", &MinMaxGradient::colorMax);
    b.Field("gradientMin", &MinMaxGradient::gradientMin);
    b.Field("gradientMax", &MinMaxGradient::gradientMax);
  }
};

template <>
struct FieldTraits<MinMaxCurve, void> {
  static void Copy(const MinMaxCurve& s, MinMaxCurve& d, const CloneContext&) { d = s; }
  static void Read(const Json& j, MinMaxCurve& d, LoadContext& ctx);
  static void Write(const MinMaxCurve& s, Json& j, const SaveContext& ctx);
};

template <>
struct FieldTraits<MinMaxGradient, void> {
  static void Copy(const MinMaxGradient& s, MinMaxGradient& d, const CloneContext&) { d = s; }
  static void Read(const Json& j, MinMaxGradient& d, LoadContext& ctx);
  static void Write(const MinMaxGradient& s, Json& j, const SaveContext& ctx);
};

}  // namespace eng

ENG_ENUM_NAMES(eng::ParticleSystemCurveMode, {"Constant", 0}, {"Curve", 1}, {"TwoCurves", 2}, {"TwoConstants", 3})
ENG_ENUM_NAMES(eng::GradientMode, {"Blend", 0}, {"Fixed", 1})
ENG_ENUM_NAMES(eng::ParticleSystemGradientMode, {"Color", 0}, {"Gradient", 1}, {"TwoColors", 2}, {"TwoGradients", 3})
