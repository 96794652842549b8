// Tweens of UI objects. Each takes its object as target (Tweens::Kill(obj) stops them) and dies with it.
#pragma once

#include "engine/tween/tween.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace eng {

// DoColor(Graphic*), DoFade(Graphic*) and DoFade(CanvasGroup*) are declared with their classes.

/// Anchored position (reference pixels).
Tween DoAnchorPos(RectTransform* rt, Vector2 end, float duration);
Tween DoAnchorPosX(RectTransform* rt, float end, float duration);
Tween DoAnchorPosY(RectTransform* rt, float end, float duration);
/// Size delta (for stretched rects the size beyond the anchors).
Tween DoSizeDelta(RectTransform* rt, Vector2 end, float duration);

}  // namespace eng
