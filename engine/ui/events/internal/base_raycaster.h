// BaseRaycaster: finds the objects under a screen point for the event system. Raycasters register
// themselves while enabled; the event system asks all of them and sorts the hits together.
#pragma once

#include <climits>
#include <vector>

#include "engine/scene/component.h"
#include "engine/ui/events/event_data.h"

namespace eng {

class Camera;

class BaseRaycaster : public Component {
 public:
  /// Appends what lies under eventData.position (screen pixels); never clears the list.
  virtual void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& resultAppendList) = 0;
  /// Camera the hits are seen through; null for screen-space overlay canvases.
  virtual Camera* eventCamera() const = 0;
  /// Higher comes first when two raycasters are compared (overlay canvases: their sorting order).
  virtual int sortOrderPriority() const { return INT_MIN; }
  virtual int renderOrderPriority() const { return INT_MIN; }
  /// Hits of this raycaster mean "the pointer is over UI".
  virtual bool isUI() const { return false; }
  /// The outermost raycaster on this object or its ancestors (hits of one root compare by depth).
  BaseRaycaster* rootRaycaster() const;

  ~BaseRaycaster() override;
  void OnEnable() override;
  void OnDisable() override;

  /// Enabled raycasters in the order they were enabled.
  static const std::vector<BaseRaycaster*>& all();
};

}  // namespace eng
