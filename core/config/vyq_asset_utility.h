// Every asset path the game hands to the resource system. Packaged assets live under
// "Assets/GameMain/", almost all of them under the resources root that the configuration names
// (VYQConfigComponent::Resources, {R} below), grouped by kind and, for UI, by root and module
// folders. Keeping the formats here fixes the on-disk layout of the packages. No operation checks
// that the asset exists. With no configuration bound, {R} is empty (logged once).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/config/vyq_config_component.h"

namespace VYQAssetUtility {

/// Scenes are prefab files in this engine.
inline constexpr const char* SceneExtension = "prefab";

/// "Assets/GameMain/Configs/{name}.txt" for Text, ".bytes" otherwise (no resources root).
std::string GetConfigAsset(std::string_view assetName, VYQLoadType loadType);
/// "Assets/GameMain/{R}/DataTables/Txt/{name}.txt" for Text, else ".../Bytes/{name}.bytes".
std::string GetDataTableAsset(std::string_view assetName, VYQLoadType loadType);
/// "Assets/GameMain/{R}/Localization/{language}/Dictionaries/{name}.{json|xml|bytes}" with the
/// localization's current language by its member name ("English").
std::string GetDictionaryAsset(std::string_view assetName, VYQLoadType loadType);
std::string GetFontAsset(std::string_view assetName);
std::string GetSceneAsset(std::string_view assetName);
std::string GetSoundAsset(std::string_view assetName, std::string_view extension);
/// Custom: "Assets/GameMain/{R}/{name}.prefab"; else under "Entity/".
std::string GetEntityAsset(std::string_view assetName, bool custom);
/// No module: "Assets/GameMain/{R}/UI/{name}.prefab" (the root is ignored); else
/// "Assets/GameMain/{R}/{root}/{module}/Prefabs/{name}.prefab".
std::string GetUIFormAsset(std::string_view assetName, std::string_view moduleName, std::string_view rootName);
/// No module: "Assets/GameMain/{R}/{root}/{name}.png"; else ".../{root}/{module}/Sprites/{name}.png".
std::string GetUISpriteAsset(std::string_view assetName, std::string_view moduleName, std::string_view rootName);
std::string GetUIAsset(std::string_view assetName, std::string_view rootName);
/// The asset name carries its own extension.
std::string GetUIFullPathAsset(std::string_view assetName, std::string_view rootName);
std::string GetModuleFullPathAsset(std::string_view assetName, std::string_view rootName);
/// Other: "Assets/GameMain/{R}/{name}.mat"; else under "Material/".
std::string GetMaterialAsset(std::string_view assetName, bool other);
std::string GetUIMaterialAsset(std::string_view assetName, std::string_view rootName);
std::string GetTextureAsset(std::string_view assetName, std::string_view rootName);
std::string GetPrefabAsset(std::string_view assetName, std::string_view rootName);
std::string GetEffectPrefabAsset(std::string_view assetName);
/// "Assets/GameMain/{R}/{root}/{folder}/Atlas/{atlas}.spriteatlas"; the folder is the atlas name
/// up to its first "_" (the whole name when it has none or starts with one).
std::string GetAtlasAsset(std::string_view atlasName, std::string_view rootName);
std::string GetModelAsset(std::string_view assetName, std::string_view rootName);
std::string GetAnimationAsset(std::string_view assetName, std::string_view rootName);
std::string GetAssetFile(std::string_view assetName);
/// The parts joined as path parts (an absolute part restarts the path), with forward slashes.
std::string GetCombinePath(const std::vector<std::string>& parts);

}  // namespace VYQAssetUtility
