#include "platform/vyq_platform_interface.h"

#include "core/config/vyq_config_component.h"
#include "core/config/vyq_constant.h"
#include "core/entry/vyq_game_entry_base.h"
#include "core/entry/vyq_timer.h"
#include "core/log/vyq_debug.h"
#include "core/text/vyq_string.h"
#include "platform/vyq_platform_component.h"
#include "ui/widgets/vyq_ui_services.h"

const char* AdsTypeName(int type) {
  switch (type) {
    case 0: return "AT_None";
    case 1: return "AT_Banner_Top";
    case 2: return "AT_Banner_Bottom";
    case 3: return "AT_Interstitial";
    case 4: return "AT_RewardVideo";
    case 6: return "AT_FullScreenVideo";
    case 8: return "AT_NativeBanner";
    case 12: return "AT_Reward_IntVideo";
    default: return "AT_Unknown";
  }
}

std::string AdParam::Serialization() const {
  return nlohmann::ordered_json{{"mType", mType}, {"mCpPlaceId", mCpPlaceId}, {"mPosition", mPosition}, {"mSize", mSize}}
      .dump();
}

std::string VYQPayParam::Serialization2() const {
  return nlohmann::ordered_json{{"mPayId", mPayId}, {"mPayType", mPayType}, {"mServiceOrder", mServiceOrder}}.dump();
}

// ---- the simulated platform ----

VYQPlatformInterface::VYQPlatformInterface() = default;

VYQPlatformInterface::~VYQPlatformInterface() {
  for (auto& [type, t] : mDoAdShowTimers) Timer::Cancel(t);
  for (auto& t : mTimers) Timer::Cancel(t);
}

bool VYQPlatformInterface::IsDebug() { return DesktopPlatform::IsDebug(); }

void VYQPlatformInterface::InitSdk(int /*type*/) {
  if (VYQConfigComponent* config = VYQGameEntryBase::VYQConfig()) {
    CanShowVideoView = config->AdConfigBool("CanShowVideoView");
    CanShowBannerView = config->AdConfigBool("CanShowBannerView");
  }
  mTimers.push_back(Timer::Register(mBannerDelayInit, [this] {
    mBottomBannerIsReady = mTopBannerIsReady = mBottomNativeBannerIsReady = true;
  }, {}, false, true));
}

std::string VYQPlatformInterface::GetChannel() {
  VYQConfigComponent* config = VYQGameEntryBase::VYQConfig();
  return config ? config->ChannelName : std::string();
}

void VYQPlatformInterface::Login(int /*type*/) {
  VYQConfigComponent* config = VYQGameEntryBase::VYQConfig();
  nlohmann::ordered_json j{{"mState", 0},   {"openid", config ? config->DeviceUniqueIdentifier() : std::string()},
                           {"name", ""},    {"iconurl", ""},
                           {"mNickName", ""}, {"mUid", ""},
                           {"mType", 0}};
  if (mComponent) mComponent->LoginData(j.dump());
}

bool VYQPlatformInterface::CheckAdByEdit(int type, const std::string&) {
  switch (type) {
    case 1: return mTopBannerIsReady;
    case 2: return mBottomBannerIsReady;
    case 8: return mBottomNativeBannerIsReady;
    case 3:
    case 4:
    case 12: return !CanShowVideoView;  // the video view is not drawn yet
    default: return true;
  }
}

bool VYQPlatformInterface::CheckAd(int type, const std::string& placeId) { return CheckAdByEdit(type, placeId); }
bool VYQPlatformInterface::CheckConfigAd(const AdParam& p) { return CheckAdByEdit(p.mType, p.mCpPlaceId); }

void VYQPlatformInterface::DelayedShow(int type, const std::string& placeId, bool ready) {
  nlohmann::ordered_json data{{"mStatus", int(CALL_AD_SHOW)}, {"mType", type}, {"mPlaceId", placeId}};
  const bool banner = type == 1 || type == 2 || type == 8;
  if (banner && !ready) {
    auto old = mDoAdShowTimers.find(type);
    if (old != mDoAdShowTimers.end()) {
      Timer::Cancel(old->second);
      mDoAdShowTimers.erase(old);
    }
    mDoAdShowTimers[type] = Timer::Register(mBannerDelay, [this, data] { ShowAdByUI(data); }, {}, false, true);
  } else {
    mTimers.push_back(Timer::Register(0.01f, [this, data] { ShowAdByUI(data); }, {}, false, true));
  }
}

