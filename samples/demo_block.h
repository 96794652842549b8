// A board-style block for the demo scene: grid cells extruded into a bevelled mesh.
#pragma once

#include <vector>

#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/scene/game_object.h"

namespace demo {

class DemoBlock : public eng::Component {
  ENG_COMPONENT(DemoBlock)
 public:
  std::vector<eng::Vector2Int> cells{{0, 0}};
  eng::Color color{0.9f, 0.3f, 0.3f, 1};
  float bevel = 0.12f;
  /// Degrees per second of a gentle turn about y, so the bevel catches the light.
  float spin = 0;

  void Awake() override;
  void Update() override;

  template <class B>
  static void Reflect(B& b) {
    eng::Component::Reflect(b);
    b.Field("cells", &DemoBlock::cells);
    b.Field("color", &DemoBlock::color);
    b.Field("bevel", &DemoBlock::bevel);
    b.Field("spin", &DemoBlock::spin);
  }
};

void RegisterDemoTypes();
/// Builds the demo scene from its prefab. Null when the prefab cannot be loaded.
eng::GameObject* LoadDemoScene();

}  // namespace demo
