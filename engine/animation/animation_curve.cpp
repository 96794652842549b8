/*
 * Evaluates keyframe curves and keeps their keys in strictly rising time, which the binary
 * searches in AddKey, MoveKey and Evaluate depend on. set_keys establishes that order for whole
 * lists; the single-key edits preserve it. Evaluate folds the time into the key range, finds the
 * two keys around it and hands them to EvaluateKeySegment, which picks a step, a Hermite or a
 * Bezier. The code at the end reads and writes keys as JSON.
 */
#include "engine/animation/animation_curve.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

bool KeyEarlier(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }

// Cubic Bezier through 0, c1, c2, 1 at parameter s.
inline float Bezier01(float c1, float c2, float s) {
  float u = 1.0f - s;
  return 3.0f * u * u * s * c1 + 3.0f * u * s * s * c2 + s * s * s;
}

// Parameter s in [0,1] at which the Bezier with x controls 0, x1, x2, 1 reaches x. The controls lie
// in [0,1], so x(s) never decreases and bisection always converges; Newton steps make it quick.
float SolveBezierParam(float x1, float x2, float x) {
  // lo and hi always bracket the answer. Starting at s = x is already exact when the controls are
  // 1/3 and 2/3, since x(s) is then s itself.
  float lo = 0.0f, hi = 1.0f, s = x;
  for (int i = 0; i < 12; ++i) {
    float xs = Bezier01(x1, x2, s) - x;
    if (std::fabs(xs) < 1e-6f) return s;
    if (xs > 0) hi = s;
    else lo = s;
    float u = 1.0f - s;
    float d = 3.0f * u * u * x1 + 6.0f * u * s * (x2 - x1) + 3.0f * s * s * (1.0f - x2);
    // On a nearly flat slope the division would blow up; -1 lies outside the bracket, so the next
    // line bisects instead.
    float next = d > 1e-6f ? s - xs / d : -1.0f;
    s = (next > lo && next < hi) ? next : 0.5f * (lo + hi);
  }
  return s;
}

}  // namespace

float EvaluateKeySegment(const Keyframe& a, const Keyframe& b, float t) {
  const float dt = b.time - a.time;
  // Keys at the same time have no segment between them, and dividing by dt below would fail.
  if (dt <= 0.0f) return b.value;
  // A non-finite tangent on either facing side makes the step, not just the left key's.
  if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;
  // Only the sides facing this segment count: a's out weight and b's in weight. The modes are bit
  // flags, so Both satisfies either test.
  const bool outW = (int(a.weightedMode) & int(WeightedMode::Out)) != 0;
  const bool inW = (int(b.weightedMode) & int(WeightedMode::In)) != 0;
  const float p = (t - a.time) / dt;
  if (!outW && !inW) {
    // Slopes are per second while p runs from 0 to 1, hence the scaling by dt. With flat keys (0,
    // 0) and (2, 10), t = 0.5 gives p = 0.25 and a value of 1.5625.
    const float m0 = a.outTangent * dt, m1 = b.inTangent * dt;
    const float p2 = p * p, p3 = p2 * p;
    return (2 * p3 - 3 * p2 + 1) * a.value + (p3 - 2 * p2 + p) * m0 + (-2 * p3 + 3 * p2) * b.value +
           (p3 - p2) * m1;
  }
  // Clamping keeps the time controls in [0,1], which SolveBezierParam needs. A side without a
  // weight uses 1/3, matching the Hermite shape.
  const float w0 = outW ? Mathf::Clamp01(a.outWeight) : Keyframe::kDefaultWeight;
  const float w1 = inW ? Mathf::Clamp01(b.inWeight) : Keyframe::kDefaultWeight;
  const float s = SolveBezierParam(w0, 1.0f - w1, p);
  // The control point lies w0 * dt seconds along the tangent: value 0, weight 0.5, dt 2 and slope
  // 3 put it at 3.
  const float y1 = a.value + w0 * dt * a.outTangent;
  const float y2 = b.value - w1 * dt * b.inTangent;
  const float u = 1.0f - s;
  return u * u * u * a.value + 3 * u * u * s * y1 + 3 * u * s * s * y2 + s * s * s * b.value;
}

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) { set_keys(std::move(keys)); }

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  if (t1 == t0) return AnimationCurve({Keyframe(t0, v1)});
  float slope = (v1 - v0) / (t1 - t0);
  // The slope goes on the two inner tangents; the outer ones face no segment. From (0, 0) to (2,
  // 10) both are 5.
  return AnimationCurve({Keyframe(t0, v0, 0, slope), Keyframe(t1, v1, slope, 0)});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  if (t1 == t0) return AnimationCurve({Keyframe(t0, v1)});
  return AnimationCurve({Keyframe(t0, v0), Keyframe(t1, v1)});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float v) {
  if (t1 == t0) return AnimationCurve({Keyframe(t0, v)});
  return AnimationCurve({Keyframe(t0, v), Keyframe(t1, v)});
}

