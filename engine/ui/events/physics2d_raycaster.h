// Physics2DRaycaster: lets world objects with 2D colliders receive pointer events through the
// camera on the same object (the main camera when the object has none).
//
// The ray goes from the camera through the pointer; colliders on layers in both the camera's
// culling mask and `eventMask` count. Hits sort by the sorting layer and order of a renderer on
// the collider's object, then by distance from the camera.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/ui/events/internal/base_raycaster.h"

namespace eng {

class Collider2D;

class Physics2DRaycaster : public BaseRaycaster {
  ENG_COMPONENT(Physics2DRaycaster)
 public:
  uint32_t eventMask = 0xFFFFFFFFu;
  /// Most hits reported per pointer (0 = no limit).
  int maxRayIntersections = 0;

  Camera* eventCamera() const override;
  void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& resultAppendList) override;

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
    b.Field("eventMask", &Physics2DRaycaster::eventMask);
    b.Field("maxRayIntersections", &Physics2DRaycaster::maxRayIntersections);
  }

 private:
  std::vector<Collider2D*> overlapScratch_;
  struct Hit {
    Collider2D* collider;
    Vector3 point;
    float distance;
  };
  std::vector<Hit> hitScratch_;
};

}  // namespace eng
