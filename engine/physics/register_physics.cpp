#include "engine/physics/physics2d.h"
#include "engine/scene/reflect.h"

namespace eng {

// Components and data classes of this module that prefabs may name.
void RegisterPhysicsTypes() {
  auto& r = TypeRegistry::Get();
  r.RegisterComponent<Rigidbody2D>("Rigidbody2D");
  r.RegisterComponent<BoxCollider2D>("BoxCollider2D");
  r.RegisterComponent<CircleCollider2D>("CircleCollider2D");
  r.RegisterComponent<PolygonCollider2D>("PolygonCollider2D");
}

}  // namespace eng
