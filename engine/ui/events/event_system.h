// EventSystem: turns pointer input into UI events and keeps the selected object.
//
// One per scene; the first one enabled is `current`. Every frame, right after input is read (before
// any component's Update), the current event system lets its input module raycast each pointer and
// send enter/exit, down/up/click, drag and scroll events, so Update sees this frame's results (for
// example IsPointerOverGameObject). The input module is the first enabled BaseInputModule on the
// same object; a StandaloneInputModule is added when there is none.
#pragma once

#include <vector>

#include "engine/scene/game_object.h"
#include "engine/ui/events/event_data.h"

namespace eng {

class BaseInputModule;
class GameObject;

class EventSystem : public Component {
  ENG_COMPONENT(EventSystem)
 public:
  EventSystem() = default;
  ~EventSystem() override;

  /// The event system that processes input (null when none is enabled).
  static EventSystem* current();
  static void set_current(EventSystem* es);

  /// Movement before a drag begins, in reference pixels of a 1080-pixel-wide screen (scaled to the
  /// actual screen's short side, see dragThresholdPixels).
  int pixelDragThreshold = 10;
  /// Selected when the event system starts.
  Ref<GameObject> firstSelectedGameObject;
  /// Submit (Return) and cancel (Escape) go to the selected object.
  bool sendNavigationEvents = true;

  /// The drag threshold in screen pixels for the current screen.
  float dragThresholdPixels() const;

  GameObject* currentSelectedGameObject() const { return selected_.get(); }
  bool alreadySelecting() const { return selecting_; }
  /// Deselects the old object and selects `go` (null clears); ignored while a selection is in progress.
  void SetSelectedGameObject(GameObject* go, BaseEventData* eventData = nullptr);
  /// Every hit under eventData.position from every enabled raycaster, topmost first.
  void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& raycastResults);
  /// True when the pointer (finger id; -1 or 0 = the mouse or first finger) is over a UI element:
  /// while it is down, and in the frame of its release (so a release over UI can be told apart).
  /// World objects hit through a Physics2DRaycaster do not count.
  bool IsPointerOverGameObject(int pointerId = -1) const;

  BaseInputModule* currentInputModule() const { return module_.get(); }
  /// Runs the input module once (the frame loop calls it; tests may too).
  void Process();

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
    b.Field("pixelDragThreshold", &EventSystem::pixelDragThreshold);
    b.Field("firstSelectedGameObject", &EventSystem::firstSelectedGameObject);
    b.Field("sendNavigationEvents", &EventSystem::sendNavigationEvents);
  }

 private:
  void UpdateModule();

  Ref<GameObject> selected_;
  Ref<BaseInputModule> module_;
  bool selecting_ = false;
  std::vector<RaycastResult> sortScratch_;
};

}  // namespace eng
