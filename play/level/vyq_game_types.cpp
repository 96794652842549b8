/*
 * Sorts colours by the numeric ranges of their enum values, so blocks, doors and gates are matched
 * by integer arithmetic.
 */
#include "play/level/vyq_game_types.h"

namespace ColorRules {

bool IsKnown(BlockColor c) { return eng::EnumToName(c) != nullptr; }

bool IsStar(BlockColor c) { return int(c) >= 100 && int(c) <= 199; }

bool DoorTakes(BlockColor block, BlockColor door) {
  const int c = int(block), d = int(door);
  if (c >= 100 && c <= 199) return c == d;
  if (c >= 200) return false;
  // Red (0) passes a Red_Star door (100), since 100 - 100 = 0; a star block needs its own star
  // door.
  return d < 100 ? c == d : c == d - 100;
}

bool GateMatches(BlockColor block, BlockColor gate) {
  int c = int(block);
  if (c >= 100 && c <= 199) c -= 100;
  return c == int(gate);
}

BlockColor PlainOf(BlockColor c) {
  switch (c) {
    case BlockColor::Khaki_Star: return BlockColor::Khaki;
    case BlockColor::Brown_Star: return BlockColor::Brown;
    default: return IsStar(c) ? BlockColor(int(c) - 100) : c;
  }
}

}  // namespace ColorRules
