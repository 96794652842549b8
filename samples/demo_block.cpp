/*
 * Turns a block's grid cells into an extruded mesh when the block awakes, and rotates it each
 * frame if it has a spin. The two free functions prepare the scene: one registers the demo's
 * component types by name, the other instantiates the prefab.
 */
#include "samples/demo_block.h"

#include "samples/demo_drag.h"
#include "samples/demo_list.h"
#include "samples/demo_video.h"

#include "engine/assets/asset.h"
#include "engine/core/log.h"
#include "engine/prefab/prefab.h"
#include "engine/runtime/time.h"

namespace demo {

void DemoBlock::Awake() {
  auto* filter = gameObject()->GetOrAddComponent<eng::MeshFilter>();
  gameObject()->GetOrAddComponent<eng::MeshRenderer>();
  eng::Mesh::ExtrudeOptions o;
  o.bevel = bevel;
  o.frontZ = -0.5f;
  o.depth = 1.0f;
  o.color = eng::Color32(color);
  // Centre the shape on the object's origin.
  int minX = 1 << 30, minY = 1 << 30, maxX = -(1 << 30), maxY = -(1 << 30);
  for (auto c : cells) {
    minX = std::min(minX, c.x);
    minY = std::min(minY, c.y);
    maxX = std::max(maxX, c.x + 1);
    maxY = std::max(maxY, c.y + 1);
  }
  // A cell fills one unit from its coordinate, hence the + 1 above: cells at x 0 and 2 span 0 to
  // 3, so the x origin is -1.5. With no cells the starting limits cancel out to 0.
  o.origin = {-(minX + maxX) * 0.5f, -(minY + maxY) * 0.5f};
  filter->sharedMesh = eng::Mesh::CreateExtrudedCells(cells, o);
}

void DemoBlock::Update() {
  if (spin != 0) transform()->Rotate({0, spin * eng::Time::deltaTime(), 0});
}

void RegisterDemoTypes() {
  auto& types = eng::TypeRegistry::Get();
  types.RegisterComponent<DemoBlock>("DemoBlock");
  types.RegisterComponent<DemoDrag>("DemoDrag");
  types.RegisterComponent<DemoList>("DemoList");
  types.RegisterComponent<DemoVideo>("DemoVideo");
}

eng::GameObject* LoadDemoScene() {
  auto prefab = eng::Assets::Load<eng::Prefab>("Assets/Demo/Demo.prefab");
  if (!prefab) {
    eng::Log::Error("demo scene prefab missing");
    return nullptr;
  }
  return eng::Instantiate(prefab);
}

}  // namespace demo
