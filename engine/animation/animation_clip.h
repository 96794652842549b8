// AnimationClip: curves bound to properties of an object (or of a child by relative path) and
// events at times that call named methods on the components of the animated object.
//
// A clip is a data asset: a ".anim" file (JSON, "type" optional), a ".asset" file of type
// "AnimationClip", or an object written in place of the path in a prefab field:
//
//   {"name": "OpenForm", "wrapMode": "Once",
//    "bindings": [{"path": "Content", "property": "localScale.x", "curve": {"keys": [[0, 0.5], [0.3, 1]]}},
//                 {"path": "", "property": "alpha", "curve": {"keys": [[0, 0], [0.3, 1]]}}],
//    "events": [{"time": 0.3, "functionName": "OnAniCompleted"},
//               {"time": 0.1, "functionName": "OnAniStarShow", "intParameter": 1}]}
//
// Properties: localPosition.x/y/z, localScale.x/y/z, localEulerAngles.x/y/z (degrees),
// anchoredPosition.x/y and sizeDelta.x/y (of a RectTransform), alpha (of the first alpha target
// on the object: a CanvasGroup, then a UI graphic, then a sprite renderer, or any class registered
// with RegisterAlphaTarget) and active (the object's own flag: on while the value is above 0.5).
// The length is the last key or event time unless given.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animation_curve.h"
#include "engine/animation/internal/inline_asset.h"
#include "engine/assets/data_asset.h"
#include "engine/scene/reflect.h"

namespace eng {

class Component;
class GameObject;

enum class AnimatedProperty : int {
  LocalPositionX,
  LocalPositionY,
  LocalPositionZ,
  LocalScaleX,
  LocalScaleY,
  LocalScaleZ,
  LocalEulerX,
  LocalEulerY,
  LocalEulerZ,
  AnchoredPositionX,
  AnchoredPositionY,
  SizeDeltaX,
  SizeDeltaY,
  Alpha,
  Active,
};

/// One curve driving one property of the object at `path` below the animated object ("" = itself).
struct CurveBinding {
  std::string path;
  AnimatedProperty property = AnimatedProperty::LocalPositionX;
  AnimationCurve curve;

  template <class B>
  static void Reflect(B& b) {
    b.Field("path", &CurveBinding::path);
    b.Field("property", &CurveBinding::property);
    b.Field("curve", &CurveBinding::curve);
  }
};

/// A call at a time of the clip: `functionName` on every component of the animated object that
/// registered a method of that name (RegisterAnimationEvent), with the parameter it takes.
struct AnimationEvent {
  float time = 0;
  std::string functionName;
  int intParameter = 0;
  float floatParameter = 0;
  std::string stringParameter;

  template <class B>
  static void Reflect(B& b) {
    b.Field("time", &AnimationEvent::time);
    b.Field("functionName", &AnimationEvent::functionName);
    b.Field("intParameter", &AnimationEvent::intParameter);
    b.Field("floatParameter", &AnimationEvent::floatParameter);
    b.Field("stringParameter", &AnimationEvent::stringParameter);
  }
};

class AnimationClip : public DataAsset {
  ENG_DATA_ASSET(AnimationClip)
 public:
  /// Seconds; the explicit length, or else the last key or event time.
  float length() const;
  /// 0 returns to the computed length.
  void set_length(float seconds);
  float frameRate = 60.0f;
  /// How players carry on past the end (Default: the player's own wrap mode, else Once).
  WrapMode wrapMode = WrapMode::Default;

  const std::vector<CurveBinding>& bindings() const { return bindings_; }
  /// Events in time order.
  const std::vector<AnimationEvent>& events() const { return events_; }

  /// Adds or replaces the curve of (path, property); an empty curve removes it.
  void SetCurve(const std::string& path, AnimatedProperty property, AnimationCurve curve);
  void ClearCurves();
  void AddEvent(AnimationEvent e);
  void ClearEvents();

  /// Applies the clip at `time` (clamped to the length) to `root` now; no events run.
  void SampleAnimation(GameObject* root, float time) const;

  /// Bumps whenever curves change, so players rebind.
  uint32_t version() const { return version_; }

  void OnLoaded() override;

  template <class B>
  static void Reflect(B& b) {
    b.template Property<std::string>(
        "name", [](const AnimationClip& c) { return c.name(); },
        [](AnimationClip& c, const std::string& n) { c.set_name(n); });
    b.template Property<float>(
        "length", [](const AnimationClip& c) { return c.explicitLength_; },
        [](AnimationClip& c, const float& v) { c.set_length(v); });
    b.Field("frameRate", &AnimationClip::frameRate);
    b.Field("wrapMode", &AnimationClip::wrapMode);
    b.Field("bindings", &AnimationClip::bindings_);
    b.Field("events", &AnimationClip::events_);
  }

 private:
  void Recompute();
  std::vector<CurveBinding> bindings_;
  std::vector<AnimationEvent> events_;
  float explicitLength_ = 0;
  float computedLength_ = 0;
  uint32_t version_ = 1;
};

/// Property by name ("localPosition.x", "alpha", ...); false when unknown.
bool AnimatedPropertyFromName(const std::string& name, AnimatedProperty& out);

/// Makes components of class T a target of the "alpha" property. Targets are tried in the order
/// they were registered; the first that a component of the animated object matches is used.
template <class T>
void RegisterAlphaTarget(void (*set)(T*, float));
namespace detail {
void AddAlphaTarget(std::function<bool(Component*)> accepts, std::function<void(Component*, float)> set);
}

/// Registers the ".anim" loader (the module's registration calls it).
void RegisterAnimationClipLoader();

// ---- template definitions ---------------------------------------------------------------------

template <class T>
void RegisterAlphaTarget(void (*set)(T*, float)) {
  detail::AddAlphaTarget([](Component* c) { return dynamic_cast<T*>(c) != nullptr; },
                         [set](Component* c, float a) { set(static_cast<T*>(c), a); });
}

}  // namespace eng

ENG_INLINE_DATA_ASSET(eng::AnimationClip)
ENG_ENUM_NAMES(eng::AnimatedProperty, {"localPosition.x", 0}, {"localPosition.y", 1}, {"localPosition.z", 2},
               {"localScale.x", 3}, {"localScale.y", 4}, {"localScale.z", 5}, {"localEulerAngles.x", 6},
               {"localEulerAngles.y", 7}, {"localEulerAngles.z", 8}, {"anchoredPosition.x", 9},
               {"anchoredPosition.y", 10}, {"sizeDelta.x", 11}, {"sizeDelta.y", 12}, {"alpha", 13},
               {"active", 14})
