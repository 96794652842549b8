// ToggleGroup: at most one of its toggles is on. Without allowSwitchOff one always is: clicking the
// toggle that is on leaves it on, and a group whose toggles are all off turns its first one on.
#pragma once

#include <vector>

#include "engine/scene/component.h"
#include "engine/ui/ui_behaviour.h"

namespace eng {

class Toggle;

class ToggleGroup : public UIBehaviour {
  ENG_COMPONENT(ToggleGroup)
 public:
  bool allowSwitchOff = false;

  /// Turns every other toggle of the group off (raising their callbacks when sendCallback).
  void NotifyToggleOn(Toggle* toggle, bool sendCallback = true);
  void RegisterToggle(Toggle* toggle);
  void UnregisterToggle(Toggle* toggle);
  bool AnyTogglesOn() const;
  /// The toggles that are on, in registration order.
  std::vector<Toggle*> ActiveToggles() const;
  Toggle* GetFirstActiveToggle() const;
  /// Switches every toggle off, even without allowSwitchOff.
  void SetAllTogglesOff(bool sendCallback = true);
  /// Turns the first toggle on when none is (without allowSwitchOff) and leaves only one on.
  void EnsureValidState();
  const std::vector<Toggle*>& toggles() const { return toggles_; }

  void Start() override { EnsureValidState(); }
  void OnEnable() override { EnsureValidState(); }
  ~ToggleGroup() override;

  template <class B>
  static void Reflect(B& b) {
    UIBehaviour::Reflect(b);
    b.Field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
  }

 private:
  std::vector<Toggle*> toggles_;
};

}  // namespace eng
