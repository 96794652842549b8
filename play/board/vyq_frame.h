// VYQFrame is the base of every board piece: the snap to the 2-unit grid (walls use 1) and the
// display refresh. Main thread only.
#pragma once

#include "engine/math/math.h"
#include "engine/scene/component.h"

class VYQFrame : public eng::Component {
  ENG_COMPONENT(VYQFrame)
 public:
  /// Moves the piece to its snapped position (grid step 2, z 0).
  virtual void SnapToGrid();
  /// The snapped position without moving the piece.
  virtual eng::Vector3 GetSnappedPosition() const;
  /// Snaps; derived pieces then refresh their look.
  virtual void UpdateDisplay();

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
  }
};
