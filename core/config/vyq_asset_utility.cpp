#include "core/config/vyq_asset_utility.h"

#include "core/entry/vyq_game_entry_base.h"
#include "core/log/vyq_debug.h"
#include "core/text/vyq_string.h"
#include "framework/localization/language.h"
#include "framework/localization/localization_component.h"
#include "framework/utility/text.h"

namespace VYQAssetUtility {
namespace {

std::string Root() {
  if (VYQConfigComponent* config = VYQGameEntryBase::VYQConfig()) return config->Resources();
  static bool warned = false;
  if (!warned) {
    warned = true;
    VYQDebug::LogW0("VYQAssetUtility: no configuration is bound; asset paths have no resources root");
  }
  return {};
}

std::string LanguageFolder() {
  fw::LocalizationComponent* localization = VYQGameEntryBase::Localization();
  fw::Language language = localization ? localization->language() : fw::Language::English;
  const char* name = fw::LanguageName(language);
  return name ? name : "English";
}

}  // namespace

std::string GetConfigAsset(std::string_view assetName, VYQLoadType loadType) {
  return VYQString::Format("Assets/GameMain/Configs/{0}.{1}", assetName, loadType == VYQLoadType::Text ? "txt" : "bytes");
}

std::string GetDataTableAsset(std::string_view assetName, VYQLoadType loadType) {
  if (loadType == VYQLoadType::Text) return VYQString::Format("Assets/GameMain/{0}/DataTables/Txt/{1}.txt", Root(), assetName);
  return VYQString::Format("Assets/GameMain/{0}/DataTables/Bytes/{1}.bytes", Root(), assetName);
}

std::string GetDictionaryAsset(std::string_view assetName, VYQLoadType loadType) {
  const char* ext = loadType == VYQLoadType::Json ? "json" : loadType == VYQLoadType::Text ? "xml" : "bytes";
  return VYQString::Format("Assets/GameMain/{0}/Localization/{1}/Dictionaries/{2}.{3}", Root(), LanguageFolder(),
                           assetName, ext);
}

std::string GetFontAsset(std::string_view assetName) {
  return VYQString::Format("Assets/GameMain/{0}/Fonts/{1}.ttf", Root(), assetName);
}

std::string GetSceneAsset(std::string_view assetName) {
  return VYQString::Format("Assets/GameMain/{0}/Scenes/{1}.{2}", Root(), assetName, SceneExtension);
}

std::string GetSoundAsset(std::string_view assetName, std::string_view extension) {
  return VYQString::Format("Assets/GameMain/{0}/Sounds/{1}.{2}", Root(), assetName, extension);
}

std::string GetEntityAsset(std::string_view assetName, bool custom) {
  if (custom) return VYQString::Format("Assets/GameMain/{0}/{1}.prefab", Root(), assetName);
  return VYQString::Format("Assets/GameMain/{0}/Entity/{1}.prefab", Root(), assetName);
}

std::string GetUIFormAsset(std::string_view assetName, std::string_view moduleName, std::string_view rootName) {
  if (moduleName.empty()) return VYQString::Format("Assets/GameMain/{0}/UI/{1}.prefab", Root(), assetName);
  return VYQString::Format("Assets/GameMain/{0}/{1}/{2}/Prefabs/{3}.prefab", Root(), rootName, moduleName, assetName);
}

std::string GetUISpriteAsset(std::string_view assetName, std::string_view moduleName, std::string_view rootName) {
  if (moduleName.empty()) return VYQString::Format("Assets/GameMain/{0}/{1}/{2}.png", Root(), rootName, assetName);
  return VYQString::Format("Assets/GameMain/{0}/{1}/{2}/Sprites/{3}.png", Root(), rootName, moduleName, assetName);
}

std::string GetUIAsset(std::string_view assetName, std::string_view rootName) {
  return VYQString::Format("Assets/GameMain/{0}/{1}/{2}.png", Root(), rootName, assetName);
}

std::string GetUIFullPathAsset(std::string_view assetName, std::string_view rootName) {
  return VYQString::Format("Assets/GameMain/{0}/{1}/{2}", Root(), rootName, assetName);
}

std::string GetModuleFullPathAsset(std::string_view assetName, std::string_view rootName) {
  return GetUIFullPathAsset(assetName, rootName);
}

std::string GetMaterialAsset(std::string_view assetName, bool other) {
  if (other) return VYQString::Format("Assets/GameMain/{0}/{1}.mat", Root(), assetName);
  return VYQString::Format("Assets/GameMain/{0}/Material/{1}.mat", Root(), assetName);
}

std::string GetUIMaterialAsset(std::string_view assetName, std::string_view rootName) {
  return VYQString::Format("Assets/GameMain/{0}/{1}/Material/{2}.mat", Root(), rootName, assetName);
}

std::string GetTextureAsset(std::string_view assetName, std::string_view rootName) {
  return VYQString::Format("Assets/GameMain/{0}/{1}/{2}.png", Root(), rootName, assetName);
}

std::string GetPrefabAsset(std::string_view assetName, std::string_view rootName) {
  return VYQString::Format("Assets/GameMain/{0}/{1}/Prefabs/{2}.prefab", Root(), rootName, assetName);
}

std::string GetEffectPrefabAsset(std::string_view assetName) {
  return VYQString::Format("Assets/GameMain/{0}/Effects/Prefabs/{1}.prefab", Root(), assetName);
}

std::string GetAtlasAsset(std::string_view atlasName, std::string_view rootName) {
  size_t cut = atlasName.find('_');
  std::string_view folder = (cut == std::string_view::npos || cut == 0) ? atlasName : atlasName.substr(0, cut);
  return VYQString::Format("Assets/GameMain/{0}/{1}/{2}/Atlas/{3}.spriteatlas", Root(), rootName, folder, atlasName);
}

std::string GetModelAsset(std::string_view assetName, std::string_view rootName) {
  return VYQString::Format("Assets/GameMain/{0}/{1}/{2}.FBX", Root(), rootName, assetName);
}

std::string GetAnimationAsset(std::string_view assetName, std::string_view rootName) {
  return VYQString::Format("Assets/GameMain/{0}/{1}/{2}.anim", Root(), rootName, assetName);
}

std::string GetAssetFile(std::string_view assetName) {
  return VYQString::Format("Assets/GameMain/{0}/{1}.asset", Root(), assetName);
}

std::string GetCombinePath(const std::vector<std::string>& parts) {
  std::string path;
  for (const std::string& p : parts) {
    if (p.empty()) continue;
    if (p.front() == '/' || p.front() == '\\') {
      path = p;
    } else if (path.empty() || path.back() == '/' || path.back() == '\\') {
      path += p;
    } else {
      path += '/';
      path += p;
    }
  }
  return fw::text::NormalizePath(path);
}

}  // namespace VYQAssetUtility
