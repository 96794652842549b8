// Toggle: an on/off Selectable; its graphic (the check mark) shows when on. Toggles that share a
// ToggleGroup behave as radio buttons.
#pragma once

#include "engine/ui/controls/selectable.h"
#include "engine/ui/controls/toggle_group.h"
#include "engine/ui/events/ui_event.h"

namespace eng {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
  ENG_COMPONENT(Toggle)
 public:
  enum class ToggleTransition { None = 0, Fade = 1 };
  using ToggleEvent = UIEvent<bool>;

  ToggleTransition toggleTransition = ToggleTransition::Fade;
  /// Shown while on (faded in 0.1 s with the Fade transition).
  Ref<Graphic> graphic;
  /// Raised with the new value whenever isOn changes through isOn or a click.
  ToggleEvent onValueChanged;

  bool isOn() const { return isOn_; }
  void set_isOn(bool v) { Set(v, true); }
  /// Changes the value without raising onValueChanged (the group still switches the others off).
  void SetIsOnWithoutNotify(bool v) { Set(v, false); }

  ToggleGroup* group() const { return group_.get(); }
  void set_group(ToggleGroup* g) { SetToggleGroup(g, true); }

  void OnPointerClick(PointerEventData& e) override;
  void OnSubmit(BaseEventData& e) override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void OnTransformParentChanged() override;

  template <class B>
  static void Reflect(B& b) {
    Selectable::Reflect(b);
    b.Field("toggleTransition", &Toggle::toggleTransition);
    b.Field("graphic", &Toggle::graphic);
    b.Field("group", &Toggle::group_);
    b.template Property<bool>(
        "isOn", [](const Toggle& t) { return t.isOn_; }, [](Toggle& t, const bool& v) { t.isOn_ = v; });
  }

 private:
  friend class ToggleGroup;
  void Set(bool value, bool sendCallback);
  void InternalToggle();
  void PlayEffect(bool instant);
  void SetToggleGroup(ToggleGroup* g, bool setMemberValue);

  bool isOn_ = true;
  Ref<ToggleGroup> group_;
};

}  // namespace eng

ENG_ENUM_NAMES(eng::Toggle::ToggleTransition, {"None", 0}, {"Fade", 1})
