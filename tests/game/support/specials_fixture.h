// Fixture of the tests of items and linked blocks: the board fixture with drags by whole cells, a
// wait for a door that took a block to come back up, and the item of a block.
#pragma once

#include "tests/game/support/board_fixture.h"

namespace playtest {

class Specials : public Board {
 protected:
  /// Drags a block straight by whole cells (dx, dy), one cell beyond for an exit.
  void DragBy(VYQBlock* b, float dx, float dy) { Drag(b, b->transform()->position() + eng::Vector3(2 * dx, 2 * dy, 0)); }
  /// Until the door that took a block is back up.
  void Settle() { Frames(70); }
  template <class T>
  T* ItemOf(VYQBlock* b) {
    return b->gameObject()->GetComponentInChildren<T>(true);
  }
};

}  // namespace playtest
