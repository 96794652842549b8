// GameEntry: the component on the start scene's root that binds the framework's modules and the
// game's own components to the entry accessors, finds the UI camera and the form root, installs
// the log capture and fixes the frame rate and the touch mode. Beside it: the built-in data (build
// and version information, the default dictionary) and the start-up form templates.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/entry/vyq_game_entry_base.h"
#include "startup/version/vyq_build_info.h"

class VYQAnalyticsBase;
class VYQConfigComponent;
class PlatformComponentBase;

/// The build information, the built-in version information and the default dictionary that ship
/// inside the application.
class VYQBuiltinDataComponent : public eng::Component {
  ENG_COMPONENT(VYQBuiltinDataComponent)
 public:
  /// Asset paths of the three texts ("" when the scene sets none).
  std::string m_BuildInfoTextAsset;
  std::string m_VersionInfoTextAsset;
  std::string m_DefaultDictionaryTextAsset;

  std::optional<::BuildInfo> BuildInfo;
  std::optional<VYQVersionInfo> VersionInfo;

  void InitBuildInfo();
  void InitDefaultDictionary();

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
    b.Field("m_BuildInfoTextAsset", &VYQBuiltinDataComponent::m_BuildInfoTextAsset);
    b.Field("m_VersionInfoTextAsset", &VYQBuiltinDataComponent::m_VersionInfoTextAsset);
    b.Field("m_DefaultDictionaryTextAsset", &VYQBuiltinDataComponent::m_DefaultDictionaryTextAsset);
  }
};

/// The templates of the start-up forms (prefab paths).
class VYQBuiltinDataComponentGame : public eng::Component {
  ENG_COMPONENT(VYQBuiltinDataComponentGame)
 public:
  std::string m_VYQUpdateResourceFormTemplate;
  std::string m_VYQConfirmFormTemplate;
  std::string m_LoadFormTemplate;

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
    b.Field("m_VYQUpdateResourceFormTemplate", &VYQBuiltinDataComponentGame::m_VYQUpdateResourceFormTemplate);
    b.Field("m_VYQConfirmFormTemplate", &VYQBuiltinDataComponentGame::m_VYQConfirmFormTemplate);
    b.Field("m_LoadFormTemplate", &VYQBuiltinDataComponentGame::m_LoadFormTemplate);
  }
};

/// The hot-fix component: no behaviour of its own.
class HotFixComponent : public eng::Component {
  ENG_COMPONENT(HotFixComponent)
 public:
  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
  }
};

class GameEntry : public VYQGameEntryBase {
  ENG_COMPONENT(GameEntry)
 public:
  static VYQConfigComponent* GameConfig() { return s_config.get(); }
  static PlatformComponentBase* GamePlatform() { return s_platform.get(); }
  static VYQBuiltinDataComponent* BuiltinData() { return s_builtin.get(); }
  static VYQBuiltinDataComponentGame* BuiltinDataGame() { return s_builtinGame.get(); }
  static HotFixComponent* HotFix() { return s_hotfix.get(); }
  static VYQAnalyticsBase* Analytics() { return s_analytics.get(); }

  static void BindFrameworkComponents() { VYQGameEntryBase::BindFrameworkComponents(); }
  void BindGameComponents();

  template <class B>
  static void Reflect(B& b) {
    VYQGameEntryBase::Reflect(b);
  }

 protected:
  void Start() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

 private:
  template <class T>
  T* Find() const;

  static inline eng::Ref<VYQConfigComponent> s_config;
  static inline eng::Ref<PlatformComponentBase> s_platform;
  static inline eng::Ref<VYQBuiltinDataComponent> s_builtin;
  static inline eng::Ref<VYQBuiltinDataComponentGame> s_builtinGame;
  static inline eng::Ref<HotFixComponent> s_hotfix;
  static inline std::shared_ptr<VYQAnalyticsBase> s_analytics;
};
