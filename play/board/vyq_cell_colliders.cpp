/*
 * Turns a cell's world position into whole grid numbers and tests, with one physics ray, whether a
 * given door is the first thing a block cell meets in a direction.
 */
#include "play/board/vyq_cell_colliders.h"

#include <cfenv>
#include <cmath>

#include "engine/physics/physics2d.h"
#include "engine/scene/layers.h"
#include "play/board/vyq_door.h"

namespace BoardGrid {
// Ties go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
int RoundHalfEven(float v) {
  // nearbyint rounds by the current mode, which the game never changes from to-nearest-even.
  return int(std::nearbyint(v));
}
}  // namespace BoardGrid

int VYQColliderBlock::posX() const { return BoardGrid::RoundHalfEven(transform()->position().x); }
int VYQColliderBlock::posY() const { return BoardGrid::RoundHalfEven(transform()->position().y); }

bool VYQColliderBlock::IsRayToDoor(eng::Vector2 direction, const VYQDoorInt* door) const {
  if (!door) return false;
  const eng::Vector3 p = transform()->position();
  eng::RaycastHit2D hit = eng::Physics2D::Raycast({p.x, p.y}, direction);
  if (!hit) return false;
  eng::GameObject* go = hit.collider->gameObject();
  static const int doorLayer = eng::Layers::Define("Door");
  // The first hit alone decides: a collider on another layer in front of the door makes the answer
  // false.
  if (go->layer() != doorLayer) return false;
  auto* other = go->GetComponent<VYQDoor>();
  return other && other->GetDoorId() == door->GetDoorId();
}

int VYQColliderGD::posX() const { return BoardGrid::RoundHalfEven(transform()->position().x); }
int VYQColliderGD::posY() const { return BoardGrid::RoundHalfEven(transform()->position().y); }
