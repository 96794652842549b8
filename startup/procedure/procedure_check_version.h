// ProcedureCheckVersion: where the resources come from before they are updated. Online it fetches
// "version.txt" (the build configuration) from the common server, then the version file it names,
// points the resource module at that version's update folder and brings the version list up to
// date. Offline, or when the version list cannot be fetched, it uses the version saved by an earlier
// start or the one built into the application. Then the resource update runs. With the resources
// packed inside the application it only initialises them and goes to the preload.
//
// A version list that cannot be updated is asked for again after a pause that grows from 1 s to
// 30 s, so a start-up without network waits without hammering the server.
#pragma once

#include <optional>
#include <string>

#include "framework/resource/resource_component.h"
#include "startup/procedure/procedure_base.h"
#include "startup/version/vyq_build_info.h"

class ProcedureCheckVersion : public ProcedureBase {
 public:
  static constexpr const char* kBuildInfoKey = "VYQProcedureBuildInfo_";
  static constexpr const char* kVersionInfoKey = "VYQProcedureVersionInfo_";
  static constexpr const char* kConfigUserData = "CheckVersionUrl";
  static constexpr int kMaxRetries = 3;
  static constexpr float kFirstPause = 1.0f;
  static constexpr float kLongestPause = 30.0f;

  /// The update folder name of the version in use ("1_0_0_5").
  static inline std::string VersionFolder;

  /// "{a}_{b}_{c}_{resource version}" of the configuration's version name; "" unless it has 3 parts.
  static std::string GetVersionFolder(const VYQVersionInfo& info);
  /// "MacOS", "IOS" or "Android" (every other platform, the desktop included).
  static std::string GetPlatformPath();
  /// The check-version address of the configuration for this device.
  static std::string GetCheckVersionUrl(const BuildInfo& info);
  /// The update prefix of a version: its update address, folder and platform, joined by "/".
  static std::string UpdatePrefixOf(const std::string& updateUrl, const std::string& folder);
  /// Whether a version file's update address may serve our packages: an http(s) address.
  static bool IsUsableUpdateUrl(const std::string& url);
  /// The version record as saved under kVersionInfoKey.
  static std::string VersionInfoToJson(const VYQVersionInfo& info);

  const std::optional<VYQVersionInfo>& versionInfo() const { return m_VersionInfo; }
  const std::optional<BuildInfo>& buildInfo() const { return m_BuildInfo; }
  int retryCount() const { return m_RetryCount; }
  /// Pause before the next version-list attempt after a failure.
  float nextPause() const { return m_NextPause; }
  /// Seconds until a waiting version-list attempt (negative when none waits).
  float waitingFor() const { return m_WaitLeft; }

 protected:
  void OnInit(fw::ProcedureOwner& owner) override;
  void OnEnter(fw::ProcedureOwner& owner) override;
  void OnUpdate(fw::ProcedureOwner& owner, float elapsed, float realElapsed) override;
  void OnLeave(fw::ProcedureOwner& owner, bool isShutdown) override;

 private:
  void CheckVersion();
  void RequestConfig();
  void RequestVersion();
  void CheckVersionList();
  void StartOffline();
  void GoUpdateResource();
  void UseVersion(const VYQVersionInfo& info);
  /// Asks for the configuration (isConfig) or the version file; its answer comes to the two below.
  void Request(const std::string& url, bool isConfig);
  void OnConfigAnswer(const std::string& text);
  void OnVersionAnswer(const std::string& text);
  /// Repeats the configuration or version request at once, or moves on after the third repeat.
  void RetryAfterFailure(bool isConfig);
  void OnUpdateVersionListSuccess(const std::string& downloadPath, const std::string& downloadUri);
  void OnUpdateVersionListFailure(const std::string& downloadUri, const std::string& errorMessage);
  void RetryVersionListLater(std::string reason, bool offline);

  std::optional<VYQVersionInfo> m_VersionInfo;
  std::optional<BuildInfo> m_BuildInfo;
  fw::UpdateVersionListCallbacks m_UpdateVersionListCallbacks;
  fw::ProcedureOwner* m_ProcedureOwner = nullptr;
  int m_RetryCount = 0;
  float m_NextPause = kFirstPause;
  float m_WaitLeft = -1;
  bool m_WaitOffline = false;  // the waiting attempt is the offline start, else the list check
  bool m_Active = false;
  int m_Entry = 0;  // bumped on every entry and leave, so late answers of another visit are dropped
};
