// The platform component's remote configuration, its pause from the native side and the device
// services.
#include <algorithm>
#include <cctype>

#include "core/config/vyq_constant.h"
#include "core/entry/vyq_game_entry_base.h"
#include "core/log/vyq_debug.h"
#include "engine/device/device.h"
#include "framework/base/base_component.h"
#include "framework/sound/sound_component.h"
#include "platform/vyq_platform_component.h"
#include "platform/vyq_platform_interface.h"

// ---- remote configuration ----

void VYQPlatformComponent::FireBaseRemoteConfigData(const std::string& text) {
  if (!mConfigData) mConfigData.emplace();
  VYQDebug::LogI("{0}-{1}", std::string("RemoteConfig"), text);
  std::optional<std::vector<VYQFBCData>> entries = VYQRemoteConfigMessage::Parse(text);
  if (!entries) return;
  for (VYQFBCData& e : *entries) {
    const std::string key = e.mKey;
    (*mConfigData)[key] = std::move(e);
  }
}

VYQFBCData* VYQPlatformComponent::GetVYQFBCData(const std::string& key) {
  if (!mConfigData) return nullptr;
  auto it = mConfigData->find(key);
  return it == mConfigData->end() ? nullptr : &it->second;
}

int VYQPlatformComponent::GetConfigInt(const std::string& key) {
  VYQFBCData* e = GetVYQFBCData(key);
  return e ? e->Int() : 0;
}

int64_t VYQPlatformComponent::GetConfigLong(const std::string& key) {
  VYQFBCData* e = GetVYQFBCData(key);
  return e ? e->Long() : 0;
}

double VYQPlatformComponent::GetConfigDouble(const std::string& key) {
  VYQFBCData* e = GetVYQFBCData(key);
  return e ? e->Double() : 0;
}

bool VYQPlatformComponent::GetConfigBool(const std::string& key) {
  VYQFBCData* e = GetVYQFBCData(key);
  return e && e->Bool();
}

int64_t VYQPlatformComponent::GetConfigOldLong(const std::string& key) {
  const std::string text = GetConfigStr(key);
  if (text.empty()) return 0;
  std::optional<int> v = VYQFBCData::ParseInt(text);
  if (!v) {
    VYQDebug::LogWarning0("RemoteConfig: \"" + key + "\" is not a 32-bit number: \"" + text + "\"");
    return 0;
  }
  return *v;
}

std::string VYQPlatformComponent::GetConfigStr(const std::string& key) const {
  if (!mConfigData) return {};
  auto it = mConfigData->find(key);
  return it == mConfigData->end() ? std::string() : it->second.mValue;
}

std::string VYQPlatformComponent::GetConfigJson(const std::string& key) const { return GetConfigStr(key); }

// ---- pause from the native side ----

void VYQPlatformComponent::SimulateBackgroundAction(const std::string& text) {
  VYQDebug::LogD("SimulateBackgroundAction{0}", text);
  fw::SoundComponent* sound = VYQGameEntryBase::Sound();
  fw::SoundGroup* music = sound ? sound->GetSoundGroup("Music") : nullptr;
  fw::SoundGroup* sfx = sound ? sound->GetSoundGroup("Sound") : nullptr;
  fw::BaseComponent* base = VYQGameEntryBase::Base();
  if (text == "1") {
    // Only the change into the pause keeps the volumes: a second pause would keep the silence.
    if (mBackgroundPaused) return;
    mBackgroundPaused = true;
    mBackgroundStoppedSpeed = base && !base->isGamePaused();
    if (base) base->PauseGame();
    if (music) _MusicVolume = music->volume(), music->set_volume(0);
    if (sfx) _SoundVolume = sfx->volume(), sfx->set_volume(0);
    return;
  }
  if (!mBackgroundPaused) return;  // nothing was kept to give back
  mBackgroundPaused = false;
  // A game that stood paused before (speed 0 of its own) stays so.
  if (base && mBackgroundStoppedSpeed) base->ResumeGame();
  mBackgroundStoppedSpeed = false;
  if (music) music->set_volume(_MusicVolume);
  if (sfx) sfx->set_volume(_SoundVolume);
}

