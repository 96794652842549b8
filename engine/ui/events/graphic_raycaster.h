// GraphicRaycaster: finds the UI graphics of its canvas under the pointer.
//
// Graphics of the canvas on the same object (not those of nested canvases, which need their own
// raycaster) are tested against their rect (with raycast padding) and then their own hit test,
// which applies masks, canvas groups that do not block raycasts and alpha-tested images. Hits come
// topmost first by drawing depth. Graphics with raycastTarget off are never hit, so the pointer
// passes through them to what lies below.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/ui/events/internal/base_raycaster.h"

namespace eng {

class Canvas;
class Graphic;

class GraphicRaycaster : public BaseRaycaster {
  ENG_COMPONENT(GraphicRaycaster)
 public:
  enum class BlockingObjects { None = 0, TwoD = 1, ThreeD = 2, All = 3 };

  /// Skip graphics seen from behind (turned more than 90 degrees away from the viewer).
  bool ignoreReversedGraphics = true;
  /// World colliders in front of a camera or world-space canvas hide its graphics (2D colliders only).
  BlockingObjects blockingObjects = BlockingObjects::None;
  uint32_t blockingMask = 0xFFFFFFFFu;

  Canvas* canvas() const;
  Camera* eventCamera() const override;
  int sortOrderPriority() const override;
  int renderOrderPriority() const override;
  bool isUI() const override { return true; }
  void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& resultAppendList) override;

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
    b.Field("ignoreReversedGraphics", &GraphicRaycaster::ignoreReversedGraphics);
    b.Field("blockingObjects", &GraphicRaycaster::blockingObjects);
    b.Field("blockingMask", &GraphicRaycaster::blockingMask);
  }

 private:
  std::vector<Graphic*> sorted_;
};

}  // namespace eng

ENG_ENUM_NAMES(eng::GraphicRaycaster::BlockingObjects, {"None", 0}, {"TwoD", 1}, {"ThreeD", 2}, {"All", 3})
