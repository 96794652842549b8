// Components that form and scene assets carry to fit the phone's screen. Each acts once, when its
// object is created or started; later screen changes are not followed.
//
//   AdapterFullImage   started: raises the top edge of its rect by the notch inset
//   VYQBgResAdaptation started: top edge at the inset, width from the parent's height
//   AdapterUi          created: its canvas scaler matches width on screens taller than 16:9
//   SafeIphonex        started: 70 units lower on a phone with a notch
//   VYQBgComponent     created: scaled up on screens taller than 16:9
//
// The notch inset is the screen's height less the top of its safe area, in pixels; a phone that
// reports a notch but no inset counts as 110.
#pragma once

#include "engine/scene/component.h"
#include "ui/images/vyq_image_node.h"

namespace ScreenAdapt {
/// max(screen height - (safe-area height + safe-area bottom), 0), or 110 when that is 0 and the
/// platform reports a notch.
float NotchInset();
/// The platform's notch answer (false without a platform component).
bool HasNotch();
/// The screen's top safe-area inset (screen height less the top of the safe area) in the units of
/// the canvas that holds `within`, pixels when it has none; 0 when the safe area reaches the top.
float TopInsetUnits(eng::Component* within);
}  // namespace ScreenAdapt

class AdapterFullImage : public eng::Component {
  ENG_COMPONENT(AdapterFullImage)
 public:
  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
  }

 protected:
  /// Only while the framework's UI component is active and enabled.
  void Start() override;
};

class VYQBgResAdaptation : public eng::Component {
  ENG_COMPONENT(VYQBgResAdaptation)
 public:
  bool keepAspect = true;
  float divisor = 4.0f;
  float multiplier = 3.0f;

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
    b.Field("keepAspect", &VYQBgResAdaptation::keepAspect);
    b.Field("divisor", &VYQBgResAdaptation::divisor);
    b.Field("multiplier", &VYQBgResAdaptation::multiplier);
  }

 protected:
  void Start() override;
};

class AdapterUi : public eng::Component {
  ENG_COMPONENT(AdapterUi)
 public:
  static constexpr float kRatio = 0.5625f;

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
  }

 protected:
  void Awake() override;
};

class SafeIphonex : public eng::Component {
  ENG_COMPONENT(SafeIphonex)
 public:
  static constexpr float kDrop = 70.0f;

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
  }

 protected:
  void Start() override;
};

/// A full-screen picture node that grows with screens taller than 16:9 so it never shows bars.
class VYQBgComponent : public VYQImageNode {
  ENG_COMPONENT(VYQBgComponent)
 public:
  static constexpr float kRatio = 1.7777778f;

  template <class B>
  static void Reflect(B& b) {
    VYQImageNode::Reflect(b);
  }

 protected:
  void Awake() override;
};
