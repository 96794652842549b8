/*
 * Change notices go down and queries go up. A setter that really changes a flag calls
 * OnCanvasGroupChanged on the UIBehaviours gathered from the subtree, while the two static queries
 * walk from an object through its parents on each call and cache nothing. Alpha sends no notice.
 */
#include "engine/ui/canvas_group.h"

#include <vector>

#include "engine/scene/game_object.h"
#include "engine/ui/graphic.h"

namespace eng {

void CanvasGroup::set_interactable(bool v) {
  if (v == interactable_) return;
  interactable_ = v;
  NotifyChanged();
}

void CanvasGroup::set_blocksRaycasts(bool v) {
  if (v == blocksRaycasts_) return;
  blocksRaycasts_ = v;
  NotifyChanged();
}

void CanvasGroup::set_ignoreParentGroups(bool v) {
  if (v == ignoreParentGroups_) return;
  ignoreParentGroups_ = v;
  NotifyChanged();
}

bool CanvasGroup::IsRaycastLocationValid(Vector2, Camera*) { return blocksRaycasts_; }

void CanvasGroup::NotifyChanged() {
  GameObject* go = gameObject();
  if (!go) return;
  std::vector<UIBehaviour*> below;
  go->GetComponentsInChildren(below, true);
  for (UIBehaviour* b : below) b->OnCanvasGroupChanged();
}

// The upward walks skip a disabled group, so switching one on or off can change the answer for its
// whole subtree.
void CanvasGroup::OnEnable() { NotifyChanged(); }
void CanvasGroup::OnDisable() { NotifyChanged(); }

bool CanvasGroup::GroupsAllowInteraction(const GameObject* go) {
  for (; go; go = go->parent()) {
    for (Component* c : go->components()) {
      auto* g = dynamic_cast<CanvasGroup*>(c);
      if (!g || !g->isActiveAndEnabled()) continue;
      if (!g->interactable_) return false;
      // Tested after interactable_, so a group that ignores its parents can still block its own
      // subtree.
      if (g->ignoreParentGroups_) return true;
    }
  }
  return true;
}

float CanvasGroup::EffectiveAlpha(const GameObject* go) {
  float a = 1;
  for (; go; go = go->parent()) {
    for (Component* c : go->components()) {
      auto* g = dynamic_cast<CanvasGroup*>(c);
      if (!g || !g->isActiveAndEnabled()) continue;
      // A 0.5 group under a 0.8 group gives 0.4, or 0.5 if the inner one ignores its parents.
      a *= g->alpha_;
      if (g->ignoreParentGroups_) return a;
    }
  }
  return a;
}

Tween DoFade(CanvasGroup* g, float endAlpha, float duration) {
  return DoAlpha(g, &CanvasGroup::alpha, &CanvasGroup::set_alpha, endAlpha, duration);
}

}  // namespace eng
