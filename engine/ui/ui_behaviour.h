// UIBehaviour: base of the UI components. It tells the canvas walk what a component is with one
// cast, and gives the common hooks the UI sends down a subtree.
#pragma once

#include <cstdint>

#include "engine/scene/component.h"
#include "engine/ui/rect_transform.h"

namespace eng {

class Camera;

class UIBehaviour : public Component {
 public:
  /// What the canvas walk looks for on an object (bit flags).
  enum Kind : uint8_t {
    kNone = 0,
    kGraphic = 1,
    kCanvas = 2,
    kCanvasGroup = 4,
    kRectMask = 8,
    kMask = 16,
    kLayoutGroup = 32,
  };
  uint8_t uiKind() const { return uiKind_; }

  /// The object's RectTransform (null when the object has a plain Transform).
  RectTransform* rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }
  bool IsActive() const { return isActiveAndEnabled(); }

  /// A CanvasGroup at or above this object changed interactable, blocksRaycasts or ignoreParentGroups.
  virtual void OnCanvasGroupChanged() {}
  /// The canvas above this object changed (enabled, disabled, sorting, render mode).
  virtual void OnCanvasHierarchyChanged() {}

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
  }

 protected:
  uint8_t uiKind_ = kNone;
};

/// A component that can veto a raycast hit on the graphics at or below its object.
class ICanvasRaycastFilter {
 public:
  virtual ~ICanvasRaycastFilter() = default;
  /// screenPoint in screen pixels (bottom-left origin); eventCamera null for overlay canvases.
  virtual bool IsRaycastLocationValid(Vector2 screenPoint, Camera* eventCamera) = 0;
};

}  // namespace eng
