// A sweeping light across a UI image for a set time: the image takes a material made from the
// flow-light shader while the sweep runs, the shader's parameters are driven every frame, and the
// image's default material comes back when the sweep is over. The four rates keep the light
// inside the sprite's part of its (atlas) texture. Starts by itself with an auto-play time;
// SetMoveTime restarts it. Main thread.
#pragma once

#include <memory>
#include <string>

#include "engine/render/material.h"
#include "engine/routine/routine.h"
#include "engine/scene/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"

class VYQSetFlowTexMaterial : public eng::Component {
  ENG_COMPONENT(VYQSetFlowTexMaterial)
 public:
  float widthRate = 1;
  float heightRate = 1;
  float xOffset = 0;
  float yOffset = 0;
  /// The shader the material is made from, by name ("FlowLight").
  std::string flowShader = "FlowLight";
  eng::Color flowColor{1, 0.92156863f, 0.015686275f, 1};
  float power = 0.55f;
  float moveSpeed = 5;
  float largeWidth = 0.003f;
  float littleWidth = 0.0003f;
  /// Kept within 0 to 0.5.
  float lengthRatio = 0.1f;
  /// Kept within 0 to 1.
  float skewRatio = 0.2f;
  /// Sweep duration used at start and on enable; 0: no auto-play.
  float autoPlayTime = 0;
  /// Seconds the current sweep has run.
  float moveTime = 0;
  /// Duration of the current sweep.
  float playTime = 0;

  /// Stops a running sweep and starts one of `seconds`.
  void SetMoveTime(float seconds);
  /// Clamps the ratios and writes every parameter to the material.
  void ApplyParameters();

  const std::shared_ptr<eng::Material>& flowMaterial() const { return flowMaterial_; }
  bool sweeping() const { return sweep_.IsRunning(); }

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

  template <class B>
  static void Reflect(B& b) {
    eng::Component::Reflect(b);
    b.Field("flowShader", &VYQSetFlowTexMaterial::flowShader);
    b.Field("flowColor", &VYQSetFlowTexMaterial::flowColor);
    b.Field("power", &VYQSetFlowTexMaterial::power);
    b.Field("moveSpeed", &VYQSetFlowTexMaterial::moveSpeed);
    b.Field("largeWidth", &VYQSetFlowTexMaterial::largeWidth);
    b.Field("littleWidth", &VYQSetFlowTexMaterial::littleWidth);
    b.Field("lengthRatio", &VYQSetFlowTexMaterial::lengthRatio);
    b.Field("skewRatio", &VYQSetFlowTexMaterial::skewRatio);
    b.Field("autoPlayTime", &VYQSetFlowTexMaterial::autoPlayTime);
  }

 private:
  eng::Routine SlowLight();
  eng::Ref<eng::MaskableGraphic> graphic_;
  eng::Ref<eng::Image> image_;
  std::shared_ptr<eng::Material> flowMaterial_;
  eng::RoutineHandle sweep_;
};

/// Holds one material for other components to use.
class VYQShaderHelper : public eng::Component {
  ENG_COMPONENT(VYQShaderHelper)
 public:
  std::shared_ptr<eng::Material> material;

  template <class B>
  static void Reflect(B& b) {
    eng::Component::Reflect(b);
    b.Field("material", &VYQShaderHelper::material);
  }
};
