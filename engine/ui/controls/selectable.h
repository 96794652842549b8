// Selectable: base of the interactive controls. It tracks pointer-inside, pressed and selected,
// and shows the state on its target graphic (colour tint or sprite swap).
//
// A control is interactable when its own flag is on and every CanvasGroup above it allows
// interaction. A disabled control shows disabledColor and ignores presses. With navigation mode
// None a press does not select the control (arrow-key navigation between controls is not done).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/scene/game_object.h"
#include "engine/ui/events/event_handlers.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_behaviour.h"

namespace eng {

class Image;

struct ColorBlock {
  Color normalColor = Color::white();
  Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
  Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1};
  Color selectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
  Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
  /// Multiplies the state colour (1..5).
  float colorMultiplier = 1;
  /// Seconds of the cross-fade between state colours.
  float fadeDuration = 0.1f;

  template <class B>
  static void Reflect(B& b) {
    b.Field("normalColor", &ColorBlock::normalColor);
    b.Field("highlightedColor", &ColorBlock::highlightedColor);
    b.Field("pressedColor", &ColorBlock::pressedColor);
    b.Field("selectedColor", &ColorBlock::selectedColor);
    b.Field("disabledColor", &ColorBlock::disabledColor);
    b.Field("colorMultiplier", &ColorBlock::colorMultiplier);
    b.Field("fadeDuration", &ColorBlock::fadeDuration);
  }
};

struct SpriteState {
  std::shared_ptr<Sprite> highlightedSprite, pressedSprite, selectedSprite, disabledSprite;
  template <class B>
  static void Reflect(B& b) {
    b.Field("highlightedSprite", &SpriteState::highlightedSprite);
    b.Field("pressedSprite", &SpriteState::pressedSprite);
    b.Field("selectedSprite", &SpriteState::selectedSprite);
    b.Field("disabledSprite", &SpriteState::disabledSprite);
  }
};

struct Navigation {
  enum class Mode { None = 0, Horizontal = 1, Vertical = 2, Automatic = 3, Explicit = 4 };
  Mode mode = Mode::Automatic;
  template <class B>
  static void Reflect(B& b) {
    b.Field("mode", &Navigation::mode);
  }
};

class Selectable : public UIBehaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
  ENG_COMPONENT(Selectable)
 public:
  enum class Transition { None = 0, ColorTint = 1, SpriteSwap = 2, Animation = 3 };
  enum class SelectionState { Normal = 0, Highlighted = 1, Pressed = 2, Selected = 3, Disabled = 4 };

  Selectable();
  ~Selectable() override;

  bool interactable() const { return interactable_; }
  void set_interactable(bool v);
  Transition transition() const { return transition_; }
  void set_transition(Transition t);
  const ColorBlock& colors() const { return colors_; }
  void set_colors(const ColorBlock& c);
  const SpriteState& spriteState() const { return spriteState_; }
  void set_spriteState(const SpriteState& s);
  const Navigation& navigation() const { return navigation_; }
  void set_navigation(const Navigation& n) { navigation_ = n; }
  Graphic* targetGraphic() const { return targetGraphic_.get(); }
  void set_targetGraphic(Graphic* g);
  /// The target graphic as an Image (null when it is another kind of graphic).
  Image* image() const;

  /// Own flag and the canvas groups above both allow interaction.
  bool IsInteractable() const;
  bool IsActive() const { return isActiveAndEnabled(); }
  /// Makes this the event system's selected object.
  virtual void Select();
  SelectionState currentSelectionState() const;

  /// Enabled selectables, in the order they were enabled.
  static const std::vector<Selectable*>& allSelectables();

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;
  void OnSelect(BaseEventData& e) override;
  void OnDeselect(BaseEventData& e) override;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnCanvasGroupChanged() override;
  void OnTransformParentChanged() override;

  template <class B>
  static void Reflect(B& b);

 protected:
  /// Shows `state` on the target graphic (at once when `instant`).
  virtual void DoStateTransition(SelectionState state, bool instant);
  void EvaluateAndTransitionToSelectionState();
  /// Clears pressed, inside and selected, showing the result at once.
  virtual void InstantClearState();
  bool isPointerInside() const { return pointerInside_; }
  bool isPointerDown() const { return pointerDown_; }
  bool hasSelection() const { return hasSelection_; }
  static bool IsLeft(const PointerEventData& e) { return e.button == PointerEventData::InputButton::Left; }

  bool interactable_ = true;
  Transition transition_ = Transition::ColorTint;
  ColorBlock colors_;
  SpriteState spriteState_;
  Navigation navigation_;
  Ref<Graphic> targetGraphic_;

 private:
  void UpdateGroupsAllowInteraction();
  void StartColorTween(Color target, bool instant);
  void DoSpriteSwap(const std::shared_ptr<Sprite>& s);

  bool groupsAllowInteraction_ = true;
  bool pointerInside_ = false, pointerDown_ = false, hasSelection_ = false;
};

}  // namespace eng

ENG_ENUM_NAMES(eng::Selectable::Transition, {"None", 0}, {"ColorTint", 1}, {"SpriteSwap", 2}, {"Animation", 3})
ENG_ENUM_NAMES(eng::Navigation::Mode, {"None", 0}, {"Horizontal", 1}, {"Vertical", 2}, {"Automatic", 3},
               {"Explicit", 4})

namespace eng {
template <class B>
void Selectable::Reflect(B& b) {
  UIBehaviour::Reflect(b);
  b.template Property<bool>(
      "interactable", [](const Selectable& s) { return s.interactable_; },
      [](Selectable& s, const bool& v) { s.set_interactable(v); });
  b.Field("transition", &Selectable::transition_);
  b.Field("colors", &Selectable::colors_);
  b.Field("spriteState", &Selectable::spriteState_);
  b.Field("navigation", &Selectable::navigation_);
  b.Field("targetGraphic", &Selectable::targetGraphic_);
}
}  // namespace eng
