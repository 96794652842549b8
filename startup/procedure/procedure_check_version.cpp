/*
 * Decides which resource version the game runs with, then hands over to the resource update, or
 * straight to the preload when resources come from the package. Online, three steps depend on one
 * another: the configuration gives the address of the version file, the version file gives the
 * update prefix and the list's checksums, and the list is then updated if needed. Without a
 * network the saved or built-in version takes the place of the first two. Failures are retried
 * through one shared counter. Callbacks carry the m_Entry number they were made under, so an
 * answer from an earlier visit is dropped.
 */
#include "startup/procedure/procedure_check_version.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/config/vyq_config_component.h"
#include "core/entry/vyq_game_entry_base.h"
#include "core/entry/vyq_notification.h"
#include "core/log/vyq_debug.h"
#include "engine/device/device.h"
#include "framework/event/event_component.h"
#include "framework/event/framework_events.h"
#include "framework/setting/setting_component.h"
#include "framework/utility/text.h"
#include "framework/webrequest/web_request_component.h"
#include "startup/entry/game_entry.h"
#include "startup/procedure/preload_sheets_ahead.h"
#include "startup/procedure/procedure_change.h"
#include "startup/procedure/procedure_preload.h"
#include "startup/procedure/procedure_update_resource.h"

namespace {
void Fire(UpdateResourceEventType type) { fw::FireEvent(nullptr, UpdateResourceEventArgs::Create(type)); }

std::string ConfigVersionName() {
  VYQConfigComponent* config = GameEntry::GameConfig();
  return config ? config->VersionName : "1.0.0";
}

// Empty parts are kept: "1..2" gives three parts, the middle one empty, and an empty string gives
// one empty part. The result therefore has one part more than there are separators.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t i = s.find(sep, start);
    parts.push_back(s.substr(start, i == std::string::npos ? std::string::npos : i - start));
    if (i == std::string::npos) break;
    start = i + 1;
  }
  return parts;
}
}  // namespace

// ---- helpers ------------------------------------------------------------------------------------

std::string ProcedureCheckVersion::GetVersionFolder(const VYQVersionInfo& info) {
  const std::vector<std::string> parts = Split(ConfigVersionName(), '.');
  // A version name of "1.2.3" with resource version 45 gives "1_2_3_45". A name without exactly
  // three parts gives an empty folder, which UpdatePrefixOf leaves out of the path.
  if (parts.size() != 3) return "";
  return parts[0] + "_" + parts[1] + "_" + parts[2] + "_" + std::to_string(info.InternalResourceVersion);
}

std::string ProcedureCheckVersion::GetPlatformPath() {
  const std::string& platform = eng::Device::platform();
  if (platform == "MacOS") return "MacOS";
  if (platform == "IOS") return "IOS";
  // Every other platform, desktop ones included, reads the Android resources.
  return "Android";
}

std::string ProcedureCheckVersion::GetCheckVersionUrl(const BuildInfo& info) {
  // On iOS the iOS check address is used only when the configuration also names an iOS app
  // address; otherwise iOS asks the Android one too.
  if (eng::Device::platform() == "IOS" && !info.IosAppUrl().empty()) return info.CheckVersionIosUrl();
  return info.CheckVersionAndroidUrl();
}

std::string ProcedureCheckVersion::UpdatePrefixOf(const std::string& updateUrl, const std::string& folder) {
  std::string out;
  // The parts are taken by value because each is edited before it is joined. For example
  // "base\res", "/1_2_3_45" and "Android" give "base/res/1_2_3_45/Android": backslashes are
  // turned, one slash is put between parts, and leading slashes of later parts are dropped. The
  // first part keeps its leading slash, so an absolute path stays absolute.
  for (std::string part : {updateUrl, folder, GetPlatformPath()}) {
    std::replace(part.begin(), part.end(), '\\', '/');
    if (part.empty()) continue;  // an empty folder is skipped
    if (!out.empty() && out.back() != '/') out += '/';
    while (!out.empty() && !part.empty() && part.front() == '/') part.erase(0, 1);
    out += part;
  }
  return out;
}

