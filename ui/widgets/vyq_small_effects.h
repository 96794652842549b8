// Small visual pieces used to decorate forms:
//   VYQFlashEffect          gives a UI image its own copy of a shine material with its settings;
//   VYQCurveAnimation       moves an object towards a point along one animation curve per axis;
//   Flip                    mirrors a graphic about its rectangle's centre;
//   VYQUIDepth              fixes the drawing order of a piece of UI (own canvas) or of renderers;
//   VYQSimpleTweenAnimation an open/close animation settings asset (IAnimationConfig);
//   VYQWrapColorUtility     wraps a text in a rich-text colour tag.
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animation_curve.h"
#include "engine/assets/data_asset.h"
#include "engine/math/math.h"
#include "engine/render/material.h"
#include "engine/scene/component.h"
#include "engine/tween/ease.h"
#include "engine/ui/graphic.h"

namespace eng {
class Image;
class Material;
}  // namespace eng

class VYQFlashEffect : public eng::Component {
  ENG_COMPONENT(VYQFlashEffect)
 public:
  std::shared_ptr<eng::Material> _material;
  float _range = 75;
  float _width = 0.25f;
  int _interval = 3;
  float _duration = 1.5f;
  eng::Color _flowColor = eng::Color::white();

  void Awake() override;
  /// Writes the settings into the image's current material (after a settings change).
  void OnValidate();

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
    b.Field("_material", &VYQFlashEffect::_material);
    b.Field("_range", &VYQFlashEffect::_range);
    b.Field("_width", &VYQFlashEffect::_width);
    b.Field("_interval", &VYQFlashEffect::_interval);
    b.Field("_duration", &VYQFlashEffect::_duration);
    b.Field("_flowColor", &VYQFlashEffect::_flowColor);
  }

 private:
  void Apply(eng::Material& m) const;
  eng::Ref<eng::Image> image;
};

class VYQCurveAnimation : public eng::Component {
  ENG_COMPONENT(VYQCurveAnimation)
 public:
  /// Curves of the two axes; a curve without keys leaves its axis at 0.
  eng::AnimationCurve mAniCurveX;
  eng::AnimationCurve mAniCurveY;
  /// Curve time units per second.
  float speed = 1;
  std::function<void()> onFinished;

  /// Replaces all keys of the X curve (xAxis) or the Y curve.
  void SetCurveKeys(bool xAxis, const std::vector<eng::Keyframe>& keys);
  /// Starts a move from the current local position towards `target`.
  void Play(eng::Vector3 target, std::function<void()> callback);
  bool Playing() const { return playing; }
  void Update() override;

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
    b.Field("mAniCurveX", &VYQCurveAnimation::mAniCurveX);
    b.Field("mAniCurveY", &VYQCurveAnimation::mAniCurveY);
    b.Field("speed", &VYQCurveAnimation::speed);
  }

 private:
  eng::Vector3 endPosition;
  float time = 0;
  bool playing = false;
  eng::Vector3 startPosition;
};

class Flip : public eng::BaseMeshEffect {
  ENG_COMPONENT(Flip)
 public:
  enum class EFlipType { Horizontal = 0, Vertical = 1, HorizontalAndVertical = 2 };

  EFlipType FlipType() const { return m_FlipType; }
  void set_FlipType(EFlipType t);
  void ModifyMesh(eng::VertexHelper& vh) override;

  template <class B>
  static void Reflect(B& b) {
    eng::BaseMeshEffect::Reflect(b);
    b.Field("m_FlipType", &Flip::m_FlipType);
  }

 private:
  EFlipType m_FlipType = EFlipType::Horizontal;
  std::vector<eng::UIVertex> vertexCache;
};
ENG_ENUM_NAMES(Flip::EFlipType, {"Horizontal", 0}, {"Vertical", 1}, {"HorizontalAndVertical", 2})

class VYQUIDepth : public eng::Component {
  ENG_COMPONENT(VYQUIDepth)
 public:
  int sortingOrder = 0;
  bool isUI = true;
  void Start() override;

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
    b.Field("sortingOrder", &VYQUIDepth::sortingOrder);
    b.Field("isUI", &VYQUIDepth::isUI);
  }
};

/// Settings of a form's open and close animation.
class IAnimationConfig {
 public:
  virtual ~IAnimationConfig() = default;
  virtual void Init() = 0;
  virtual void Open(eng::Transform* target) = 0;
  virtual void Close() = 0;
};

class VYQSimpleTweenAnimation : public eng::DataAsset, public IAnimationConfig {
  ENG_DATA_ASSET(VYQSimpleTweenAnimation)
 public:
  float time = 0.5f;
  eng::Ease ease = eng::Ease::OutBack;
  void Init() override {}
  /// Only logs: no caller settles what opening should animate.
  void Open(eng::Transform* target) override;
  void Close() override {}

  template <class B>
  static void Reflect(B& b) {
    b.Field("time", &VYQSimpleTweenAnimation::time);
    b.Field("ease", &VYQSimpleTweenAnimation::ease);
  }
};

namespace VYQWrapColorUtility {
/// "<color=#RRGGBB>text</color>"; the colour is hexadecimal digits without "#".
std::string WrapColor(const std::string& text, const std::string& color);
}  // namespace VYQWrapColorUtility
