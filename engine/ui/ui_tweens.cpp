/*
 * Builds tweens of a RectTransform's position and size by handing DoProperty a getter and a
 * setter, so each animated value passes through the regular setters.
 */
#include "engine/ui/ui_tweens.h"

namespace eng {

namespace {
float AnchorX(const RectTransform& r) { return r.anchoredPosition().x; }
float AnchorY(const RectTransform& r) { return r.anchoredPosition().y; }
// The other axis is read at the moment of writing, so an X tween and a Y tween can run on one
// rectangle without undoing each other.
void SetAnchorX(RectTransform& r, float x) { r.set_anchoredPosition({x, r.anchoredPosition().y}); }
void SetAnchorY(RectTransform& r, float y) { r.set_anchoredPosition({r.anchoredPosition().x, y}); }
}  // namespace

Tween DoAnchorPos(RectTransform* rt, Vector2 end, float duration) {
  return DoProperty(rt, &RectTransform::anchoredPosition, &RectTransform::set_anchoredPosition, end, duration);
}

Tween DoAnchorPosX(RectTransform* rt, float end, float duration) {
  return DoProperty(rt, &AnchorX, &SetAnchorX, end, duration);
}

Tween DoAnchorPosY(RectTransform* rt, float end, float duration) {
  return DoProperty(rt, &AnchorY, &SetAnchorY, end, duration);
}

Tween DoSizeDelta(RectTransform* rt, Vector2 end, float duration) {
  return DoProperty(rt, &RectTransform::sizeDelta, &RectTransform::set_sizeDelta, end, duration);
}

}  // namespace eng
