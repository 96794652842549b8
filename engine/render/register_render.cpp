#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/reflect.h"

namespace eng {

// Components and data classes of this module that prefabs may name, and the asset loaders.
void RegisterRenderTypes() {
  auto& r = TypeRegistry::Get();
  r.RegisterComponent<Camera>("Camera");
  r.RegisterComponent<SpriteRenderer>("SpriteRenderer");
  r.RegisterComponent<MeshFilter>("MeshFilter");
  r.RegisterComponent<MeshRenderer>("MeshRenderer");
  RegisterTextureLoaders();
  RegisterMaterialLoader();
  RegisterMeshLoader();
}

}  // namespace eng
