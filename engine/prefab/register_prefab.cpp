#include "engine/prefab/prefab.h"
#include "engine/scene/reflect.h"

namespace eng {

// Components and data classes of this module that prefabs may name, and the ".prefab" loader.
void RegisterPrefabTypes() {
  Assets::RegisterBytesLoader(typeid(Prefab), {".prefab"},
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
