/*
 * Wires the running application together when the start scene begins and reads the texts that ship
 * with it. GameEntry::Start binds the framework modules, then the game's own components, and only
 * then sets the frame rate and touch mode. The built-in data component turns its text assets into
 * build information, version information and the first dictionary when its Init methods are
 * called.
 */
#include "startup/entry/game_entry.h"

#include "core/config/vyq_config_component.h"
#include "core/data/vyq_dictionary_data.h"
#include "core/entry/platform_component_base.h"
#include "core/log/vyq_debug.h"
#include "core/log/vyq_log_helper.h"
#include "core/time/vyq_time_utils.h"
#include "engine/assets/asset.h"
#include "engine/audio/audio_system.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas_scaler.h"
#include "framework/base/base_component.h"
#include "framework/localization/localization_component.h"
#include "platform/analytics/vyq_analytics_base.h"
#include "startup/media/vyq_resource_loader_component.h"

namespace {
// An empty path and an asset that fails to load both give "", so callers need a single empty()
// test.
std::string ReadText(const std::string& asset) {
  if (asset.empty()) return "";
  auto text = eng::Assets::Load<eng::TextAsset>(asset);
  return text ? text->text() : "";
}
}  // namespace

void VYQBuiltinDataComponent::InitBuildInfo() {
  const std::string build = ReadText(m_BuildInfoTextAsset);
  if (build.empty()) {
    VYQDebug::Info0("Build info can not be found or empty.");
    return;
  }
  // The version text is read only once the build information has parsed. If the version then
  // fails, BuildInfo stays filled while VersionInfo is empty, so test each one before use.
  BuildInfo = ::BuildInfo::FromPropertyJson(build);
  if (BuildInfo) {
    VersionInfo = VYQVersionInfo::FromJson(ReadText(m_VersionInfoTextAsset));
    if (VersionInfo) return;
  }
  VYQDebug::LogWarning0("Parse build info failure.");
}

void VYQBuiltinDataComponent::InitDefaultDictionary() {
  // The start-up texts show before the language's own dictionary loads: the built-in one is the
  // player's language when the game ships it, the configured one otherwise.
  fw::LocalizationComponent* localization = VYQGameEntryBase::Localization();
  std::string text;
  const std::string english = "/English/";
  const size_t at = m_DefaultDictionaryTextAsset.find(english);
  if (localization && at != std::string::npos) {
    std::string own = m_DefaultDictionaryTextAsset;
    // Only the first "/English/" is replaced: "Dict/English/Default.json" becomes
    // "Dict/German/Default.json" when the language name is "German".
    own.replace(at, english.size(), std::string("/") + fw::LanguageName(localization->language()) + "/");
    text = ReadText(own);
  }
  // Covers three cases at once: no localization component, a path without "/English/", and a
  // language whose file is missing or empty.
  if (text.empty()) text = ReadText(m_DefaultDictionaryTextAsset);
  if (text.empty()) {
    VYQDebug::Info0("Default dictionary can not be found or empty.");
    return;
  }
  if (!localization || !localization->ParseData(text))
    VYQDebug::LogWarning0("Parse default dictionary failure.");
}

template <class T>
T* GameEntry::Find() const {
  // A component on the entry's own object wins over one elsewhere in the scene.
  if (T* here = GetComponent<T>()) return here;
  return eng::GameObject::FindObjectOfType<T>(true);
}

void GameEntry::BindGameComponents() {
  s_config = Find<VYQConfigComponent>();
  SetVYQConfig(s_config.get());
  s_platform = Find<PlatformComponentBase>();
  SetPlatform(s_platform.get());
  s_builtin = Find<VYQBuiltinDataComponent>();
  s_builtinGame = Find<VYQBuiltinDataComponentGame>();
  eng::GameObject* camera = eng::GameObject::FindByPath("Builtin/UI/UICamera");
  // A missing object sets null, so users of the UI camera must be ready for that.
  SetUICamera(camera ? camera->GetComponent<eng::Camera>() : nullptr);
  eng::GameObject* root = eng::GameObject::FindByPath("Builtin/UI/UI Form Instances");
  SetCanvasScaler(root ? root->GetComponent<eng::CanvasScaler>() : nullptr);
  SetMainCamera(eng::Camera::main());
  s_hotfix = Find<HotFixComponent>();
  SetHotfix(s_hotfix.get());
  SetResourceLoader(Find<VYQResourceLoaderComponent>());
  s_analytics = VYQAnalyticsBase::Create();
}

void GameEntry::Start() {
  BindFrameworkComponents();
  BindGameComponents();
  VYQLogHelper::LogMessageReceived();
  // Base() is asked after BindFrameworkComponents has run; without a base component the frame rate
  // is left alone.
  if (fw::BaseComponent* base = Base()) base->set_frameRate(60);
  eng::Input::set_multiTouchEnabled(false);
}

void GameEntry::OnApplicationPause(bool paused) {
  if (eng::AudioSystem* audio = eng::AudioSystem::Find()) audio->PauseAll(paused);
}

void GameEntry::OnApplicationQuit() {
  if (VYQDictionaryData* record = VYQDictionaryData::Instance()) {
    // Stores the moment of quitting as text under "OffLineData", in the millisecond stamp format,
    // so a reader must parse it with that same format.
    record->SetValue("OffLineData", VYQTimeUtils::CurrentNetTime().ToString(VYQTimeUtils::StampFormatMillis));
  } else {
    VYQDebug::Error("VYQDictionaryData.Instance is null");
  }
}
