/*
 * Turns the scaler's settings into one number and writes it to the root canvas. Handle does the
 * writing and takes the value from ComputeScaleFactor, which passes the screen-size mode on to the
 * static ScaleFor. Settings that can't give a usable ratio mostly fall back to 1.
 */
#include "engine/ui/canvas_scaler.h"

#include <cmath>

#include "engine/runtime/screen.h"
#include "engine/ui/canvas.h"

namespace eng {

float CanvasScaler::ScaleFor(Vector2 screen, Vector2 reference, ScreenMatchMode mode, float match) {
  // Written as negated comparisons so that NaN is refused along with zero and negative sizes,
  // before any division or logarithm.
  if (!(reference.x > 0) || !(reference.y > 0) || !(screen.x > 0) || !(screen.y > 0)) return 1.0f;
  switch (mode) {
    case ScreenMatchMode::MatchWidthOrHeight: {
      // Averaging in log space makes a 2x wider and 2x taller screen meet at the same factor.
      float lw = std::log2(screen.x / reference.x), lh = std::log2(screen.y / reference.y);
      // Twice the reference width and half its height at match 0.5 gives logs 1 and -1, so the
      // factor is 1.
      return std::pow(2.0f, lw + (lh - lw) * Mathf::Clamp01(match));
    }
    // With ratios 2 and 1, Expand takes 1 and Shrink takes 2.
    case ScreenMatchMode::Expand: return std::min(screen.x / reference.x, screen.y / reference.y);
    case ScreenMatchMode::Shrink: return std::max(screen.x / reference.x, screen.y / reference.y);
  }
  return 1.0f;
}

float CanvasScaler::ComputeScaleFactor() const {
  Canvas* canvas = GetComponent<Canvas>();
  if (canvas && canvas->renderMode() == RenderMode::WorldSpace) return 1.0f;
  switch (uiScaleMode) {
    case ScaleMode::ConstantPixelSize: return scaleFactor > 0 ? scaleFactor : 1.0f;
    case ScaleMode::ScaleWithScreenSize: {
      Rect pr = canvas ? canvas->pixelRect() : Rect(0, 0, float(Screen::width()), float(Screen::height()));
      return ScaleFor(pr.size(), referenceResolution, screenMatchMode, matchWidthOrHeight);
    }
    case ScaleMode::ConstantPhysicalSize: {
      float dpi = Screen::dpi() > 0 ? Screen::dpi() : fallbackScreenDPI;
      // Target counts physical units per inch: 96 DPI in points gives 96 / 72, about 1.33 pixels
      // per unit.
      float target = 72;
      switch (physicalUnit) {
        case Unit::Centimeters: target = 2.54f; break;
        case Unit::Millimeters: target = 25.4f; break;
        case Unit::Inches: target = 1; break;
        case Unit::Points: target = 72; break;
        case Unit::Picas: target = 6; break;
      }
      return dpi / target;
    }
  }
  return 1.0f;
}

void CanvasScaler::Handle() {
  Canvas* canvas = GetComponent<Canvas>();
  if (!canvas || !canvas->isRootCanvas()) return;
  // Handled here because ComputeScaleFactor returns a plain 1 for world space.
  if (canvas->renderMode() == RenderMode::WorldSpace) {
    canvas->set_scaleFactor(dynamicPixelsPerUnit > 0 ? dynamicPixelsPerUnit : 1.0f);
    canvas->set_referencePixelsPerUnit(referencePixelsPerUnit);
    return;
  }
  canvas->set_scaleFactor(ComputeScaleFactor());
  canvas->set_referencePixelsPerUnit(referencePixelsPerUnit);
}

void CanvasScaler::OnEnable() {
  if (Canvas* c = GetComponent<Canvas>(); c && c->isActiveAndEnabled()) c->UpdateRootPlacement();
}

}  // namespace eng
