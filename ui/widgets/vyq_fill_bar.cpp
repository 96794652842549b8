/*
 * Turns an image's fill amount into a rectangle width by moving only its right offset. Awake
 * records the insets of the full bar, and Refresh does nothing until it has them, because Refresh
 * itself changes the right one. Each late update calls Refresh, which returns early while fill and
 * parent width are unchanged.
 */
#include "ui/widgets/vyq_fill_bar.h"

#include <algorithm>

#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace {
eng::RectTransform* ParentRect(eng::Transform* t) {
  eng::Transform* parent = t ? t->parent() : nullptr;
  return parent ? parent->gameObject()->GetComponent<eng::RectTransform>() : nullptr;
}
}  // namespace

void VYQFillBar::Awake() {
  if (auto* rt = GetComponent<eng::RectTransform>()) {
    offsetMinX_ = rt->offsetMin().x;
    offsetMaxX_ = rt->offsetMax().x;
    captured_ = true;
  }
}

void VYQFillBar::OnEnable() {
  // A clamped fill is never -1, so enabling the bar forces a new layout.
  shownFill_ = -1;
  Refresh();
}

void VYQFillBar::LateUpdate() { Refresh(); }

void VYQFillBar::Refresh() {
  auto* image = GetComponent<eng::Image>();
  auto* rt = GetComponent<eng::RectTransform>();
  eng::RectTransform* parent = ParentRect(transform());
  if (!image || !rt || !parent || !captured_) return;
  const float fill = std::clamp(image->fillAmount(), 0.0f, 1.0f);
  const float parentWidth = parent->rect().width;
  if (fill == shownFill_ && parentWidth == shownParentWidth_) return;
  shownFill_ = fill;
  shownParentWidth_ = parentWidth;
  image->set_enabled(fill > 0);
  const eng::Vector2 aMin = rt->anchorMin(), aMax = rt->anchorMax();
  const float left = parentWidth * aMin.x + offsetMinX_;
  const float full = parentWidth * aMax.x + offsetMaxX_ - left;
  // With full 200 and height 20, fill 0.5 gives 100, while 0.05 gives 10 and is raised to 20. The
  // outer min keeps a bar narrower than its height from overflowing.
  const float width = std::min(full, std::max(full * fill, rt->rect().height));
  const eng::Vector2 offsetMax = rt->offsetMax();
  // The offset counts from the right anchor, so the anchor's position is subtracted from the
  // wanted right edge.
  rt->set_offsetMax({left + width - parentWidth * aMax.x, offsetMax.y});
}
