/*
 * Gives a UI group its own canvas, stretched over the parent and sorted by the group's depth. The
 * factories attach the helper to a group's object; SetDepth stores the depth and applies it at
 * once, and Start applies the stored value again together with the layout, so a depth set before
 * Start is kept.
 */
#include "ui/forms/vyq_ugui_group_helper.h"

#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/events/graphic_raycaster.h"
#include "engine/ui/rect_transform.h"

namespace VYQFramework {

void VYQUGuiGroupHelper::Awake() {
  // A group's object is made with a plain transform; the canvas needs a rect to stretch.
  if (!dynamic_cast<eng::RectTransform*>(transform())) gameObject()->AddComponent<eng::RectTransform>();
  m_CachedCanvas = gameObject()->GetOrAddComponent<eng::Canvas>();
  gameObject()->GetOrAddComponent<eng::GraphicRaycaster>();
}

void VYQUGuiGroupHelper::Start() {
  if (eng::Canvas* canvas = m_CachedCanvas.get()) {
    canvas->set_overrideSorting(true);
    canvas->set_sortingOrder(depth_ * kDepthFactor);
  }
  // Zero offsets between the corner anchors make the group fill its parent.
  if (auto* rect = dynamic_cast<eng::RectTransform*>(transform())) rect->SetPlacement({0, 0}, {1, 1}, {0, 0}, {0, 0});
  eng::Vector3 p = transform()->position();
  transform()->set_position({p.x, p.y, 0});
}

void VYQUGuiGroupHelper::SetDepth(int depth) {
  depth_ = depth;
  // Covers a depth that arrives before Awake has stored the canvas.
  if (!m_CachedCanvas) m_CachedCanvas = gameObject()->GetOrAddComponent<eng::Canvas>();
  m_CachedCanvas->set_overrideSorting(true);
  m_CachedCanvas->set_sortingOrder(depth * kDepthFactor);
}

fw::UIComponent::GroupHelperFactory VYQUGuiGroupHelper::Factory() {
  return [](eng::GameObject* groupObject) -> fw::UIGroupHelperBase* {
    return groupObject->AddComponent<VYQUGuiGroupHelper>();
  };
}

}  // namespace VYQFramework

namespace VYQLogic {

// Names the derived class in this namespace, so groups get that type and not the base helper.
fw::UIComponent::GroupHelperFactory VYQUGuiGroupHelper::Factory() {
  return [](eng::GameObject* groupObject) -> fw::UIGroupHelperBase* {
    return groupObject->AddComponent<VYQUGuiGroupHelper>();
  };
}

}  // namespace VYQLogic