void VYQPlatformInterface::ShowAd(int type, const std::string& placeId, int, int) {
  DelayedShow(type, placeId, CheckAd(type, placeId));
}
void VYQPlatformInterface::ShowConfigAd(const AdParam& p) { DelayedShow(p.mType, p.mCpPlaceId, CheckConfigAd(p)); }

void VYQPlatformInterface::ShowAdByUI(const nlohmann::ordered_json& data) {
  if (!mComponent) return;
  mComponent->AdStatusListen(data.dump());
  const int type = data.value("mType", 0);
  if (type == 3 || type == 4 || type == 12 || type == 1 || type == 2 || type == 8) {
    nlohmann::ordered_json done = data;
    done["mStatus"] = int(CALL_SUCCESS);
    mComponent->OnVideoAdReward(done.dump());
  }
}

void VYQPlatformInterface::CloseAdAdByEdit(int type) {
  auto it = mDoAdShowTimers.find(type);
  bool report = true;
  if (it != mDoAdShowTimers.end()) {
    std::shared_ptr<Timer> t = it->second;
    mDoAdShowTimers.erase(it);
    report = t->isCompleted();
    Timer::Cancel(t);
  }
  if (!report || !mComponent) return;
  nlohmann::ordered_json data{{"mStatus", int(CALL_CLOSE)}, {"mType", type}, {"mCpPlaceId", ""}};
  mComponent->AdStatusListen(data.dump());
  CloseAdByUI(data);
}

void VYQPlatformInterface::CloseAd(int type) { CloseAdAdByEdit(type); }
void VYQPlatformInterface::LoadConfigAd(const AdParam& p) { CloseAdAdByEdit(p.mType); }
void VYQPlatformInterface::CloseConfigAd(const AdParam& p) { CloseAdAdByEdit(p.mType); }

void VYQPlatformInterface::ToPay(int payId, int payType) {
  // The store's answer comes a moment later, as from the native side.
  const int status = SimulatedPayStatus;
  mTimers.push_back(Timer::Register(0.01f, [this, payId, payType, status] {
    if (mComponent)
      mComponent->PaymentReturnData(
          nlohmann::ordered_json{{"mStatus", status}, {"mPayId", payId}, {"mPayType", payType}}.dump());
  }, {}, false, true));
}

void VYQPlatformInterface::ToPay(const VYQPayParam& p) { ToPay(p.mPayId, p.mPayType); }

void VYQPlatformInterface::CheckSubscribse(const std::string&) {
  if (mComponent) mComponent->RefreshSubscribeData("0");
}

// ---- Android ----

namespace {
using B = NativeBox;
}

VYQJniComponent::VYQJniComponent(const std::string& className, const std::string& baseClassName) {
  mAndroidObject = NativeBridge::NewObject(className);
  mBaseAndroidObject = NativeBridge::NewObject(baseClassName);
  mBaseClassName = baseClassName;
}

