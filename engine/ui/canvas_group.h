// CanvasGroup: one alpha, interactable and raycast switch for a whole subtree.
//
// Alphas multiply down the hierarchy (a group with ignoreParentGroups starts afresh); a subtree is
// interactable only when every group above it (up to one that ignores its parents) is, and a group
// with blocksRaycasts off lets pointer rays through its graphics.
#pragma once

#include "engine/tween/tween.h"
#include "engine/ui/ui_behaviour.h"

namespace eng {

class CanvasGroup : public UIBehaviour, public ICanvasRaycastFilter {
  ENG_COMPONENT(CanvasGroup)
 public:
  CanvasGroup() { uiKind_ = kCanvasGroup; }

  float alpha() const { return alpha_; }
  void set_alpha(float a) { alpha_ = Mathf::Clamp01(a); }
  bool interactable() const { return interactable_; }
  void set_interactable(bool v);
  bool blocksRaycasts() const { return blocksRaycasts_; }
  void set_blocksRaycasts(bool v);
  bool ignoreParentGroups() const { return ignoreParentGroups_; }
  void set_ignoreParentGroups(bool v);

  bool IsRaycastLocationValid(Vector2 screenPoint, Camera* eventCamera) override;

  /// False when an enabled group at or above `go` (up to one ignoring its parents) is not interactable.
  static bool GroupsAllowInteraction(const GameObject* go);
  /// Product of the enabled groups' alphas at and above `go`.
  static float EffectiveAlpha(const GameObject* go);

  void OnEnable() override;
  void OnDisable() override;

  template <class B>
  static void Reflect(B& b) {
    UIBehaviour::Reflect(b);
    b.template Property<float>(
        "alpha", [](const CanvasGroup& g) { return g.alpha(); }, [](CanvasGroup& g, const float& v) { g.set_alpha(v); });
    b.template Property<bool>(
        "interactable", [](const CanvasGroup& g) { return g.interactable(); },
        [](CanvasGroup& g, const bool& v) { g.set_interactable(v); });
    b.template Property<bool>(
        "blocksRaycasts", [](const CanvasGroup& g) { return g.blocksRaycasts(); },
        [](CanvasGroup& g, const bool& v) { g.set_blocksRaycasts(v); });
    b.template Property<bool>(
        "ignoreParentGroups", [](const CanvasGroup& g) { return g.ignoreParentGroups(); },
        [](CanvasGroup& g, const bool& v) { g.set_ignoreParentGroups(v); });
  }

 private:
  void NotifyChanged();
  float alpha_ = 1;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
  bool ignoreParentGroups_ = false;
};

/// Tween of a group's alpha; the group is the target and the tween dies with it.
Tween DoFade(CanvasGroup* g, float endAlpha, float duration);

}  // namespace eng
