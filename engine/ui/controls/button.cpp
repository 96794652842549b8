#include "engine/ui/controls/button.h"

#include "engine/runtime/time.h"

namespace eng {

void Button::Press() {
  if (!IsActive() || !IsInteractable()) return;
  onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& e) {
  if (!IsLeft(e)) return;
  Press();
}

void Button::OnSubmit(BaseEventData&) {
  Press();
  if (!IsActive() || !IsInteractable()) return;
  // Show the pressed look for one fade, then go back to the current state.
  DoStateTransition(SelectionState::Pressed, false);
  submitFadeUntil_ = Time::unscaledTime() + colors_.fadeDuration;
}

void Button::Update() {
  if (submitFadeUntil_ < 0 || Time::unscaledTime() < submitFadeUntil_) return;
  submitFadeUntil_ = -1;
  DoStateTransition(currentSelectionState(), false);
}

}  // namespace eng
