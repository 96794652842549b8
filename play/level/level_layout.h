// Checks of a level layout before it is shown (docs/level-format.md): the board's size, every
// piece's colour, direction and status, counts of at least one, cells inside the board, doors on
// the board's edge facing out. A layout that fails is never shown; the reasons are logged.
#pragma once

#include <string>
#include <vector>

namespace eng {
class Prefab;
class GameObject;
}  // namespace eng

namespace LevelLayout {
/// Appends one line per fault of the layout; no line means the layout may be shown. Builds the
/// layout once under an inactive holder (no piece wakes) and throws it away again.
void Validate(const eng::Prefab& layout, std::vector<std::string>& errors);
/// The same for a layout tree that is built but not yet awake.
void ValidateTree(eng::GameObject* root, std::vector<std::string>& errors);
}  // namespace LevelLayout
