// ClipBinding: a clip's curves resolved against one animated object, so a frame's sample touches
// no paths and allocates nothing. Players keep one per (clip, object) and rebind when the clip's
// curves change or a bound object has gone. Also the event walk shared by every player.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/animation/animation_clip.h"
#include "engine/core/object.h"

namespace eng {

class GameObject;
class Component;
class RectTransform;

class ClipBinding {
 public:
  /// Resolves the clip's curves below `root`. Paths that lead nowhere are skipped (logged once per
  /// clip and path). Cheap to call again with the same clip and root: nothing is redone.
  void Bind(const AnimationClip* clip, GameObject* root);
  void Reset();
  bool IsBoundTo(const AnimationClip* clip, const GameObject* root) const;

  /// Writes every curve's value at clip time `t` into its property.
  void Sample(float t);

 private:
  struct Target {
    Ref<GameObject> go;
    RectTransform* rect = nullptr;  // when the object's transform is one
    Ref<Component> alpha;           // first alpha target (null when none)
    int alphaSetter = -1;
    Vector3 baseEuler;  // axes no curve drives keep these
  };
  struct Channel {
    int target;
    AnimatedProperty property;
    const AnimationCurve* curve;
  };
  const AnimationClip* clip_ = nullptr;
  uint32_t version_ = 0;
  Ref<GameObject> root_;
  std::vector<Target> targets_;
  std::vector<Channel> channels_;  // grouped by target
  bool broken_ = false;            // some bound object died; rebind on next Bind
};

/// Local clip time of unwrapped play time `t` for a clip of `length` under `wrap`.
float WrapClipTime(float t, float length, WrapMode wrap);

/// Calls f(event) for each event of `events` (sorted by time) that play time crosses going from
/// `from` to `to` (unwrapped seconds since the start) for a clip of `length` under `wrap`: each
/// event once per loop (ping-pong: once per pass), in the order they are met. `includeFrom` also
/// takes events exactly at `from` (a fresh start). Stops early when f returns false.
template <class E, class F>
void ForEachCrossedEvent(const std::vector<E>& events, float length, WrapMode wrap, float from, float to,
                         bool includeFrom, F&& f);

// ---- template definitions ---------------------------------------------------------------------

namespace detail {
inline constexpr float kAnimEpsilon = 1e-5f;
inline bool IsLooping(WrapMode w) { return w == WrapMode::Loop || w == WrapMode::PingPong; }
}  // namespace detail

template <class E, class F>
void ForEachCrossedEvent(const std::vector<E>& events, float length, WrapMode wrap, float from, float to,
                         bool includeFrom, F&& f) {
  using detail::kAnimEpsilon;
  if (events.empty()) return;
  const bool forward = to >= from;
  auto inRange = [&](float u) {
    if (forward) {
      bool afterFrom = includeFrom ? u >= from - kAnimEpsilon : u > from + kAnimEpsilon;
      return afterFrom && u <= to + kAnimEpsilon;
    }
    bool beforeFrom = includeFrom ? u <= from + kAnimEpsilon : u < from - kAnimEpsilon;
    return beforeFrom && u >= to - kAnimEpsilon;
  };
  if (length <= kAnimEpsilon) {
    // A clip without length: its events all sit at its one instant.
    if (!inRange(0.0f)) return;
    for (const E& e : events)
      if (!f(e)) return;
    return;
  }
  const bool looping = detail::IsLooping(wrap);
  const bool pingPong = wrap == WrapMode::PingPong;
  const int n = int(events.size());
  auto pass = [&](int k) {
    const bool backward = pingPong && (k & 1);
    const float base = float(k) * length;
    // Within a pass the events are met in time order, or in reverse on a ping-pong return.
    const bool ascending = backward ? !forward : forward;
    for (int i = 0; i < n; ++i) {
      const E& e = events[size_t(ascending ? i : n - 1 - i)];
      if (looping && e.time > length + kAnimEpsilon) continue;
      float u = base + (backward ? length - e.time : e.time);
      // A ping-pong turn is one instant: the pass that ends there owns it.
      if (pingPong && k > 0 && std::fabs(u - base) <= kAnimEpsilon) continue;
      if (inRange(u) && !f(e)) return false;
    }
    return true;
  };
  if (!looping) {
    pass(0);
    return;
  }
  float lo = std::min(from, to), hi = std::max(from, to);
  int k0 = std::max(0, int(std::floor((lo - kAnimEpsilon) / length)));
  int k1 = std::max(0, int(std::floor((hi + kAnimEpsilon) / length)));
  if (k1 - k0 > 1000) k0 = k1 - 1000;  // a huge step over a tiny clip: only the last loops count
  if (forward) {
    for (int k = k0; k <= k1; ++k)
      if (!pass(k)) return;
  } else {
    for (int k = k1; k >= k0; --k)
      if (!pass(k)) return;
  }
}

}  // namespace eng
