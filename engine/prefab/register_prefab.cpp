#include "engine/prefab/internal/prefab_internal.h"
#include "engine/prefab/prefab.h"
#include "engine/scene/reflect.h"
#include "engine/ui/rect_transform.h"

namespace eng {

// Components and data classes of this module that prefabs may name, and the ".prefab" loader.
void RegisterPrefabTypes() {
  // Transform subclasses that a "transform" block may name and that clones recreate.
  detail::RegisterTransformAdder("RectTransform", [](GameObject* go) -> Transform* {
    return go->AddComponent<RectTransform>();
  });
  // Model templates (".fbx" paths) are object trees too: a prefab file under the model's name.
  Assets::RegisterBytesLoader(typeid(Prefab), {".prefab", ".fbx"},
                              [](std::string& bytes, const std::string& assetPath) -> std::shared_ptr<Asset> {
                                Json j = Json::parse(bytes, nullptr, false);
                                if (j.is_discarded()) {
                                  Assets::SetLoadError("malformed JSON");
                                  return nullptr;
                                }
                                if (!j.is_object()) {
                                  Assets::SetLoadError("a prefab is a JSON object");
                                  return nullptr;
                                }
                                return Prefab::FromJson(std::move(j), assetPath);
                              });
}

}  // namespace eng