bool VYQJniComponent::IsDebug() { return NativeBridge::CallStatic(mBaseAndroidObject, "IsDebug").AsBool(); }
void VYQJniComponent::InitSdk(int type) { NativeBridge::CallStatic(mAndroidObject, "initSdk", {B::Int(type)}); }
void VYQJniComponent::HideLogo() { NativeBridge::CallStatic(mAndroidObject, "hideLogo"); }
void VYQJniComponent::Vibrate(int time) { NativeBridge::CallStatic(mAndroidObject, "vibrate", {B::Int(time * 3)}); }
bool VYQJniComponent::IsIphoneX() { return NativeBridge::CallStatic(mBaseAndroidObject, "isIphoneX").AsBool(); }
std::string VYQJniComponent::GetChannel() { return NativeBridge::CallStatic(mBaseAndroidObject, "getChannel").AsString(); }
void VYQJniComponent::Login(int type) { NativeBridge::CallStatic(mAndroidObject, "onLogin", {B::Int(type)}); }
bool VYQJniComponent::IsVisitor() { return NativeBridge::CallStatic(mAndroidObject, "isVisitor").AsBool(); }
bool VYQJniComponent::CheckAd(int type, const std::string& placeId) {
  return NativeBridge::CallStatic(mBaseAndroidObject, "checkAd", {B::Int(type), B::String(placeId)}).AsBool();
}
void VYQJniComponent::ShowAd(int type, const std::string& placeId, int px, int py) {
  NativeBridge::CallStatic(mBaseAndroidObject, "showAd", {B::Int(type), B::String(placeId), B::Int(px), B::Int(py)});
}
void VYQJniComponent::CloseAd(int type) { NativeBridge::CallStatic(mBaseAndroidObject, "closeAd", {B::Int(type)}); }
bool VYQJniComponent::CheckConfigAd(const AdParam& p) {
  return NativeBridge::CallStatic(mBaseAndroidObject, "CheckConfigAd", {B::String(p.Serialization())}).AsBool();
}
void VYQJniComponent::LoadConfigAd(const AdParam& p) {
  NativeBridge::CallStatic(mBaseAndroidObject, "OnLoadConfigAd", {B::String(p.Serialization())});
}
void VYQJniComponent::ShowConfigAd(const AdParam& p) {
  NativeBridge::CallStatic(mBaseAndroidObject, "ShowConfigAd", {B::String(p.Serialization())});
}
void VYQJniComponent::CloseConfigAd(const AdParam& p) {
  NativeBridge::CallStatic(mBaseAndroidObject, "CloseConfigAd", {B::String(p.Serialization())});
}
void VYQJniComponent::ToPay(int payId, int payType) {
  NativeBridge::CallStatic(mBaseAndroidObject, "toPay", {B::Int(payId), B::Int(payType)});
}
void VYQJniComponent::ToPay(const VYQPayParam& p) {
  NativeBridge::CallStatic(mBaseAndroidObject, "toPay", {B::String(p.Serialization2())});
}
void VYQJniComponent::ToShare(const std::string& title, const std::string& content, const std::string& url) {
  NativeBridge::CallStatic(mAndroidObject, "toShare", {B::String(title), B::String(content), B::String(url)});
}
void VYQJniComponent::OnEventCount(const std::string& e, const std::string& p) {
  NativeBridge::CallStatic(mBaseAndroidObject, "onEventCount", {B::String(e), B::String(p)});
}
void VYQJniComponent::OnTrack(const std::string& e, const std::string& p) {
  NativeBridge::CallStatic(mBaseAndroidObject, "onTrack", {B::String(e), B::String(p)});
}
void VYQJniComponent::OnTrackTimer(const std::string& e, const std::string& p) {
  NativeBridge::CallStatic(mBaseAndroidObject, "onTrackTimer", {B::String(e), B::String(p)});
}
void VYQJniComponent::OnEventUserProperty(const std::string& e, const std::string& p) {
  NativeBridge::CallStatic(mBaseAndroidObject, "onEventUserProperty", {B::String(e), B::String(p)});
}
void VYQJniComponent::OnUserProperty(const std::string& e, const std::string& p) {
  NativeBridge::CallStatic(mBaseAndroidObject, "onUserProperty", {B::String(e), B::String(p)});
}
void VYQJniComponent::Rate(int star) { NativeBridge::CallStatic(mAndroidObject, "rate", {B::Int(star)}); }
void VYQJniComponent::CopyToClipboard(const std::string& input) {
  CustomMethod(VYQConstant::ActionName::CopyTextToClipboard, input);
}
void VYQJniComponent::DownloadApp(const std::string& url) {
  NativeBridge::CallStatic(mAndroidObject, "downloadApp", {B::String(url)});
}
void VYQJniComponent::OnCheckHotfix() { NativeBridge::CallStatic(mAndroidObject, "OnCheckHotfix"); }
std::string VYQJniComponent::GetVersionName() {
  if (mVersionName.empty()) mVersionName = NativeBridge::CallStatic(mBaseAndroidObject, "getVersion").AsString();
  return mVersionName;
}
std::string VYQJniComponent::PackageName() {
  if (mPackageName.empty()) mPackageName = NativeBridge::CallStatic(mBaseAndroidObject, "packageName").AsString();
  return mPackageName;
}
int VYQJniComponent::GetVersionCode() {
  if (mVersionCode == 0) mVersionCode = NativeBridge::CallStatic(mBaseAndroidObject, "getVersionCode").AsInt();
  return mVersionCode;
}
void VYQJniComponent::ExitGame() { CustomMethod(VYQConstant::ActionName::ExitGame, ""); }
void VYQJniComponent::OnLoginOut() { NativeBridge::CallStatic(mAndroidObject, "OnLoginOut"); }
std::string VYQJniComponent::UniqueIdentifier() {
  if (mUniqueIdentifier.empty())
    mUniqueIdentifier = NativeBridge::CallStatic(mBaseAndroidObject, "uniqueIdentifier").AsString();
  return mUniqueIdentifier;
}
std::string VYQJniComponent::DataTowerId() { return NativeBridge::CallStatic(mBaseAndroidObject, "dataTowerId").AsString(); }
void VYQJniComponent::CustomMethod(const std::string& e, const std::string& p) {
  NativeBridge::CallStatic(mBaseAndroidObject, "customMethod", {B::String(e), B::String(p)});
}
void VYQJniComponent::CustomProjectMethod(const std::string& name, const std::string& p) {
  NativeBridge::CallStatic(mAndroidObject, name, {B::String(p)});
}
std::string VYQJniComponent::CustomMethodByString(const std::string& e, const std::string& p) {
  return NativeBridge::CallStatic(mBaseAndroidObject, "customMethodByString", {B::String(e), B::String(p)}).AsString();
}
std::string VYQJniComponent::CustomProjectMethodByString(const std::string& e, const std::string& p) {
  return NativeBridge::CallStatic(mAndroidObject, e, {B::String(p)}).AsString();
}
std::string VYQJniComponent::GetAlbumPath() { return NativeBridge::CallStatic(mAndroidObject, "getAlbumPath").AsString(); }
void VYQJniComponent::CheckSubscribse(const std::string& skv) {
  NativeBridge::CallStatic(mAndroidObject, "subscribeState", {B::String(skv)});
}
void VYQJniComponent::BuylyCatchException(const std::string& content) {
  NativeBridge::CallStatic(mAndroidObject, "buylyCatchException", {B::String(content)});
}
void VYQJniComponent::RecordCustomException(const std::string& name, const std::string& reason, const std::string& stack) {
  if (s_holdReports) return;
  NativeException e;
  e.message = name + ":" + reason;
  for (const StackFrame& f : VYQString::ParseStackTraceString(stack)) {
    int line = 0;
    try {
      line = std::stoi(f.line);
    } catch (const std::exception&) {
    }
    e.frames.push_back({f.className, f.method, f.file, line});
  }
  std::string cls = mBaseClassName;
  for (char& c : cls)
    if (c == '.') c = '/';
  NativeBridge::CallStatic(cls, "logException", {B::Exception(std::move(e))});
}
void VYQJniComponent::ChangeOrientation(int o) { NativeBridge::CallStatic(mAndroidObject, "ChangeOrientation", {B::Int(o)}); }
void VYQJniComponent::StatOpenAppTime(const std::string& key, const std::string& net) {
  NativeBridge::CallStatic(mAndroidObject, "StatOpenAppTime", {B::String(key), B::String(net)});
}
void VYQJniComponent::OnProcessAction(const std::string& status, const std::string& p1, const std::string& p2,
                                      const std::string& p3, float score) {
  NativeBridge::CallStatic(mBaseAndroidObject, "OnProcessAction",
                              {B::String(status), B::String(p1), B::String(p2), B::String(p3), B::Float(score)});
}
void VYQJniComponent::OnResourceAction(int type, const std::string& cy, float amount, const std::string& itemType,
                                       const std::string& itemId) {
  NativeBridge::CallStatic(mBaseAndroidObject, "OnResourceAction",
                              {B::Int(type), B::String(cy), B::Float(amount), B::String(itemType), B::String(itemId)});
}

std::optional<NativeBox> VYQJniComponent::ToJavaObject(const nlohmann::json& v) {
  switch (v.type()) {
    case nlohmann::json::value_t::boolean: return B::Int(v.get<bool>() ? 1 : 0);
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned: {
      const int64_t x = v.get<int64_t>();
      if (x >= INT32_MIN && x <= INT32_MAX) return B::Int(int32_t(x));
      return B::Long(x);
    }
    case nlohmann::json::value_t::number_float: return B::Double(v.get<double>());
    case nlohmann::json::value_t::string: return B::String(v.get<std::string>());
    default:
      VYQDebug::Log0(std::string("join is not supported") + v.type_name() + "type, this kv pair is discarded!");
      return std::nullopt;
  }
}

std::vector<std::pair<std::string, NativeBox>> VYQJniComponent::ToJavaHashMap(const nlohmann::json& map) {
  std::vector<std::pair<std::string, NativeBox>> out;
  if (!map.is_object()) return out;
  for (auto& [k, v] : map.items())
    if (auto box = ToJavaObject(v)) out.emplace_back(k, *box);
  return out;
}
