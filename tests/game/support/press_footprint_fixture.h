// Fixture of the press-picking tests: a block's cell centres and whether a press at a point starts
// its drag.
#pragma once

#include <string>

#include "engine/scene/game_object.h"
#include "play/board/vyq_block.h"
#include "tests/game/support/board_fixture.h"

namespace playtest {

class PressFootprint : public Board {
 protected:
  /// World centre of the block's i-th cell collider.
  eng::Vector3 Cell(VYQBlock* b, int i) {
    eng::GameObject* go = b->gameObject()->Find("Cells/Cell_" + std::to_string(i));
    return go ? go->transform()->position() : eng::Vector3{};
  }
  /// Whether a press at the point starts a drag of the block; the press is let go again.
  bool Picks(VYQBlock* b, eng::Vector3 at) {
    Press(at);
    Frames(2);
    const bool picked = b->isDragging;
    Release(at);
    Frames(2);
    return picked;
  }
};

}  // namespace playtest
