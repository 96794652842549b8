// Button: a Selectable that raises onClick when it is clicked (pressed and released over it) or
// submitted while selected.
#pragma once

#include "engine/ui/controls/selectable.h"
#include "engine/ui/events/ui_event.h"

namespace eng {

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
  ENG_COMPONENT(Button)
 public:
  using ButtonClickedEvent = UIEvent<>;

  /// Listeners run in the order added. Replace them with RemoveAllListeners + AddListener.
  ButtonClickedEvent onClick;

  /// Clicks the button from code (ignored when inactive or not interactable).
  void Press();

  void OnPointerClick(PointerEventData& e) override;
  void OnSubmit(BaseEventData& e) override;
  void Update() override;

  template <class B>
  static void Reflect(B& b) {
    Selectable::Reflect(b);
  }

 private:
  float submitFadeUntil_ = -1;  // unscaled time at which a submit's pressed look ends
};

}  // namespace eng
