// The sounds of a piece the player drags, each once at its event: picked up; stopped by a wall or
// another piece while the finger pulls on (once, and again only after it has moved freely, so a
// piece held against a wall bumps once and not every step); settled into another cell after the
// release. The let-go sound is the piece's own (a block and a linked group differ).
#pragma once

#include "engine/math/math.h"

class PieceSounds {
 public:
  /// The drag begins with the piece at rest at `position`.
  void PickedUp(eng::Vector3 position);
  /// Each fixed step of the drag, before the piece is moved: where it is and the move asked of it.
  void Step(eng::Vector3 position, eng::Vector2 asked);
  /// The release's snap has brought the piece to rest at `position`.
  void Settled(eng::Vector3 position);

  /// Shortest move a step that can count as stopped, in board units (a fortieth of a cell).
  static constexpr float kMinAsk = 0.05f;

 private:
  eng::Vector3 from_;
  eng::Vector3 lastPosition_;
  eng::Vector2 lastAsked_;
  bool stepped_ = false;
  bool stopped_ = false;
};
