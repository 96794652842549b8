#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/render/sprite_atlas_manager.h"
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
  r.RegisterComponent<SkinnedMeshRenderer>("SkinnedMeshRenderer");
  RegisterTextureLoaders();
  SpriteAtlasManager::RegisterLoader();
  RegisterMaterialLoader();
  RegisterMeshLoader();
}

}  // namespace eng
