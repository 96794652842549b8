// AnimationCurve: a float function of time made of keyframes joined by cubic segments.
//
// Tangents are slopes (value per second). A segment is a cubic Hermite between its two keys, or a
// cubic Bezier when either side is weighted; the weight of a side is the fraction of the segment's
// length its control point sits from the key (1/3 gives the same curve as the Hermite). An
// infinite tangent makes the segment hold its left key's value (a step). Outside the keys the curve
// wraps by preWrapMode / postWrapMode: clamped (the end key's value), looped or ping-ponged.
//
// Prefab JSON (a field of any component):
//   {"keys": [{"time": 0, "value": 0, "inTangent": 0, "outTangent": 2}, [1, 1], [2, 0, -1, -1]],
//    "preWrapMode": "Clamp", "postWrapMode": "Loop"}
// A key is an object of its fields or a list [time, value, inTangent, outTangent, inWeight,
// outWeight] (trailing members may be left out).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/math.h"
#include "engine/scene/reflect.h"

namespace eng {

/// How a curve or a clip carries on past its end. Once and Clamp are the same thing.
enum class WrapMode : int {
  Default = 0,  // for clips: the player's own setting; for curves: clamp
  Once = 1,
  Clamp = 1,
  Loop = 2,
  PingPong = 4,
  ClampForever = 8,
};

/// Which tangent weights of a key are used.
enum class WeightedMode : int { None = 0, In = 1, Out = 2, Both = 3 };

struct Keyframe {
  static constexpr float kDefaultWeight = 1.0f / 3.0f;
  float time = 0, value = 0;
  float inTangent = 0, outTangent = 0;
  float inWeight = kDefaultWeight, outWeight = kDefaultWeight;
  WeightedMode weightedMode = WeightedMode::None;

  Keyframe() = default;
  Keyframe(float t, float v) : time(t), value(v) {}
  Keyframe(float t, float v, float in, float out) : time(t), value(v), inTangent(in), outTangent(out) {}
  Keyframe(float t, float v, float in, float out, float inW, float outW)
      : time(t), value(v), inTangent(in), outTangent(out), inWeight(inW), outWeight(outW),
        weightedMode(WeightedMode::Both) {}

  template <class B>
  static void Reflect(B& b) {
    b.Field("time", &Keyframe::time);
    b.Field("value", &Keyframe::value);
    b.Field("inTangent", &Keyframe::inTangent);
    b.Field("outTangent", &Keyframe::outTangent);
    b.Field("inWeight", &Keyframe::inWeight);
    b.Field("outWeight", &Keyframe::outWeight);
    b.Field("weightedMode", &Keyframe::weightedMode);
  }
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> keys);
  AnimationCurve(std::initializer_list<Keyframe> keys) : AnimationCurve(std::vector<Keyframe>(keys)) {}

  /// A straight line from (t0, v0) to (t1, v1).
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  /// From (t0, v0) to (t1, v1) with flat ends (smooth start and stop).
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
  /// The value v from t0 to t1.
  static AnimationCurve Constant(float t0, float t1, float v);

  /// The value at `time`; 0 for a curve without keys.
  float Evaluate(float time) const;

  const std::vector<Keyframe>& keys() const { return keys_; }
  /// Replaces every key (sorted by time; later duplicates of a time are dropped).
  void set_keys(std::vector<Keyframe> keys);
  int length() const { return int(keys_.size()); }
  const Keyframe& operator[](int i) const { return keys_[size_t(i)]; }
  /// Inserts a key in time order; -1 (and nothing added) when a key already has that time.
  int AddKey(const Keyframe& key);
  int AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }
  /// Replaces key i by `key` (re-sorted); returns its new index, or -1 when i is out of range.
  int MoveKey(int index, const Keyframe& key);
  void RemoveKey(int index);
  void ClearKeys() { keys_.clear(); }
  /// Time of the first and last key (0 without keys).
  float firstTime() const { return keys_.empty() ? 0.0f : keys_.front().time; }
  float lastTime() const { return keys_.empty() ? 0.0f : keys_.back().time; }

  WrapMode preWrapMode = WrapMode::Clamp;
  WrapMode postWrapMode = WrapMode::Clamp;

  template <class B>
  static void Reflect(B& b) {
    b.template Property<std::vector<Keyframe>>(
        "keys", [](const AnimationCurve& c) { return c.keys_; },
        [](AnimationCurve& c, const std::vector<Keyframe>& k) { c.set_keys(k); });
    b.Field("preWrapMode", &AnimationCurve::preWrapMode);
    b.Field("postWrapMode", &AnimationCurve::postWrapMode);
  }

 private:
  float EvaluateSegment(const Keyframe& a, const Keyframe& b, float t) const;
  std::vector<Keyframe> keys_;
};

/// Value of one segment between two keys at time t (a.time <= t <= b.time).
float EvaluateKeySegment(const Keyframe& a, const Keyframe& b, float t);

// A key reads from an object of its fields or from a short list of numbers.
template <>
struct FieldTraits<Keyframe, void> {
  static void Copy(const Keyframe& s, Keyframe& d, const CloneContext&) { d = s; }
  static void Read(const Json& j, Keyframe& d, LoadContext& ctx);
  static void Write(const Keyframe& s, Json& j, const SaveContext& ctx);
};

}  // namespace eng

ENG_ENUM_NAMES(eng::WrapMode, {"Default", 0}, {"Once", 1}, {"Clamp", 1}, {"Loop", 2}, {"PingPong", 4},
               {"ClampForever", 8})
ENG_ENUM_NAMES(eng::WeightedMode, {"None", 0}, {"In", 1}, {"Out", 2}, {"Both", 3})
