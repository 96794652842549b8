/*
 * Computes the inset clip rectangle of RectMask2D and decides, for both mask types, whether a
 * screen point lies inside the masked area. Enabling or disabling either mask calls
 * ui_detail::BumpStructure.
 */
#include "engine/ui/mask.h"

#include "engine/scene/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform_utility.h"

namespace eng {

Rect RectMask2D::clipRect() const {
  RectTransform* rt = rectTransform();
  if (!rt) return {};
  Rect r = rt->rect();
  float x0 = r.xMin() + padding.x, y0 = r.yMin() + padding.y;
  // Clamping to x0 and y0 keeps oversized padding from giving a negative size: x from 0 to 100
  // with insets 70 and 50 gives 70 for both edges.
  float x1 = std::max(x0, r.xMax() - padding.z), y1 = std::max(y0, r.yMax() - padding.w);
  return Rect::MinMax(x0, y0, x1, y1);
}

bool RectMask2D::IsRaycastLocationValid(Vector2 sp, Camera* cam) {
  // A disabled mask must not block rays, so every point passes.
  if (!isActiveAndEnabled()) return true;
  return RectTransformUtility::RectangleContainsScreenPoint(rectTransform(), sp, cam, padding);
}

void RectMask2D::OnEnable() {
  ui_detail::BumpStructure();
}
void RectMask2D::OnDisable() { ui_detail::BumpStructure(); }

Graphic* Mask::graphic() const { return GetComponent<Graphic>(); }

bool Mask::MaskEnabled() const {
  Graphic* g = graphic();
  return isActiveAndEnabled() && g && g->isActiveAndEnabled();
}

bool Mask::IsRaycastLocationValid(Vector2 sp, Camera* cam) {
  if (!isActiveAndEnabled()) return true;
  return RectTransformUtility::RectangleContainsScreenPoint(rectTransform(), sp, cam);
}

void Mask::OnEnable() { ui_detail::BumpStructure(); }
void Mask::OnDisable() { ui_detail::BumpStructure(); }

}  // namespace eng