void AnimationCurve::set_keys(std::vector<Keyframe> keys) {
  // unique only drops neighbours, so sorting comes first; being stable, it lets the key given
  // first win among equal times.
  std::stable_sort(keys.begin(), keys.end(), KeyEarlier);
  keys.erase(std::unique(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time == b.time; }),
             keys.end());
  keys_ = std::move(keys);
}

int AnimationCurve::AddKey(const Keyframe& key) {
  auto it = std::lower_bound(keys_.begin(), keys_.end(), key, KeyEarlier);
  if (it != keys_.end() && it->time == key.time) return -1;
  it = keys_.insert(it, key);
  return int(it - keys_.begin());
}

int AnimationCurve::MoveKey(int index, const Keyframe& key) {
  if (index < 0 || index >= length()) return -1;
  // Removed before the search, so a key that keeps its own time does not collide with itself.
  // Landing on another key leaves the curve one key shorter.
  keys_.erase(keys_.begin() + index);
  auto it = std::lower_bound(keys_.begin(), keys_.end(), key, KeyEarlier);
  if (it != keys_.end() && it->time == key.time) *it = key;  // lands on another key: it takes its place
  else it = keys_.insert(it, key);
  return int(it - keys_.begin());
}

void AnimationCurve::RemoveKey(int index) {
  if (index >= 0 && index < length()) keys_.erase(keys_.begin() + index);
}

float AnimationCurve::Evaluate(float time) const {
  const size_t n = keys_.size();
  if (n == 0) return 0.0f;
  if (n == 1 || !std::isfinite(time)) return keys_[0].value;
  const float t0 = keys_.front().time, t1 = keys_.back().time;
  const float span = t1 - t0;
  if (time < t0 || time > t1) {
    WrapMode m = time < t0 ? preWrapMode : postWrapMode;
    // With keys from 1 to 3 and time 3.5, Loop gives 1.5 and PingPong 2.5. Other modes, or a zero
    // span, hold the end value.
    if (span > 0 && m == WrapMode::Loop) time = t0 + Mathf::Repeat(time - t0, span);
    else if (span > 0 && m == WrapMode::PingPong) time = t0 + Mathf::PingPong(time - t0, span);
    else return time < t0 ? keys_.front().value : keys_.back().value;
  }
  // Returning here guarantees that the search below finds a later key, so dereferencing its result
  // is valid.
  if (time >= t1) return keys_.back().value;
  // First key later than time; the segment starts one before it.
  auto it = std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
  if (it == keys_.begin()) return keys_.front().value;
  const Keyframe& b = *it;
  const Keyframe& a = *(it - 1);
  return EvaluateSegment(a, b, time);
}

float AnimationCurve::EvaluateSegment(const Keyframe& a, const Keyframe& b, float t) const {
  return EvaluateKeySegment(a, b, t);
}

void FieldTraits<Keyframe, void>::Read(const Json& j, Keyframe& d, LoadContext& ctx) {
  if (j.is_object()) {
    ReadFields(TypeOf<Keyframe>(), j, &d, ctx);
    // Weights given without a mode mean the author wants them used.
    if (!j.contains("weightedMode")) {
      // Only the weights present are switched on: a key with just "outWeight" gets Out.
      int m = 0;
      if (j.contains("inWeight")) m |= int(WeightedMode::In);
      if (j.contains("outWeight")) m |= int(WeightedMode::Out);
      d.weightedMode = WeightedMode(m);
    }
    return;
  }
  if (!j.is_array() || j.size() < 2 || j.size() > 6) {
    ctx.Warn("expected a key: an object or [time, value, inTangent, outTangent, inWeight, outWeight]");
    return;
  }
  // Members left out keep these defaults. Filling a local array first means a non-number leaves
  // the key untouched.
  float v[6] = {0, 0, 0, 0, Keyframe::kDefaultWeight, Keyframe::kDefaultWeight};
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) {
      ctx.Warn("key members must be numbers");
      return;
    }
    v[i] = j[i].get<float>();
  }
  d = Keyframe(v[0], v[1], v[2], v[3]);
  if (j.size() >= 5) {
    d.inWeight = v[4];
    d.outWeight = v[5];
    // Five numbers supply only the in weight, so the out side stays unweighted.
    d.weightedMode = j.size() == 6 ? WeightedMode::Both : WeightedMode::In;
  }
}

void FieldTraits<Keyframe, void>::Write(const Keyframe& s, Json& j, const SaveContext& ctx) {
  // Keys are written as objects, even those that were read from a list.
  j = Json::object();
  WriteFields(TypeOf<Keyframe>(), &s, j, ctx);
}

}  // namespace eng
