// Input modules: read eng::Input and send the UI events of each pointer.
//
// StandaloneInputModule handles every touch (the mouse is touch 0), the mouse wheel and the submit
// and cancel keys. Pointer state for each finger is kept between presses (no allocation per touch).
#pragma once

#include <memory>
#include <vector>

#include <SDL2/SDL.h>

#include "engine/scene/component.h"
#include "engine/ui/events/event_data.h"

namespace eng {

class EventSystem;
class GameObject;

class BaseInputModule : public Component {
 public:
  /// Sends this frame's events.
  virtual void Process() = 0;
  virtual bool IsPointerOverGameObject(int /*pointerId*/) const { return false; }
  /// Called every frame before Process, also while another module is active.
  virtual void UpdateModule() {}
  virtual void ActivateModule();
  virtual void DeactivateModule() {}

  EventSystem* eventSystem() const;

  /// The first hit of a sorted raycast list (an empty result when none).
  static RaycastResult FindFirstRaycast(const std::vector<RaycastResult>& candidates);
  /// The nearest object that is an ancestor of (or equal to) both; null when none.
  static GameObject* FindCommonRoot(GameObject* a, GameObject* b);

 protected:
  /// Sends exit to the objects the pointer left and enter to those it entered.
  void HandlePointerExitAndEnter(PointerEventData& data, GameObject* newEnterTarget);

  std::vector<RaycastResult> raycastScratch_;
};

class PointerInputModule : public BaseInputModule {
 public:
  bool IsPointerOverGameObject(int pointerId) const override;
  /// The pointer data of a finger that is down (null when it is not).
  PointerEventData* GetLastPointerEventData(int pointerId) const;
  void DeactivateModule() override;

 protected:
  struct PointerState {
    std::unique_ptr<PointerEventData> data;
    bool down = false;           // pressed and not yet released
    bool releasedOverUI = false;  // released this frame over a UI element
    Ref<GameObject> lastPress;   // for click counting across presses
  };
  /// State of a finger, created on first use and reused for later presses.
  PointerState& GetState(int pointerId);
  const PointerState* FindState(int pointerId) const;

  void ProcessTouchPress(PointerState& st, bool pressed, bool released);
  void ProcessMove(PointerEventData& data);
  void ProcessDrag(PointerEventData& data);
  void DeselectIfSelectionChanged(GameObject* currentOverGo, BaseEventData& data);
  /// Raycasts at data.position and stores the first hit as the current raycast.
  void UpdateCurrentRaycast(PointerEventData& data);
  static bool IsUIHit(const RaycastResult& r);

  std::vector<PointerState> pointers_;
};

class StandaloneInputModule : public PointerInputModule {
  ENG_COMPONENT(StandaloneInputModule)
 public:
  SDL_Keycode submitKey = SDLK_RETURN;
  SDL_Keycode cancelKey = SDLK_ESCAPE;

  void Process() override;

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
    b.Field("submitKey", &StandaloneInputModule::submitKey);
    b.Field("cancelKey", &StandaloneInputModule::cancelKey);
  }

 private:
  void ProcessTouches();
  void ProcessScroll();
  bool SendUpdateEventToSelectedObject();
  void SendSubmitEventToSelectedObject();

  std::unique_ptr<PointerEventData> scrollData_;
};

}  // namespace eng
