// CanvasScaler: sets the scale factor of the root canvas on its object.
//
// ScaleWithScreenSize blends, in log2 space, the width ratio and the height ratio of the screen to
// the reference resolution (matchWidthOrHeight 0 = width only, 1 = height only), or expands/shrinks
// to fit either; ConstantPixelSize uses scaleFactor; ConstantPhysicalSize scales by screen DPI.
// World-space canvases get dynamicPixelsPerUnit. It also passes referencePixelsPerUnit on.
#pragma once

#include "engine/ui/ui_behaviour.h"

namespace eng {

class CanvasScaler : public UIBehaviour {
  ENG_COMPONENT(CanvasScaler)
 public:
  enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1, ConstantPhysicalSize = 2 };
  enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };
  enum class Unit { Centimeters = 0, Millimeters = 1, Inches = 2, Points = 3, Picas = 4 };

  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  float scaleFactor = 1;
  Vector2 referenceResolution{1080, 1920};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 0;
  float referencePixelsPerUnit = 100;
  Unit physicalUnit = Unit::Points;
  float fallbackScreenDPI = 96;
  float defaultSpriteDPI = 96;
  float dynamicPixelsPerUnit = 1;

  /// Scale factor of ScaleWithScreenSize for a screen of that size.
  static float ScaleFor(Vector2 screen, Vector2 reference, ScreenMatchMode mode, float match);
  /// The factor this scaler gives for its canvas' current screen or camera viewport.
  float ComputeScaleFactor() const;
  /// Writes the factor and pixels per unit to the canvas (the UI system calls it every frame).
  void Handle();

  void OnEnable() override;

  template <class B>
  static void Reflect(B& b) {
    UIBehaviour::Reflect(b);
    b.Field("uiScaleMode", &CanvasScaler::uiScaleMode);
    b.Field("scaleFactor", &CanvasScaler::scaleFactor);
    b.Field("referenceResolution", &CanvasScaler::referenceResolution);
    b.Field("screenMatchMode", &CanvasScaler::screenMatchMode);
    b.Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
    b.Field("referencePixelsPerUnit", &CanvasScaler::referencePixelsPerUnit);
    b.Field("physicalUnit", &CanvasScaler::physicalUnit);
    b.Field("fallbackScreenDPI", &CanvasScaler::fallbackScreenDPI);
    b.Field("defaultSpriteDPI", &CanvasScaler::defaultSpriteDPI);
    b.Field("dynamicPixelsPerUnit", &CanvasScaler::dynamicPixelsPerUnit);
  }
};

}  // namespace eng

ENG_ENUM_NAMES(eng::CanvasScaler::ScaleMode, {"ConstantPixelSize", 0}, {"ScaleWithScreenSize", 1},
               {"ConstantPhysicalSize", 2})
ENG_ENUM_NAMES(eng::CanvasScaler::ScreenMatchMode, {"MatchWidthOrHeight", 0}, {"Expand", 1}, {"Shrink", 2})
ENG_ENUM_NAMES(eng::CanvasScaler::Unit, {"Centimeters", 0}, {"Millimeters", 1}, {"Inches", 2}, {"Points", 3},
               {"Picas", 4})
