/*
 * Keeps a toggle's value, its check mark and its group's exclusivity in step. A change enters
 * through Toggle::Set, which consults the group, and NotifyToggleOn then calls back into Set on
 * the other members to switch them off. Membership in a group's list follows enabling and
 * disabling, while group_ remembers the assigned group in between.
 */
#include "engine/ui/controls/toggle.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/ui/controls/toggle_group.h"
#include "engine/ui/graphic.h"

namespace eng {

// ---- Toggle -----------------------------------------------------------------------------------

void Toggle::Set(bool value, bool sendCallback) {
  if (isOn_ == value) return;
  // Stored before the group is consulted, because AnyTogglesOn reads it. When B turns on while A
  // is on, A's nested Set(false) already finds B on and so lets A go off.
  isOn_ = value;
  ToggleGroup* g = group_.get();
  if (g && g->isActiveAndEnabled() && IsActive()) {
    // In a group without switch-off the last toggle on stays on.
    if (isOn_ || (!g->AnyTogglesOn() && !g->allowSwitchOff)) {
      isOn_ = true;
      g->NotifyToggleOn(this, sendCallback);
    }
  }
  PlayEffect(toggleTransition == ToggleTransition::None);
  // Passes isOn_ rather than the argument, since the group step may have turned the toggle back
  // on.
  if (sendCallback) onValueChanged.Invoke(isOn_);
}

void Toggle::InternalToggle() {
  if (!IsActive() || !IsInteractable()) return;
  set_isOn(!isOn_);
}

void Toggle::OnPointerClick(PointerEventData& e) {
  if (!IsLeft(e)) return;
  InternalToggle();
}

void Toggle::OnSubmit(BaseEventData&) { InternalToggle(); }

void Toggle::PlayEffect(bool instant) {
  Graphic* g = graphic.get();
  if (!g) return;
  g->CrossFadeAlpha(isOn_ ? 1.0f : 0.0f, instant ? 0.0f : 0.1f, true);
}

void Toggle::SetToggleGroup(ToggleGroup* newGroup, bool setMemberValue) {
  if (ToggleGroup* old = group_.get()) old->UnregisterToggle(this);
  // OnEnable and OnDisable pass false here, so a disabled toggle leaves the group's list but keeps
  // group_ and can rejoin later.
  if (setMemberValue) group_ = newGroup;
  // Registration comes before the notification, because NotifyToggleOn rejects a toggle that is
  // not in the list.
  if (newGroup && IsActive()) newGroup->RegisterToggle(this);
  if (newGroup && isOn_ && IsActive()) newGroup->NotifyToggleOn(this);
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  SetToggleGroup(group_.get(), false);
  PlayEffect(true);
}

void Toggle::OnDisable() {
  SetToggleGroup(nullptr, false);
  Selectable::OnDisable();
}

void Toggle::Start() { PlayEffect(true); }

void Toggle::OnTransformParentChanged() {
  Selectable::OnTransformParentChanged();
  PlayEffect(true);
}

// ---- ToggleGroup ------------------------------------------------------------------------------

ToggleGroup::~ToggleGroup() {
  for (Toggle* t : toggles_)
    if (t->group_.get() == this) t->group_ = nullptr;
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool sendCallback) {
  if (std::find(toggles_.begin(), toggles_.end(), toggle) == toggles_.end()) {
    Log::Error("Toggle " + (toggle ? toggle->name() : std::string("null")) + " is not part of ToggleGroup " +
                   name(),
               this);
    return;
  }
  // Switching one off may unregister toggles (a callback can disable them): walk a copy.
  std::vector<Toggle*> others = toggles_;
  for (Toggle* t : others) {
    if (t == toggle) continue;
    // Checks the pointer against the live list before using it, as an earlier callback may have
    // removed this toggle.
    if (std::find(toggles_.begin(), toggles_.end(), t) == toggles_.end()) continue;
    if (sendCallback) t->set_isOn(false);
    else t->SetIsOnWithoutNotify(false);
  }
}

void ToggleGroup::RegisterToggle(Toggle* toggle) {
  if (toggle && std::find(toggles_.begin(), toggles_.end(), toggle) == toggles_.end()) toggles_.push_back(toggle);
}

void ToggleGroup::UnregisterToggle(Toggle* toggle) { std::erase(toggles_, toggle); }

bool ToggleGroup::AnyTogglesOn() const {
  for (Toggle* t : toggles_)
    if (t->isOn()) return true;
  return false;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> v;
  for (Toggle* t : toggles_)
    if (t->isOn()) v.push_back(t);
  return v;
}

Toggle* ToggleGroup::GetFirstActiveToggle() const {
  for (Toggle* t : toggles_)
    if (t->isOn()) return t;
  return nullptr;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
  bool old = allowSwitchOff;
  // Without this, the last toggle to go off would find no other one on and switch itself back on
  // in Set.
  allowSwitchOff = true;
  std::vector<Toggle*> all = toggles_;
  for (Toggle* t : all) {
    if (sendCallback) t->set_isOn(false);
    else t->SetIsOnWithoutNotify(false);
  }
  allowSwitchOff = old;
}

void ToggleGroup::EnsureValidState() {
  if (!allowSwitchOff && !AnyTogglesOn() && !toggles_.empty()) {
    toggles_.front()->set_isOn(true);
    // Set skips its own group step while the group or the toggle is inactive, so the others are
    // notified here as well.
    NotifyToggleOn(toggles_.front());
  }
  // The first toggle on in registration order wins: with A off and B and C on, B stays and C goes
  // off.
  Toggle* first = GetFirstActiveToggle();
  if (!first) return;
  std::vector<Toggle*> all = toggles_;
  for (Toggle* t : all)
    if (t != first && t->isOn()) t->set_isOn(false);
}

}  // namespace eng
