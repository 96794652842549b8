/*
 * Evaluates particle settings that can be fixed, a range, or vary over time, and reads and writes
 * them as JSON. In both evaluators t is the position on a curve or gradient and lerp picks a place
 * between the min and max sides. One-sided modes use the max members alone. When reading, the
 * shape of the JSON selects the mode; when writing, simple modes get the short shape that the
 * reader accepts. Gradient keys are sorted when set, and sampling depends on that order.
 */
#include "engine/particles/particle_curves.h"

#include <algorithm>

namespace eng {

// lerp 0 gives the min side and 1 the max side, with no clamping here. curveMultiplier applies to
// the curve modes only, not to constants.
float MinMaxCurve::Evaluate(float t, float lerp) const {
  switch (mode) {
    case ParticleSystemCurveMode::Constant: return constantMax;
    case ParticleSystemCurveMode::TwoConstants: return constantMin + (constantMax - constantMin) * lerp;
    case ParticleSystemCurveMode::Curve: return curveMax.Evaluate(t) * curveMultiplier;
    case ParticleSystemCurveMode::TwoCurves: {
      float a = curveMin.Evaluate(t), b = curveMax.Evaluate(t);
      return (a + (b - a) * lerp) * curveMultiplier;
    }
  }
  return constantMax;
}

// Looks at key values, not at the curve between them. The search starts from 0, so an empty or
// wholly negative curve reports 0, while constants are returned as they are.
float MinMaxCurve::MaxValue() const {
  auto curveMaxOf = [this](const AnimationCurve& c) {
    float m = 0;
    for (const Keyframe& k : c.keys()) m = std::max(m, k.value);
    return m * curveMultiplier;
  };
  switch (mode) {
    case ParticleSystemCurveMode::Constant: return constantMax;
    case ParticleSystemCurveMode::TwoConstants: return std::max(constantMin, constantMax);
    case ParticleSystemCurveMode::Curve: return curveMaxOf(curveMax);
    case ParticleSystemCurveMode::TwoCurves: return std::max(curveMaxOf(curveMin), curveMaxOf(curveMax));
  }
  return constantMax;
}

// A stable sort keeps keys with equal times in the given order. Two keys at 0.5 thus make a hard
// edge, the first ending one side and the second starting the other.
void Gradient::SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas) {
  std::stable_sort(colors.begin(), colors.end(), [](auto& a, auto& b) { return a.time < b.time; });
  std::stable_sort(alphas.begin(), alphas.end(), [](auto& a, auto& b) { return a.time < b.time; });
  colors_ = std::move(colors);
  alphas_ = std::move(alphas);
}

namespace {
template <class K, class V, class Get, class Mix>
V Sample(const std::vector<K>& keys, float t, GradientMode mode, V none, Get get, Mix mix) {
  // No keys gives the caller's fallback; a t beyond either end holds the nearest end key.
  if (keys.empty()) return none;
  if (t <= keys.front().time) return get(keys.front());
  if (t >= keys.back().time) return get(keys.back());
  // t lies strictly between the first and last times here, so the loop stops at a valid key with
  // its predecessor before t.
  size_t i = 1;
  while (i < keys.size() && keys[i].time < t) ++i;
  const K& a = keys[i - 1];
  const K& b = keys[i];
  // The later key wins: between keys at 0 and 0.5, t = 0.3 gives the value at 0.5.
  if (mode == GradientMode::Fixed) return get(b);  // a fixed gradient steps at each key
  float span = b.time - a.time;
  // Fraction of the way between the keys: 0.2 and 0.6 with t = 0.3 gives 0.25.
  float f = span > 0 ? (t - a.time) / span : 1.0f;
  return mix(get(a), get(b), f);
}
}  // namespace

// Colour and alpha have separate key lists and may change at different times. The alpha inside a
// colour key is dropped in favour of the alpha list; empty lists give opaque white.
Color Gradient::Evaluate(float t) const {
  Color c = Sample(colors_, t, mode, Color::white(), [](const GradientColorKey& k) { return k.color; },
                   [](Color a, Color b, float f) { return a + (b - a) * f; });
  float alpha = Sample(alphas_, t, mode, 1.0f, [](const GradientAlphaKey& k) { return k.alpha; },
                       [](float a, float b, float f) { return a + (b - a) * f; });
  return {c.r, c.g, c.b, alpha};
}

