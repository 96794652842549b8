// The board's shapes: meshes built from grid cells and the sizes every piece agrees on.
//
// A grid cell is 2 units; block cells are square colliders of 1.8 (so blocks at rest keep a 0.2
// gap); blocks stand 1.2 units above the floor (toward the camera, -z). Meshes are made once per
// shape and shared. Everything here is pure geometry; colours come from the colour materials.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/math/math.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace eng {
class GameObject;
class MeshRenderer;
}  // namespace eng

namespace BoardLook {

inline constexpr float kCell = 2.0f;
inline constexpr float kCellCollider = 1.8f;
inline constexpr float kBlockHeight = 1.2f;
/// Space left on each side of a block's outline.
inline constexpr float kBlockInset = 0.12f;
inline constexpr float kBlockBevel = 0.32f;
/// Height of door frames and gates above the floor.
inline constexpr float kDoorHeight = 0.7f;
inline constexpr float kGateHeight = 0.9f;
inline constexpr float kWallHeight = 1.0f;
/// How far a block slides on past its place when it goes out through a door.
inline constexpr float kOutSlide = 6.0f;

/// A block's body: its cells extruded and bevelled, inset by kBlockInset, front face at -height.
std::shared_ptr<eng::Mesh> BlockBody(const std::vector<eng::Vector2Int>& cells, float height = kBlockHeight);
/// The inner slab of a two-layer block, on top of the body.
std::shared_ptr<eng::Mesh> TopLayer(const std::vector<eng::Vector2Int>& cells);
/// A flat slab over the block's outline (ice, highlight), front face at `frontZ`.
std::shared_ptr<eng::Mesh> Cover(const std::vector<eng::Vector2Int>& cells, float frontZ, float thickness);
/// The part of a block's floor shadow that shows beside the body: the outline moved by `offset`,
/// less the body's own footprint (drawn under the body it would only be painted over), at z `z`.
std::shared_ptr<eng::Mesh> Shadow(const std::vector<eng::Vector2Int>& cells, eng::Vector2 offset, float z);
/// A bevelled disc (screw heads, the nail), centred on the origin, front face at -height.
std::shared_ptr<eng::Mesh> Disc(float radius, float height, int segments = 12);
/// A five-pointed star slab, front face at -height.
std::shared_ptr<eng::Mesh> Star(float outerRadius, float height);
/// A double-headed arrow along y (turn it for x), flat slab.
std::shared_ptr<eng::Mesh> Arrow(float length, float height);
/// A box with a bevelled front, of `size` (x, y) and `height`, centred on `center`, front at -height.
/// With `tile` its faces are cut into pieces no longer than that across the floor, so a thin part
/// laid on a long box (a door's star) is not drawn under the box's far-reaching triangles.
std::shared_ptr<eng::Mesh> BevelBox(eng::Vector2 size, eng::Vector2 center, float height, float bevel, float tile = 0);
/// A flat quad on the floor plane (z = 0 toward the camera), of `size` centred on `center`; `tile`
/// as for BevelBox.
std::shared_ptr<eng::Mesh> FloorQuad(eng::Vector2 size, eng::Vector2 center, float z = 0.0f, float tile = 0);

/// Centres of the cells in block-local units.
eng::Vector2 CellCenter(eng::Vector2Int cell);
/// Points near the convex outer corners of the shape (where screws sit), block-local.
std::vector<eng::Vector2> ScrewPoints(const std::vector<eng::Vector2Int>& cells);
/// The cell closest to the shape's middle (where the star and the nail sit).
eng::Vector2Int MiddleCell(const std::vector<eng::Vector2Int>& cells);

/// A material of one colour for the look's own parts (the first call makes it, later calls share it).
std::shared_ptr<eng::Material> SolidMaterial(const std::string& name, eng::Color color, int queue = -1);

/// Adds (or finds) a child with a mesh renderer showing `mesh` with `material`.
eng::MeshRenderer* MeshChild(eng::GameObject* parent, const std::string& name, std::shared_ptr<eng::Mesh> mesh,
                             std::shared_ptr<eng::Material> material, eng::Vector3 localPosition = {});

}  // namespace BoardLook
