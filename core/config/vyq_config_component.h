// VYQConfigComponent: the game's build and run configuration, a framework module on the start
// scene. It holds the channel, the data load type, version numbers and game id for server
// requests, server addresses by name, the custom typed values (log switches, data-row names,
// resource secrets), the advertisement anchors, the remote values of the version file and debug
// overrides, and loads the localization dictionary of the current language.
//
// Values are set in the scene; the built-in settings file (Assets/Config/BuiltinSettings.json)
// fills whatever the scene leaves unset when the component wakes, so ids and secrets never stand
// in the code. Secrets are never logged. Everybody reaches it through VYQGameEntryBase::VYQConfig().
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/collections/vyq_typed_dictionaries.h"
#include "core/data/vyq_group.h"
#include "engine/scene/reflect.h"
#include "framework/base/framework_component.h"

namespace fw {
class GameEventArgs;
}

/// How data tables and dictionaries are stored.
enum class VYQLoadType { Text = 0, Bytes = 1, OnlyTextInEditor = 2, Json = 3 };
ENG_ENUM_NAMES(VYQLoadType, {"Text", 0}, {"Bytes", 1}, {"OnlyTextInEditor", 2}, {"Json", 3})

class VYQConfigComponent : public fw::FrameworkComponent {
  ENG_COMPONENT(VYQConfigComponent)
 public:
  /// Ticks after the framework's own configuration module.
  static constexpr int kPriority = 58;
  /// Channel of the UI bus event "Language" that follows a loaded dictionary.
  static constexpr int kUIChannel = 90000;

  VYQConfigComponent();
  ~VYQConfigComponent() override;
  int Priority() const override { return kPriority; }
  /// Fills unset values from the built-in settings file.
  void OnFrameworkInit() override;
  void OnFrameworkShutdown() override { Unsubscribe(); }

  // ---- custom values ----
  /// False for a missing key.
  bool CustomBool(const std::string& key) const;
  /// "" for a missing key.
  std::string CustomStr(const std::string& key) const;
  /// Null for a missing key.
  eng::GameObject* CustomObject(const std::string& key) const;
  /// A missing key is logged and gives the type's zero value (null for assets).
  eng::Vector3 CustomVec3(const std::string& key) const;
  std::shared_ptr<eng::Sprite> CustomSprite(const std::string& key) const;
  std::shared_ptr<eng::Font> CustomFont(const std::string& key) const;
  int CustomInt(const std::string& key) const;
  float CustomFloat(const std::string& key) const;

  // ---- advertisement values (same rules) ----
  bool AdConfigBool(const std::string& key) const;
  std::string AdConfigStr(const std::string& key) const;
  eng::GameObject* AdConfigObject(const std::string& key) const;
  eng::Vector3 AdConfigVec3(const std::string& key) const;
  std::shared_ptr<eng::Sprite> AdConfigSprite(const std::string& key) const;
  std::shared_ptr<eng::Font> AdConfigFont(const std::string& key) const;
  int AdConfigInt(const std::string& key) const;
  float AdConfigFloat(const std::string& key) const;

  /// Resources root folder under "Assets/GameMain/" (custom "CustomVYQResources"), read until set.
  const std::string& Resources();
  /// LoadType, except that OnlyTextInEditor reads as Bytes.
  VYQLoadType GetLoadType() const;

  /// The platform's device identifier, or "" when no platform is bound.
  std::string DeviceUniqueIdentifier() const;
  /// Keeps the platform's identifier while no debug id is set; otherwise stores the given one.
  void SetDeviceUniqueIdentifier(const std::string& value);
  const std::string& OpenIdUniqueIdentifier() const { return DebugOpenId; }
  void SetOpenIdUniqueIdentifier(const std::string& value) { DebugOpenId = value; }

  bool IsDebug() const { return CustomBool("isDebug"); }
  bool IsLogLocalWriter() const { return CustomBool("LogLocalWriter"); }
  /// False before the configuration and the platform are bound; true on a debug platform; else
  /// the custom "ShowNetLog".
  static bool IsShowNetLog();