Color MinMaxGradient::Evaluate(float t, float lerp) const {
  switch (mode) {
    case ParticleSystemGradientMode::Color: return colorMax;
    case ParticleSystemGradientMode::TwoColors: return colorMin + (colorMax - colorMin) * lerp;
    case ParticleSystemGradientMode::Gradient: return gradientMax.Evaluate(t);
    case ParticleSystemGradientMode::TwoGradients: {
      Color a = gradientMin.Evaluate(t), b = gradientMax.Evaluate(t);
      return a + (b - a) * lerp;
    }
  }
  return colorMax;
}

// A number means a constant and two numbers a random range. Any other non-object shape gives a
// warning and leaves d as it was.
void FieldTraits<MinMaxCurve, void>::Read(const Json& j, MinMaxCurve& d, LoadContext& ctx) {
  if (j.is_number()) {
    d = MinMaxCurve(j.get<float>());
  } else if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) {
    d = MinMaxCurve(j[0].get<float>(), j[1].get<float>());
  } else if (j.is_object()) {
    // Runs before the short names, so those win where both set the same member.
    ReadFields(TypeOf<MinMaxCurve>(), j, &d, ctx);
    // Short names for the one-sided modes.
    if (auto it = j.find("constant"); it != j.end()) FieldTraits<float>::Read(*it, d.constantMax, ctx);
    if (auto it = j.find("curve"); it != j.end()) {
      FieldTraits<AnimationCurve>::Read(*it, d.curveMax, ctx);
      // "curve" alone implies the mode; an explicit "mode" is respected.
      if (!j.contains("mode")) d.mode = ParticleSystemCurveMode::Curve;
    }
  } else {
    ctx.Warn("expected a number, [min, max] or a curve object");
  }
}

// Constants become a number or [min, max], which Read maps back to the same mode; curves need the
// full object.
void FieldTraits<MinMaxCurve, void>::Write(const MinMaxCurve& s, Json& j, const SaveContext& ctx) {
  if (s.mode == ParticleSystemCurveMode::Constant) {
    j = s.constantMax;
  } else if (s.mode == ParticleSystemCurveMode::TwoConstants) {
    j = {s.constantMin, s.constantMax};
  } else {
    j = Json::object();
    WriteFields(TypeOf<MinMaxCurve>(), &s, j, ctx);
  }
}

void FieldTraits<MinMaxGradient, void>::Read(const Json& j, MinMaxGradient& d, LoadContext& ctx) {
  Color a, b;
  // A string is one colour. A two-element array is a pair only if its first element is not a
  // number, which separates ["red", "blue"] from a colour given as numbers.
  if (j.is_string()) {
    FieldTraits<Color>::Read(j, a, ctx);
    d = MinMaxGradient(a);
  } else if (j.is_array() && j.size() == 2 && !j[0].is_number()) {
    FieldTraits<Color>::Read(j[0], a, ctx);
    FieldTraits<Color>::Read(j[1], b, ctx);
    d = MinMaxGradient(a, b);
  } else if (j.is_array()) {
    FieldTraits<Color>::Read(j, a, ctx);
    d = MinMaxGradient(a);
  } else if (j.is_object()) {
    ReadFields(TypeOf<MinMaxGradient>(), j, &d, ctx);
    if (auto it = j.find("color"); it != j.end()) FieldTraits<Color>::Read(*it, d.colorMax, ctx);
    if (auto it = j.find("gradient"); it != j.end()) {
      FieldTraits<Gradient>::Read(*it, d.gradientMax, ctx);
      if (!j.contains("mode")) d.mode = ParticleSystemGradientMode::Gradient;
    }
  } else {
    ctx.Warn("expected a colour, [colour, colour] or a gradient object");
  }
}

// Only a single colour is written in short form; two colours use the full object, although Read
// also accepts a pair.
void FieldTraits<MinMaxGradient, void>::Write(const MinMaxGradient& s, Json& j, const SaveContext& ctx) {
  if (s.mode == ParticleSystemGradientMode::Color) {
    FieldTraits<Color>::Write(s.colorMax, j, ctx);
  } else {
    j = Json::object();
    WriteFields(TypeOf<MinMaxGradient>(), &s, j, ctx);
  }
}

}  // namespace eng
