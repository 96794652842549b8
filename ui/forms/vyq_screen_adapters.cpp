/*
 * Adjusts UI objects to the screen's shape: some move or stretch for the notch, others set their
 * scale from the aspect ratio. The ScreenAdapt functions measure the space above the safe area,
 * and the components apply their change once, in Awake or Start. Later changes of the screen are
 * not followed.
 */
#include "ui/forms/vyq_screen_adapters.h"

#include <algorithm>

#include "core/entry/platform_component_base.h"
#include "core/entry/vyq_game_entry_base.h"
#include "core/text/vyq_string.h"
#include "engine/core/log.h"
#include "engine/runtime/screen.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/rect_transform.h"
#include "framework/ui/ui_component.h"

namespace ScreenAdapt {

bool HasNotch() {
  PlatformComponentBase* platform = VYQGameEntryBase::Platform();
  return platform && platform->IsIphoneX();
}

float NotchInset() {
  const eng::Rect safe = eng::Screen::safeArea();
  // The strip above the safe area in pixels: a 2400 high screen with a safe area at y 100 and
  // height 2200 gives 2400 - 2300 = 100.
  float inset = std::max(float(eng::Screen::height()) - (safe.height + safe.y), 0.0f);
  // The fixed inset serves only when the platform reports a notch but the safe area leaves no
  // strip at the top.
  if (inset == 0 && HasNotch()) inset = 110.0f;
  return inset;
}

// Unlike NotchInset, this has no fixed fallback and converts to canvas units: 100 pixels at a
// scale of 2 give 50. Without a component, root canvas or positive scale, the pixel value is
// returned as it is.
float TopInsetUnits(eng::Component* within) {
  const eng::Rect safe = eng::Screen::safeArea();
  const float pixels = std::max(float(eng::Screen::height()) - (safe.height + safe.y), 0.0f);
  if (pixels == 0 || !within) return pixels;
  eng::Canvas* canvas = within->GetComponentInParent<eng::Canvas>(true);
  eng::Canvas* root = canvas ? canvas->rootCanvas() : nullptr;
  if (!root) return pixels;
  // The scaler's own answer: its canvas may not have been sized yet this frame.
  auto* scaler = root->GetComponent<eng::CanvasScaler>();
  const float scale = scaler ? scaler->ComputeScaleFactor() : root->scaleFactor();
  return scale > 0 ? pixels / scale : pixels;
}

}  // namespace ScreenAdapt

namespace {
// Null when the object's transform is not a RectTransform; c itself must not be null.
eng::RectTransform* RectOf(eng::Component* c) { return dynamic_cast<eng::RectTransform*>(c->transform()); }
}  // namespace

void AdapterFullImage::Start() {
  fw::UIComponent* ui = VYQGameEntryBase::UI();
  if (!ui || !ui->isActiveAndEnabled()) return;
  eng::RectTransform* rect = RectOf(this);
  if (!rect) return;
  eng::Vector2 o = rect->offsetMax();
  // Adds to the offset set in the scene, so running it twice would add the inset twice.
  rect->set_offsetMax({o.x, o.y + ScreenAdapt::NotchInset()});
}

void VYQBgResAdaptation::Start() {
  eng::RectTransform* rect = RectOf(this);
  if (!rect) return;
  const float inset = ScreenAdapt::NotchInset();
  // Here the inset replaces the top offset instead of adding to it.
  rect->set_offsetMax({rect->offsetMax().x, inset});
  auto* parent = dynamic_cast<eng::RectTransform*>(rect->parent());
  float width = (parent ? parent->rect().height : 0.0f) + inset;
  // The width starts as the parent's height plus the inset. With 1900 + 100 = 2000, divisor 16 and
  // multiplier 9, it becomes 1125. A divisor of 0 skips this step.
  if (keepAspect && divisor != 0) width = width / divisor * multiplier;
  rect->set_sizeDelta({width, rect->sizeDelta().y});
}

void AdapterUi::Awake() {
  auto* scaler = gameObject()->GetComponent<eng::CanvasScaler>();
  if (!scaler) return;
  const float ratio = float(eng::Screen::width()) / float(std::max(1, eng::Screen::height()));
  // A ratio equal to kRatio takes the 1.0 branch.
  scaler->matchWidthOrHeight = ratio < kRatio ? 0.0f : 1.0f;
}

void SafeIphonex::Start() {
  if (!ScreenAdapt::HasNotch()) return;
  eng::Vector3 p = transform()->localPosition();
  transform()->set_localPosition({p.x, p.y - kDrop, p.z});
}

void VYQBgComponent::Awake() {
  const float ratio = float(eng::Screen::height()) / float(std::max(1, eng::Screen::width()));
  if (ratio > kRatio) {
    // Scales all axes by the excess over kRatio: a screen 1.25 times as tall in proportion gives k
    // = 1.25. Screens at or below kRatio keep their scale.
    const float k = ratio / kRatio;
    eng::Vector3 s = transform()->localScale();
    transform()->set_localScale({s.x * k, s.y * k, s.z * k});
  }
  eng::Transform* parent = transform()->parent();
  eng::Vector3 s = transform()->localScale();
  eng::Log::Info(std::string(parent ? parent->gameObject()->name() : "") + "：VYQBgComponent 刷新图片比例：" +
                 VYQString::Format("({0:F2}, {1:F2}, {2:F2})", s.x, s.y, s.z));
}