void VYQPlatformComponent::OnApplicationPause(bool paused) { Platform()->ApplicationPause(paused); }

// ---- device services ----

void VYQPlatformComponent::Vibrate(int duration) { Platform()->Vibrate(duration); }
std::string VYQPlatformComponent::GetChannel() { return Platform()->GetChannel(); }
std::string VYQPlatformComponent::GetVersionName() { return Platform()->GetVersionName(); }
int VYQPlatformComponent::GetVersionCode() { return Platform()->GetVersionCode(); }
std::string VYQPlatformComponent::PackageName() { return Platform()->PackageName(); }
std::string VYQPlatformComponent::DataTowerId() { return Platform()->DataTowerId(); }
std::string VYQPlatformComponent::IDFA() { return Platform()->IDFA(); }
std::string VYQPlatformComponent::IDFV() { return Platform()->IDFV(); }
void VYQPlatformComponent::ExitGame() { Platform()->ExitGame(); }
void VYQPlatformComponent::DownloadApp(const std::string& url) { Platform()->DownloadApp(url); }
void VYQPlatformComponent::CopyToClipboard(const std::string& text) { Platform()->CopyToClipboard(text); }
void VYQPlatformComponent::ToShare(const std::string& title, const std::string& content, const std::string& url) {
  Platform()->ToShare(title, content, url);
}
void VYQPlatformComponent::Rate(int stars) { Platform()->Rate(stars); }
void VYQPlatformComponent::OpenPrivateService(const std::string& kind) { Platform()->OpenPrivateService(kind); }

bool VYQPlatformComponent::IsIpadModel(const std::string& model) {
  std::string m;
  for (char c : model) m += char(std::tolower(static_cast<unsigned char>(c)));
  const auto first = m.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return false;
  m = m.substr(first, 3);
  if (m == "iph") return false;
  return m == "ipa";
}

bool VYQPlatformComponent::IsIpad() { return IsIpadModel(eng::Device::model()); }

bool VYQPlatformComponent::JoinQQGroup(const std::string& key) {
  return VYQFBCData::ParseBool(CustomMethodByString(VYQConstant::ActionName::JoinQQGroup, key)).value_or(false);
}

std::string VYQPlatformComponent::GetDeviceLevel() {
  return CustomMethodByString(VYQConstant::ActionName::GetDeviceLevel, "");
}

std::string VYQPlatformComponent::GetPrivacyPolicyUrl() {
  return CustomMethodByString(VYQConstant::ActionName::PrivacyPolicy, "privacy");
}

std::string VYQPlatformComponent::GetSubscribeUrl() {
  return CustomMethodByString(VYQConstant::ActionName::PrivacyPolicy, "subscribe");
}

void VYQPlatformComponent::CMPPolicy(const std::string& text) { CustomMethod(VYQConstant::ActionName::CMPPolicy, text); }

std::string VYQPlatformComponent::CMPPolicyStatus() {
  return CustomMethodByString(VYQConstant::ActionName::CMPPolicy, "consentStatus");
}

void VYQPlatformComponent::LocalNotification(const std::string& title, const std::string& content, int64_t time,
                                             const std::string& btnTitle) {
  ParamMap param = ParamDic();
  param["type"] = "PushContent";
  param["title"] = title;
  param["content"] = content;
  param["time_long"] = std::to_string(time);
  if (!btnTitle.empty()) param["btnTitle"] = btnTitle;
  CustomMethod(VYQConstant::ActionName::LocalNotification, std::move(param));
}

void VYQPlatformComponent::SendEmail(const std::string&, const std::string&, const std::string&, const std::string&,
                                     std::function<void()> done) {
  if (done) done();
}
