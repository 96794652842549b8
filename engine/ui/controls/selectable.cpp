/*
 * Tracks whether a control is pressed, selected, hovered or disabled and shows that state as a
 * colour tint or a sprite swap on its target graphic. Event handlers record flags,
 * currentSelectionState reduces them to one state, and DoStateTransition displays it. Enabled
 * controls are also kept in a shared list, which they join in OnEnable and leave in OnDisable or
 * on destruction. Interaction needs both the control's own switch and the cached answer from its
 * canvas groups.
 */
#include "engine/ui/controls/selectable.h"

#include <algorithm>

#include "engine/ui/canvas_group.h"
#include "engine/ui/events/event_system.h"
#include "engine/ui/image.h"

namespace eng {

namespace {
// A function-local static is built on first use, so the list exists however early it is asked for.
// It holds plain pointers and owns nothing.
std::vector<Selectable*>& All() {
  static std::vector<Selectable*> v;
  return v;
}
}  // namespace

const std::vector<Selectable*>& Selectable::allSelectables() { return All(); }

Selectable::Selectable() = default;
// Covers destruction without a preceding OnDisable; erasing an absent pointer does nothing.
Selectable::~Selectable() { std::erase(All(), this); }

void Selectable::set_interactable(bool v) {
  if (interactable_ == v) return;
  interactable_ = v;
  if (!v) {
    // A control that turns off while selected gives the selection up.
    EventSystem* es = EventSystem::current();
    // The alreadySelecting() test avoids changing the selection from inside a selection change
    // that is still running.
    if (es && gameObject() && es->currentSelectedGameObject() == gameObject() && !es->alreadySelecting())
      es->SetSelectedGameObject(nullptr);
    // Without this, a control switched off while held would look pressed when switched on again.
    pointerDown_ = false;
  }
  if (gameObject() && isActiveAndEnabled()) DoStateTransition(currentSelectionState(), false);
}

void Selectable::set_transition(Transition t) {
  transition_ = t;
  if (gameObject() && isActiveAndEnabled()) DoStateTransition(currentSelectionState(), true);
}

void Selectable::set_colors(const ColorBlock& c) {
  colors_ = c;
  if (gameObject() && isActiveAndEnabled()) DoStateTransition(currentSelectionState(), true);
}

void Selectable::set_spriteState(const SpriteState& s) {
  spriteState_ = s;
  if (gameObject() && isActiveAndEnabled()) DoStateTransition(currentSelectionState(), true);
}

void Selectable::set_targetGraphic(Graphic* g) {
  targetGraphic_ = g;
  if (gameObject() && isActiveAndEnabled()) DoStateTransition(currentSelectionState(), true);
}

Image* Selectable::image() const { return dynamic_cast<Image*>(targetGraphic_.get()); }

bool Selectable::IsInteractable() const { return groupsAllowInteraction_ && interactable_; }

void Selectable::UpdateGroupsAllowInteraction() {
  groupsAllowInteraction_ = CanvasGroup::GroupsAllowInteraction(gameObject());
}

// The order of the tests is the priority: a control that is hovered, selected and held down
// reports Pressed, and one that cannot be used reports Disabled whatever its flags say.
Selectable::SelectionState Selectable::currentSelectionState() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  if (pointerDown_) return SelectionState::Pressed;
  if (hasSelection_) return SelectionState::Selected;
  if (pointerInside_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::Awake() {
  // A graphic that is already assigned wins; otherwise one on the same object is used.
  if (!targetGraphic_.get()) targetGraphic_ = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
  auto& v = All();
  // The search keeps a control from being listed twice.
  if (std::find(v.begin(), v.end(), this) == v.end()) v.push_back(this);
  // Group permission, selection and press state are refreshed before the transition, since the
  // state shown is worked out from them. It is applied instantly, so a control does not fade in
  // from an old look.
  UpdateGroupsAllowInteraction();
  EventSystem* es = EventSystem::current();
  hasSelection_ = es && es->currentSelectedGameObject() == gameObject();
  pointerDown_ = false;
  DoStateTransition(currentSelectionState(), true);
}

void Selectable::OnDisable() {
  std::erase(All(), this);
  // InstantClearState resets the graphic directly, because DoStateTransition returns early when
  // the object is inactive in the hierarchy.
  InstantClearState();
}

void Selectable::OnCanvasGroupChanged() {
  bool before = groupsAllowInteraction_;
  UpdateGroupsAllowInteraction();
  // Reacts just to a change in the combined answer, so unrelated group changes do not restart a
  // fade.
  if (before != groupsAllowInteraction_ && isActiveAndEnabled()) DoStateTransition(currentSelectionState(), false);
}

// A new parent can bring different canvas groups, so the cached permission is worked out again.
void Selectable::OnTransformParentChanged() { OnCanvasGroupChanged(); }

void Selectable::Select() {
  EventSystem* es = EventSystem::current();
  if (!es || es->alreadySelecting()) return;
  es->SetSelectedGameObject(gameObject());
}

void Selectable::OnPointerDown(PointerEventData& e) {
  if (!IsLeft(e)) return;
  // With navigation mode None a press still shows as pressed but does not take the selection.
  if (IsInteractable() && navigation_.mode != Navigation::Mode::None)
    if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(gameObject(), &e);
  pointerDown_ = true;
  EvaluateAndTransitionToSelectionState();
}

void Selectable::OnPointerUp(PointerEventData& e) {
  if (!IsLeft(e)) return;
  pointerDown_ = false;
  EvaluateAndTransitionToSelectionState();
}

void Selectable::OnPointerEnter(PointerEventData&) {
  pointerInside_ = true;
  EvaluateAndTransitionToSelectionState();
}

void Selectable::OnPointerExit(PointerEventData&) {
  pointerInside_ = false;
  EvaluateAndTransitionToSelectionState();
}

void Selectable::OnSelect(BaseEventData&) {
  hasSelection_ = true;
  EvaluateAndTransitionToSelectionState();
}

void Selectable::OnDeselect(BaseEventData&) {
  hasSelection_ = false;
  EvaluateAndTransitionToSelectionState();
}

void Selectable::EvaluateAndTransitionToSelectionState() {
  // The handlers have already stored their flags by now, so a disabled control keeps its look yet
  // shows the right state once it becomes usable. The Disabled look itself is entered from
  // set_interactable, OnCanvasGroupChanged or OnEnable.
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  DoStateTransition(currentSelectionState(), false);
}

void Selectable::InstantClearState() {
  pointerInside_ = pointerDown_ = hasSelection_ = false;
  switch (transition_) {
    case Transition::ColorTint: StartColorTween(Color::white(), true); break;
    case Transition::SpriteSwap: DoSpriteSwap(nullptr); break;
    default: break;
  }
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
  if (!gameObject() || !gameObject()->activeInHierarchy()) return;
  Color tint;
  // Normal leaves this null, which removes the override sprite and brings the image's own sprite
  // back.
  std::shared_ptr<Sprite> sprite;
  switch (state) {
    case SelectionState::Normal: tint = colors_.normalColor; break;
    case SelectionState::Highlighted:
      tint = colors_.highlightedColor;
      sprite = spriteState_.highlightedSprite;
      break;
    case SelectionState::Pressed:
      tint = colors_.pressedColor;
      sprite = spriteState_.pressedSprite;
      break;
    case SelectionState::Selected:
      tint = colors_.selectedColor;
      sprite = spriteState_.selectedSprite;
      break;
    case SelectionState::Disabled:
      tint = colors_.disabledColor;
      sprite = spriteState_.disabledSprite;
      break;
  }
  switch (transition_) {
    case Transition::ColorTint: StartColorTween(tint * colors_.colorMultiplier, instant); break;
    case Transition::SpriteSwap: DoSpriteSwap(sprite); break;
    default: break;
  }
}

void Selectable::StartColorTween(Color target, bool instant) {
  Graphic* g = targetGraphic_.get();
  if (!g) return;
  // A duration of zero makes the change immediate.
  g->CrossFadeColor(target, instant ? 0.0f : colors_.fadeDuration, true, true);
}

void Selectable::DoSpriteSwap(const std::shared_ptr<Sprite>& s) {
  // Has no effect when the target graphic is missing or is not an Image.
  if (Image* img = image()) img->set_overrideSprite(s);
}

}  // namespace eng
