#include "engine/assets/data_asset.h"
#include "engine/scene/reflect.h"

namespace eng {

namespace DataAssets::detail {
std::shared_ptr<Asset> LoadDataAssetBytes(const std::string& bytes, const std::string& assetPath);
}

// Components and data classes of this module that prefabs may name, and the ".asset" loader.
void RegisterAssetTypes() {
  Assets::RegisterBytesLoader(typeid(DataAsset), {".asset"},
                              [](std::string& bytes, const std::string& assetPath) -> std::shared_ptr<Asset> {
                                return DataAssets::detail::LoadDataAssetBytes(bytes, assetPath);
                              });
}

}  // namespace eng
