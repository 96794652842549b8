// Data carried by UI events: raycast results and the per-pointer state the input module keeps.
//
// Object fields are weak handles: an object destroyed while a pointer still refers to it reads as
// null on the next frame. Positions are screen pixels, origin bottom-left (as eng::Input gives them).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/math.h"

namespace eng {

class GameObject;
class Camera;
class BaseRaycaster;
class EventSystem;

/// One object found under a screen point by a raycaster.
struct RaycastResult {
  Ref<GameObject> gameObject;
  Ref<BaseRaycaster> module;
  /// Distance from the event camera along the ray (0 for overlay canvases).
  float distance = 0;
  /// Order of the hit within its raycaster's results.
  float index = 0;
  /// Draw depth of a UI graphic within its canvas (higher is drawn later, on top).
  int depth = 0;
  int sortingLayer = 0;
  int sortingOrder = 0;
  Vector3 worldPosition;
  Vector3 worldNormal;
  Vector2 screenPosition;
  int displayIndex = 0;

  bool isValid() const;
  void Clear() { *this = RaycastResult{}; }
};

class BaseEventData {
 public:
  explicit BaseEventData(EventSystem* es = nullptr) : eventSystem_(es) {}
  virtual ~BaseEventData() = default;

  /// Marks the event as consumed (controls that share an event check it).
  void Use() { used = true; }
  virtual void Reset() { used = false; }
  EventSystem* eventSystem() const { return eventSystem_; }
  /// The object selected when the event was sent.
  GameObject* selectedObject() const;

  bool used = false;

 protected:
  EventSystem* eventSystem_;
};

/// Events that are not pointer events (submit, cancel, select, update-selected).
using SelectEventData = BaseEventData;

class PointerEventData : public BaseEventData {
 public:
  enum class InputButton { Left = 0, Right = 1, Middle = 2 };
  enum class FramePressState { Pressed, Released, PressedAndReleased, NotChanged };

  explicit PointerEventData(EventSystem* es = nullptr) : BaseEventData(es) {}

  /// Finger id of the touch (the mouse is pointer 0 as well).
  int pointerId = 0;
  Vector2 position;
  /// Movement since the last frame.
  Vector2 delta;
  Vector2 pressPosition;
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  /// Object the pointer is over (the lowest one that was sent enter).
  Ref<GameObject> pointerEnter;
  /// Object that took the press (handles down or click), null when nothing did.
  Ref<GameObject> pointerPress;
  /// Object that was hit when the press began, whether or not it handles the press.
  Ref<GameObject> rawPointerPress;
  /// Object that takes the drag (the nearest drag handler at press time).
  Ref<GameObject> pointerDrag;
  /// Object that would be clicked (the nearest click handler at press time).
  Ref<GameObject> pointerClick;
  InputButton button = InputButton::Left;
  /// Presses on the same object within 0.3 s count up.
  int clickCount = 0;
  /// Unscaled time of the last press.
  float clickTime = 0;
  bool dragging = false;
  /// False: dragging starts on the first move (sliders and scroll views turn it off).
  bool useDragThreshold = true;
  /// Cleared when a drag begins on another object than the pressed one.
  bool eligibleForClick = false;
  Vector2 scrollDelta;
  /// Objects that were sent enter and not yet exit, from the entered object up to its ancestors.
  std::vector<Ref<GameObject>> hovered;

  Camera* pressEventCamera() const;
  Camera* enterEventCamera() const;
  bool IsPointerMoving() const { return delta.sqrMagnitude() > 0.0f; }
  bool IsScrolling() const { return scrollDelta.sqrMagnitude() > 0.0f; }
};

}  // namespace eng
