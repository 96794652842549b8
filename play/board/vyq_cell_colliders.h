// The colliders of one board cell. VYQColliderBlock is one square cell of a block and casts the
// ray that decides whether the cell sees a door; VYQColliderGD is one cell of a gate. Both read
// their cell from the world position, rounded as the grid rounds. Main thread only.
#pragma once

#include "engine/math/math.h"
#include "engine/scene/component.h"

class VYQDoorInt;

class VYQColliderBlock : public eng::Component {
  ENG_COMPONENT(VYQColliderBlock)
 public:
  /// World x and y rounded to whole numbers, halves to the even neighbour.
  int posX() const;
  int posY() const;
  /// The first collider met by an unbounded ray from the cell's centre along `direction` is the
  /// given door's own collider on the layer "Door".
  bool IsRayToDoor(eng::Vector2 direction, const VYQDoorInt* door) const;

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
  }
};

class VYQColliderGD : public eng::Component {
  ENG_COMPONENT(VYQColliderGD)
 public:
  int posX() const;
  int posY() const;

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
  }
};

namespace BoardGrid {
/// Whole-number rounding with halves to the even neighbour.
int RoundHalfEven(float v);
}  // namespace BoardGrid