bool ProcedureCheckVersion::IsUsableUpdateUrl(const std::string& url) {
  // The address a server publishes is only ever a base for our package files: a plain folder or
  // another scheme would let a version file point the game at files of the device.
  return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

// StartOffline reads this text back through VYQVersionInfo::FromJson, so the key names must stay
// the ones that parser looks for. Text saved by an earlier run is read the same way.
std::string ProcedureCheckVersion::VersionInfoToJson(const VYQVersionInfo& v) {
  nlohmann::ordered_json j;
  j["ForceGameUpdate"] = v.ForceGameUpdate;
  j["LatestGameVersion"] = v.LatestGameVersion;
  j["InternalGameVersion"] = v.InternalGameVersion;
  j["InternalResourceVersion"] = v.InternalResourceVersion;
  j["GameUpdateUrl"] = v.GameUpdateUrl;
  j["GameUpdateTestUrl"] = v.GameUpdateTestUrl;
  j["VersionListLength"] = v.VersionListLength;
  j["VersionListHashCode"] = v.VersionListHashCode;
  j["VersionListZipLength"] = v.VersionListZipLength;
  j["VersionListZipHashCode"] = v.VersionListZipHashCode;
  return j.dump();
}

// ---- hooks ----------------------------------------------------------------------------------------

void ProcedureCheckVersion::OnInit(fw::ProcedureOwner& owner) {
  ProcedureBase::OnInit(owner);
  // Set once for the machine's life and not tied to a visit; CheckVersionList wraps them in a
  // check of m_Entry before passing them on.
  m_UpdateVersionListCallbacks.success = [this](const std::string& path, const std::string& uri) {
    OnUpdateVersionListSuccess(path, uri);
  };
  m_UpdateVersionListCallbacks.failure = [this](const std::string& uri, const std::string& error) {
    OnUpdateVersionListFailure(uri, error);
  };
}

void ProcedureCheckVersion::OnEnter(fw::ProcedureOwner& owner) {
  ProcedureBase::OnEnter(owner);
  m_ProcedureOwner = &owner;
  // StartOffline takes an empty m_VersionInfo to mean that no version is known yet, so one left
  // from an earlier visit must not remain.
  m_VersionInfo.reset();
  m_Active = true;
  // Makes callbacks of earlier visits stale: they hold the old number and return without acting.
  ++m_Entry;
  // A negative value means that no wait is running; OnUpdate tests for it.
  m_WaitLeft = -1;
  m_NextPause = kFirstPause;
  CheckVersion();
}

void ProcedureCheckVersion::OnUpdate(fw::ProcedureOwner& owner, float elapsed, float realElapsed) {
  ProcedureBase::OnUpdate(owner, elapsed, realElapsed);
  if (m_WaitLeft < 0) return;
  // With 0.5 s to wait and frames of 0.2 s the rest goes 0.3, 0.1, -0.1, and the third frame acts.
  m_WaitLeft -= realElapsed;
  if (m_WaitLeft > 0) return;
  // Disarmed before the step runs, because the step may fail and arm a new wait, which a later
  // reset would wipe out.
  m_WaitLeft = -1;
  if (m_WaitOffline)
    StartOffline();
  else
    CheckVersionList();
}

void ProcedureCheckVersion::OnLeave(fw::ProcedureOwner& owner, bool isShutdown) {
  // Answers may still arrive after leaving. Clearing m_Active and moving m_Entry on makes their
  // callbacks return before they change the state of a machine that has gone elsewhere.
  m_Active = false;
  ++m_Entry;
  m_WaitLeft = -1;
  ProcedureBase::OnLeave(owner, isShutdown);
}

// ---- steps ----------------------------------------------------------------------------------------

void ProcedureCheckVersion::CheckVersion() {
  fw::ResourceComponent* res = VYQGameEntryBase::Resource();
  // Package mode needs neither a version nor an update, so it skips the whole chain and goes to
  // the preload once the resources are initialised. StartOffline also comes back through here
  // after switching the mode.
  if (res && res->mode() == fw::ResourceMode::Package) {
    const int entry = m_Entry;
    res->InitResources([this, entry] {
      if (entry == m_Entry && m_Active) ChangeProcedure(*m_ProcedureOwner, "ProcedurePreload");
    });
    return;
  }
  // Tested before the workers below are started, since they are meant to fill the time spent
  // waiting for requests.
  if (eng::Device::reachability() == eng::NetworkReachability::None) {
    StartOffline();
    return;
  }
  // The resource check after the version's answers hashes the shipped files (a first start keeps
  // no hashes of them); a worker does it while the requests wait on the network.
  if (res) res->HashShippedAhead();
  // The preload's sheets are the longest drawing of its frames; a worker draws them meanwhile.
  PreloadSheetsAhead::Start(ProcedurePreload::AtlasAssets());
  RequestConfig();
}

void ProcedureCheckVersion::RequestConfig() {
  Fire(UpdateResourceEventType::LoadConfig);
  VYQConfigComponent* config = GameEntry::GameConfig();
  std::string base;
  if (config) {
    const char* key = config->IsDebugTestUrl ? "CommoTestUrl" : "CommonUrl";
    if (config->NetConfigs().ContainsKey(key)) base = config->NetConfigs().at(key);
  }
  // The file name is appended as it is, so the configured base has to end in a slash. Without a
  // configuration or the key, the address is just "version.txt".
  const std::string url = base + "version.txt";
  VYQDebug::Log(">>> Check Version Require1 :" + url);
  Request(url, true);
}

void ProcedureCheckVersion::Request(const std::string& url, bool isConfig) {
  fw::WebRequestComponent* web = VYQGameEntryBase::WebRequest();
  if (!web) return;
  // The answer is taken up in the frame the request module reports it, not a frame later through
  // the event queue: the three requests depend on one another, so each queued frame was a frame
  // of the start. For the same reason a success is taken at the end of the frame it comes in.
  // Answers of an earlier visit are dropped.
  fw::WebRequestInfo info;
  info.uri = url;
  info.userData = isConfig ? fw::UserData(std::string(kConfigUserData)) : fw::UserData(this);
  info.priority = 1;
  info.answerAtFrameEnd = true;
  // Copied into both callbacks; comparing it with m_Entry when the answer comes tells whether this
  // visit is still the current one.
  const int entry = m_Entry;
  info.onSuccess = [this, entry, isConfig](int, const std::string&, const std::string& bytes, const fw::UserData&) {
    if (entry != m_Entry || !m_Active) return;
    // The isConfig flag captured above picks the handler; the user data set on the request plays
    // no part in it.
    isConfig ? OnConfigAnswer(bytes) : OnVersionAnswer(bytes);
  };
  info.onFailure = [this, entry, isConfig](int, const std::string&, const std::string& error, const fw::UserData&) {
    if (entry != m_Entry || !m_Active) return;
    VYQDebug::LogWarning0("Check version failure, error message '" + error + "'.");
    RetryAfterFailure(isConfig);
  };
  web->AddWebRequest(std::move(info));
}

void ProcedureCheckVersion::RequestVersion() {
  const std::string url = m_BuildInfo ? GetCheckVersionUrl(*m_BuildInfo) : "";
  Fire(UpdateResourceEventType::LoadAssetsList);
  VYQDebug::Log(">>> Check Version Require2 :" + url);
  Request(url, false);
}

void ProcedureCheckVersion::UseVersion(const VYQVersionInfo& info) {
  // The folder has to be set first, as the update prefix on the next lines is built from it.
  VersionFolder = GetVersionFolder(info);
  if (fw::ResourceComponent* res = VYQGameEntryBase::Resource())
    res->set_updatePrefixUri(UpdatePrefixOf(info.GameUpdateUrl, VersionFolder));
}

void ProcedureCheckVersion::OnVersionAnswer(const std::string& text) {
  std::optional<VYQVersionInfo> info = VYQVersionInfo::FromJson(text);
  if (info && !IsUsableUpdateUrl(info->GameUpdateUrl)) {
    VYQDebug::Error("The version file's update address '" + info->GameUpdateUrl +
                    "' is not an http(s) address; the version file is not used.");
    // Dropping the parsed version sends a refused address down the same path as an unreadable
    // file: asked for again, then given up.
    info.reset();
  }
  if (info) {
    m_VersionInfo = info;
    // The counter is shared by all steps, so it is cleared here to give the version list its full
    // number of tries.
    m_RetryCount = 0;
    VYQDebug::Info0("Latest game version is '" + info->LatestGameVersion + "', local game version is '" +
                    ConfigVersionName() + "', local nf version is '" + ConfigVersionName() + "'.");
    // Sets the update prefix before CheckVersionList may start an update of the list.
    UseVersion(*info);
    CheckVersionList();
  } else {
    VYQDebug::Error("Parse VYQVersionInfo failure.");
    if (m_RetryCount < kMaxRetries) {
      ++m_RetryCount;
      RequestVersion();
    } else {
      VYQDebug::Log(">>>> Require success but version info is null");
      // Goes on without a version: m_VersionInfo is still empty here, so GoUpdateResource saves
      // nothing.
      GoUpdateResource();
    }
  }
}

void ProcedureCheckVersion::OnConfigAnswer(const std::string& text) {
  std::optional<BuildInfo> parsed = BuildInfo::FromPropertyJson(text);
  if (!parsed) {
    // A configuration that does not read is no configuration: it is asked for again like a failed
    // request, and not kept for later starts.
    VYQDebug::Error("The configuration 'version.txt' is not a JSON object; it is asked for again.");
    RetryAfterFailure(true);
    return;
  }
  // The version request that follows starts counting from zero instead of inheriting the
  // configuration's failures.
  m_RetryCount = 0;
  m_BuildInfo = std::move(parsed);
  // The text is stored as received, and only once it has parsed, so a broken answer does not
  // replace a good one.
  if (fw::SettingComponent* settings = VYQGameEntryBase::Setting()) settings->SetString(kBuildInfoKey, text);
  std::string platformUrl;
  if (m_BuildInfo)
    platformUrl = eng::Device::platform() == "IOS" ? m_BuildInfo->CheckVersionIosUrl()
                                                   : m_BuildInfo->CheckVersionAndroidUrl();
  VYQDebug::LogWarning0("Get configuration successfully:" + platformUrl);
  RequestVersion();
}

void ProcedureCheckVersion::RetryAfterFailure(bool isConfig) {
  // Starting from 0, the first three failures raise the count to 1, 2 and 3 and ask again at once;
  // the fourth finds 3 and gives up. That makes four requests in all. Giving up still moves on to
  // the resource update.
  if (m_RetryCount > 2) {
    VYQDebug::Log(">>>> Require fail " + std::to_string(m_RetryCount) + " times");
    GoUpdateResource();
    return;
  }
  ++m_RetryCount;
  if (isConfig)
    RequestConfig();
  else
    RequestVersion();
}

void ProcedureCheckVersion::CheckVersionList() {
  Fire(UpdateResourceEventType::CheckAssetsList);
  fw::ResourceComponent* res = VYQGameEntryBase::Resource();
  const int version = m_VersionInfo ? m_VersionInfo->InternalResourceVersion : 0;
  // Without version information there is nothing to compare the list with, so the update is passed
  // over. OnUpdate calls this again after a pause, and the list is then checked anew before
  // another download.
  if (res && m_VersionInfo && res->CheckVersionList(version) == fw::CheckVersionListResult::NeedUpdate) {
    VYQDebug::Log(">>> do UpdateVersionList");
    const int entry = m_Entry;
    fw::UpdateVersionListCallbacks callbacks;
    // Answers of an earlier visit are dropped.
    callbacks.success = [this, entry](const std::string& p, const std::string& u) {
      if (entry == m_Entry && m_Active) m_UpdateVersionListCallbacks.success(p, u);
    };
    callbacks.failure = [this, entry](const std::string& u, const std::string& why) {
      if (entry == m_Entry && m_Active) m_UpdateVersionListCallbacks.failure(u, why);
    };
    res->UpdateVersionList(m_VersionInfo->VersionListLength, m_VersionInfo->VersionListHashCode,
                           m_VersionInfo->VersionListZipLength, m_VersionInfo->VersionListZipHashCode,
                           std::move(callbacks));
    return;
  }
  VYQDebug::Log(">>> pass UpdateVersionList");
  GoUpdateResource();
}

void ProcedureCheckVersion::OnUpdateVersionListSuccess(const std::string&, const std::string& downloadUri) {
  VYQDebug::Log("Update latest version list from '" + downloadUri + "' success.");
  m_NextPause = kFirstPause;
  GoUpdateResource();
}

void ProcedureCheckVersion::OnUpdateVersionListFailure(const std::string& downloadUri,
                                                       const std::string& error) {
  VYQDebug::LogWarning0("Update latest version list from '" + downloadUri + "' failure, error message '" +
                        error + "'.");
  // Each failure waits before the next try. Once the tries are used up the counter starts again
  // and the wait ends in StartOffline, which may fall back to the saved version; the chain does
  // not stop on a failed list.
  if (m_RetryCount < kMaxRetries) {
    ++m_RetryCount;
    RetryVersionListLater(error, false);
  } else {
    m_RetryCount = 0;
    RetryVersionListLater(error, true);
  }
}

void ProcedureCheckVersion::RetryVersionListLater(std::string reason, bool offline) {
  // The pause is read before it is doubled below, so the wait and the logged seconds agree.
  m_WaitLeft = m_NextPause;
  m_WaitOffline = offline;
  VYQDebug::LogWarning0(fw::text::Format("The version list cannot be updated ({0}); trying again in {1} s{2}",
                                         reason, m_NextPause, offline ? " from the offline start" : ""));
  // Successive failures wait one, two, then four times the first pause, and so on up to
  // kLongestPause. A new visit or an updated list sets it back to the first.
  m_NextPause = std::min(m_NextPause * 2, kLongestPause);
}

void ProcedureCheckVersion::StartOffline() {
  fw::SettingComponent* settings = VYQGameEntryBase::Setting();
  fw::ResourceComponent* res = VYQGameEntryBase::Resource();
  const std::string saved = settings ? settings->GetString(kVersionInfoKey, "") : "";
  if (!saved.empty()) {
    VYQDebug::Log(">>> 本地启动-存在缓存版本");
    // Saved information replaces any version already held. If it does not parse, m_VersionInfo
    // becomes empty and the built-in version is taken below.
    m_VersionInfo = VYQVersionInfo::FromJson(saved);
    if (m_VersionInfo)
      UseVersion(*m_VersionInfo);
    else
      VYQDebug::LogWarning0("The saved version information is damaged; the built-in one is used");
  }
  bool builtin = false;
  // Skipped when a version fetched in this visit is still held: after repeated list failures with
  // nothing saved, that version is tried again and builtin stays false.
  if (!m_VersionInfo) {
    VYQDebug::Log(">>> 本地启动-本地版本");
    if (VYQBuiltinDataComponent* data = GameEntry::BuiltinData()) m_VersionInfo = data->VersionInfo;
    // The built-in version has no server folder, so the prefix points at the application's own
    // read-only files.
    if (res) res->set_updatePrefixUri(fw::text::NormalizePath(res->readOnlyPath()));
    builtin = true;
  }
  VYQDebug::Log("UpdateLocalInfo : " + (res ? res->updatePrefixUri() : std::string()));
  // A build that ships no version list of its own reads the files it carries: without a list on
  // the device for that version there is nothing an update could bring in.
  if (builtin && res && (!m_VersionInfo || m_VersionInfo->VersionListLength == 0) &&
      res->CheckVersionList(m_VersionInfo ? m_VersionInfo->InternalResourceVersion : 0) ==
          fw::CheckVersionListResult::NeedUpdate) {
    VYQDebug::LogWarning0(
        "No version list for the built-in version: the resources packed in the application are used");
    // The mode must change before CheckVersion is called: its first branch then initialises the
    // packed resources and returns, instead of coming back here for want of a network.
    res->set_mode(fw::ResourceMode::Package);
    CheckVersion();
    return;
  }
  CheckVersionList();
}

void ProcedureCheckVersion::GoUpdateResource() {
  // The version is saved for later offline starts only when the configuration and the version file
  // agree: an InternalGameVersion of 45 needs an InternalResourceVersion of 45. A visit that has
  // no configuration leaves the saved text as it is.
  if (m_BuildInfo && m_VersionInfo &&
      m_BuildInfo->InternalGameVersion() == m_VersionInfo->InternalResourceVersion) {
    VYQDebug::Log(">>> 以下载的版本进入" + std::to_string(m_VersionInfo->InternalResourceVersion));
    if (fw::SettingComponent* settings = VYQGameEntryBase::Setting()) {
      settings->SetString(kVersionInfoKey, VersionInfoToJson(*m_VersionInfo));
      settings->Save();
    }
  }
  // Every route except package mode ends here, whether or not the version was found. The test
  // keeps the change of state to the time between OnEnter and OnLeave.
  if (m_Active && m_ProcedureOwner) ChangeState<ProcedureUpdateResource>(*m_ProcedureOwner);
}
