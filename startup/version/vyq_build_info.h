// The build's own configuration (BuildInfo), the version file the server publishes
// (VYQVersionInfo), device-model rows, and the procedure base of a version check.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "framework/procedure/procedure.h"

/// Where to check for versions and where the application is downloaded on each platform.
class BuildInfo {
 public:
  const std::string& GameVersion() const { return mGameVersion; }
  void SetGameVersion(std::string v) { mGameVersion = std::move(v); }
  int InternalGameVersion() const { return mInternalGameVersion; }
  void SetInternalGameVersion(int v) { mInternalGameVersion = v; }
  const std::string& NewVersion() const { return mNewVersion; }
  const std::string& ResourceVersionName() const { return mResourceVersionName; }
  const std::string& CheckVersionUrl() const { return mCheckVersionUrl; }
  const std::string& CheckVersionIosUrl() const { return mCheckVersionIosUrl; }
  const std::string& CheckVersionAndroidUrl() const { return mCheckVersionAndroidUrl; }
  const std::string& CheckVersionMacOSUrl() const { return mCheckVersionMacOSUrl; }
  const std::string& CheckVersionWindowsUrl() const { return mCheckVersionWindowsUrl; }
  const std::string& StandaloneAppUrl() const { return mStandaloneAppUrl; }
  const std::string& IosAppUrl() const { return mIosAppUrl; }
  const std::string& MacOSAppUrl() const { return mMacOSAppUrl; }
  const std::string& WindowsAppUrl() const { return mWindowsAppUrl; }
  int Stronger() const { return mStronger; }
  const std::string& AndroidAppUrl() const { return mAndroidAppUrl; }
  const std::string& ResourceUrl() const { return mResourceUrl; }
  void SetResourceUrl(std::string v) { mResourceUrl = std::move(v); }

  /// Reads members by property name ("GameVersion", ...); a missing member keeps its empty value.
  /// None when the text is not a JSON object.
  static std::optional<BuildInfo> FromPropertyJson(const std::string& text);
  /// Reads members by stored field name ("mGameVersion", ...), the engine's JSON form.
  static std::optional<BuildInfo> FromFieldJson(const std::string& text);
  /// The stored form, fields in their declared order.
  nlohmann::ordered_json ToFieldJson() const;

 private:
  template <class F>
  void ForEachField(F&& f);

  std::string mGameVersion;
  int mInternalGameVersion = 0;
  std::string mNewVersion;
  std::string mResourceVersionName;
  std::string mCheckVersionUrl;
  std::string mCheckVersionIosUrl;
  std::string mCheckVersionAndroidUrl;
  std::string mCheckVersionMacOSUrl;
  std::string mCheckVersionWindowsUrl;
  std::string mStandaloneAppUrl;
  std::string mIosAppUrl;
  std::string mMacOSAppUrl;
  std::string mWindowsAppUrl;
  int mStronger = 0;
  std::string mAndroidAppUrl;
  std::string mEND_OF_JSON;
  std::string mResourceUrl;
};

/// The version file of the server.
struct VYQVersionInfo {
  bool ForceGameUpdate = false;
  std::string LatestGameVersion;
  std::string InternalGameVersion;
  int InternalResourceVersion = 0;
  std::string GameUpdateUrl;
  std::string GameUpdateTestUrl;
  int VersionListLength = 0;
  int VersionListHashCode = 0;
  int VersionListZipLength = 0;
  int VersionListZipHashCode = 0;

  /// None when the text is not a JSON object; members of the wrong type keep their default.
  static std::optional<VYQVersionInfo> FromJson(const std::string& text);
};

enum class VYQQualityLevelType : uint8_t {
  Fastest = 0,
  Fast = 1,
  Simple = 2,
  Good = 3,
  Beautiful = 4,
  Fantastic = 5
};

/// One row of the device-model list (a build asset that nothing reads yet).
class VYQDeviceModel {
 public:
  VYQDeviceModel(std::string device, std::string model, VYQQualityLevelType level)
      : m_DeviceName(std::move(device)), m_ModelName(std::move(model)), m_QualityLevel(level) {}
  const std::string& DeviceName() const { return m_DeviceName; }
  const std::string& ModelName() const { return m_ModelName; }
  VYQQualityLevelType QualityLevel() const { return m_QualityLevel; }

 private:
  std::string m_DeviceName;
  std::string m_ModelName;
  VYQQualityLevelType m_QualityLevel = VYQQualityLevelType::Fastest;
};

/// A procedure of the start-up machine that says whether its dialogs are the platform's own.
class VYQProcedureBase : public fw::ProcedureBase {
 public:
  virtual bool UseNativeDialog() const = 0;
};

/// Helpers of a version check: version names, the platform folder, device entries and the remote
/// configuration flags.
class VYQCheckVersionBase : public VYQProcedureBase {
 public:
  bool UseNativeDialog() const override { return true; }
  /// "1_0_0" of the configuration's "1.0.0", kept once made; "" (not kept) unless it has 3 parts.
  std::string GetConfigVersionName();
  /// "{config version}_{internal resource version}" with the kept config version as it is now.
  std::string GetResourceVersionName() const;
  /// The folder of this platform's files ("Android" on the desktop, which runs the phone's paths).
  static std::string GetPlatformPath();
  /// The last object of an array whose "gaid" text equals `gaid`; none otherwise.
  static std::optional<nlohmann::json> ContainsGaid(const nlohmann::json& list, const std::string& gaid);
  /// Registers each member of the object as a remote configuration group.
  virtual void ParseConfig(const nlohmann::ordered_json& config);

  std::optional<std::string> mCurConfigVersion;
  VYQVersionInfo m_VYQVersionInfo;
  BuildInfo m_BuildInfo;
};