  /// Adds a test device to the advertisement test devices (a repeated key is logged and kept).
  virtual void AdTestDeviceIdsc(const std::string& key, const std::string& value);
  /// Adds a remote value; a key that is already present is refused with an error line (the first
  /// value stays).
  virtual void AddRemoteConfigDic(const std::string& key, const VYQGroup& value);

  /// Loads the localization dictionary of the current language; on success pushes "Language" on
  /// the UI channel (next frame). The raw strings are removed first either way.
  void LoadDictionary(const std::string& dictionaryName);
  /// Removes this component's two dictionary-load handlers.
  void Unsubscribe();

  // ---- dictionaries ----
  VYQStringDictionary& NetConfigs() { return netConfigs; }
  VYQStringDictionary& AbTestDic() { return mAbTestDic; }
  VYQStringDictionary& QrConfigs() { return mQrConfigs; }
  VYQGroupDictionary& CustomDic() { return mCustomDic; }
  VYQGroupDictionary& AdConfigDic() { return mAdConfigDic; }
  VYQStringDictionary& TestDeviceIds() { return mTestDeviceIds; }
  VYQGroupDictionary& RemoteConfigDic() { return mRemoteConfigDic; }
  const VYQGroupDictionary& CustomDic() const { return mCustomDic; }
  const VYQGroupDictionary& RemoteConfigDic() const { return mRemoteConfigDic; }
  bool isallowed() const { return Isallowed; }
  void setIsallowed(bool v) { Isallowed = v; }

  // Fields edited in the scene (declaration order is the stored order).
  std::string ChannelName = "default";
  VYQLoadType LoadType = VYQLoadType::OnlyTextInEditor;
  int DataVersion = 1;
  int CodeVersion = 1;
  std::string VersionName = "1.0.0";
  int GameId = 1;
  bool IsDebugTestUrl = false;
  bool IsDebugDeviceID = false;
  std::string DebugDeviceUniqueID;
  bool IsDebugOpenId = false;
  /// Empty in code: the built-in settings give its value.
  std::string DebugOpenId;

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
    b.Field("netConfigs", &VYQConfigComponent::netConfigs);
    b.Field("mAbTestDic", &VYQConfigComponent::mAbTestDic);
    b.Field("mQrConfigs", &VYQConfigComponent::mQrConfigs);
    b.Field("mCustomDic", &VYQConfigComponent::mCustomDic);
    b.Field("_Resources", &VYQConfigComponent::_Resources);
    b.Field("mAdConfigDic", &VYQConfigComponent::mAdConfigDic);
    b.Field("ChannelName", &VYQConfigComponent::ChannelName);
    b.Field("LoadType", &VYQConfigComponent::LoadType);
    b.Field("DataVersion", &VYQConfigComponent::DataVersion);
    b.Field("CodeVersion", &VYQConfigComponent::CodeVersion);
    b.Field("VersionName", &VYQConfigComponent::VersionName);
    b.Field("GameId", &VYQConfigComponent::GameId);
    b.Field("IsDebugTestUrl", &VYQConfigComponent::IsDebugTestUrl);
    b.Field("IsDebugDeviceID", &VYQConfigComponent::IsDebugDeviceID);
    b.Field("DebugDeviceUniqueID", &VYQConfigComponent::DebugDeviceUniqueID);
    b.Field("IsDebugOpenId", &VYQConfigComponent::IsDebugOpenId);
    b.Field("DebugOpenId", &VYQConfigComponent::DebugOpenId);
    b.Field("mTestDeviceIds", &VYQConfigComponent::mTestDeviceIds);
    b.Field("Isallowed", &VYQConfigComponent::Isallowed);
    b.Field("mRemoteConfigDic", &VYQConfigComponent::mRemoteConfigDic);
  }

 private:
  void OnLoadDictionarySuccess(const void* sender, const fw::GameEventArgs& e);
  void OnLoadDictionaryFailure(const void* sender, const fw::GameEventArgs& e);

  VYQStringDictionary netConfigs;
  VYQStringDictionary mAbTestDic;
  VYQStringDictionary mQrConfigs;
  VYQGroupDictionary mCustomDic;
  std::string _Resources;
  VYQGroupDictionary mAdConfigDic;
  VYQStringDictionary mTestDeviceIds;
  bool Isallowed = false;
  VYQGroupDictionary mRemoteConfigDic;
};
