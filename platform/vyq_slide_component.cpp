#include "platform/vyq_slide_component.h"

#include <chrono>
#include <cstdlib>

#include "core/config/vyq_config_component.h"
#include "core/config/vyq_constant.h"
#include "core/entry/vyq_game_entry_base.h"
#include "core/entry/vyq_timer.h"
#include "core/log/vyq_debug.h"
#include "engine/device/device.h"
#include "platform/native/native_bridge.h"
#include "platform/vyq_platform_interface.h"
#include "startup/net/vyq_check_net_service.h"

namespace {
nlohmann::ordered_json ToJson(const VYQSlideComponent::ParamMap& m) {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  for (auto& [k, v] : m) j[k] = v;
  return j;
}
std::optional<nlohmann::ordered_json> ParseObject(const std::string& text) {
  if (text.empty()) return std::nullopt;
  auto j = nlohmann::ordered_json::parse(text, nullptr, false);
  if (!j.is_object()) return std::nullopt;
  return j;
}
}  // namespace

VYQSlideComponent::VYQSlideComponent() = default;
VYQSlideComponent::~VYQSlideComponent() = default;

std::string VYQSlideComponent::ChoosePlatformKind() {
  std::string kind;
  if (const char* env = std::getenv("SORVANE_PLATFORM")) kind = env;
  if (kind.empty())
    if (VYQConfigComponent* config = VYQGameEntryBase::VYQConfig()) kind = config->CustomStr("PlatformKind");
  return kind == "android" ? "android" : "simulated";
}

void VYQSlideComponent::ChangingClassName() {
  VYQConfigComponent* config = VYQGameEntryBase::VYQConfig();
  s_className = config ? config->CustomStr("CustomJniClassName") : std::string();
  s_baseClassName = config ? config->CustomStr("CustomJniBaseClassName") : std::string();
}

std::unique_ptr<IVYQPlatform> VYQSlideComponent::CreatePlatform() {
  std::unique_ptr<VYQPlatformInterface> p;
  if (ChoosePlatformKind() == "android") {
    ChangingClassName();
    p = std::make_unique<VYQJniComponent>(s_className, s_baseClassName);
  } else {
    p = std::make_unique<VYQPlatformInterface>();
  }
  p->SetComponent(this);
  return p;
}

VYQPlatformInterface* VYQSlideComponent::Platform() { return static_cast<VYQPlatformInterface*>(platform()); }

void VYQSlideComponent::Awake() {
  NativeBridge::SetReceiver(kObjectName, [this](const std::string& method, const std::string& text) {
    if (!HandleNativeMessage(method, text)) VYQDebug::LogWarning("VYQSlideComponent: no entry point " + method);
  });
}

void VYQSlideComponent::Update() { NativeBridge::Pump(); }

void VYQSlideComponent::OnDestroy() { NativeBridge::SetReceiver(kObjectName, nullptr); }

bool VYQSlideComponent::HandleNativeMessage(const std::string& method, const std::string& text) {
  if (method == "LoginData") LoginData(text);
  else if (method == "DoCustomCallBack") DoCustomCallBack(text);
  else if (method == "PlatformCallBack") PlatformCallBack(text);
  else if (method == "AdStatusListen") AdStatusListen(text);
  else if (method == "OnVideoAdReward") OnVideoAdReward(text);
  else if (method == "PaymentReturnData" || method == "RecheckReturnData") PaymentReturnData(text);
  else if (method == "RefreshSubscribeData") RefreshSubscribeData(text);
  else if (method == "DeepLinkData") DeepLinkData(text);
  else if (method == "RecoveryCheckNetWork") RecoveryCheckNetWork(text);
  else if (method == "PaymentDataList" || method == "FireBaseRemoteConfigData" || method == "SimulateBackgroundAction" ||
           method == "EnterForeground" || method == "OnGetSnapshot" ||
           method == "OnGetMultipleSnapshots" || method == "DeepLinkAttributionData" ||
           method == "OnVideoDownCallback")
    VYQDebug::LogD("VYQSlideComponent: {0} {1}", method, text);  // their services come later
  else return false;
  return true;
}

// ---- SDK start, sign-in ----

bool VYQSlideComponent::InitSdk(int type) {
  const std::string key = "InitSdk" + std::to_string(type);
  if (mActionStatus.count(key)) return false;
  mActionStatus[key] = true;
  Platform()->InitSdk(type);
  return true;
}

void VYQSlideComponent::Login(ResultCallBack callBack, int type) {
  if (callBack && !mCallBacks.count("Login")) mCallBacks["Login"] = std::move(callBack);
  Platform()->Login(type);
}

void VYQSlideComponent::LoginData(const std::string& data) {
  std::optional<nlohmann::ordered_json> record = ParseObject(data);
  if (!data.empty() && !record) VYQDebug::LogWarning("VYQSlideComponent: a sign-in answer does not read");
  bool hasId = false;
  if (record) {
    (*record)["mState"] = int(1);  // CALL_SUCCESS
    for (const char* k : {"openid", "mUid"}) {
      auto it = record->find(k);
      if (it != record->end() && it->is_string() && !it->get<std::string>().empty()) hasId = true;
    }
  }
  IsGPLogin = record && hasId;
  TakeResult("Login", record ? &*record : nullptr);
}

void VYQSlideComponent::TakeResult(const std::string& key, const nlohmann::ordered_json* record) {
  auto it = mCallBacks.find(key);
  if (it == mCallBacks.end()) return;
  ResultCallBack cb = std::move(it->second);
  mCallBacks.erase(it);  // gone before it runs: it may ask again
  if (cb) cb(record);
}

// ---- custom calls ----

void VYQSlideComponent::CustomMethod(const std::string& eventName, const std::string& paramJson) {
  if (eventName.find(VYQConstant::ActionName::LogNormal) == std::string::npos)
    VYQDebug::LogD("CustomMethod eventName: {0} , param:  {1}", eventName, paramJson);
  Platform()->CustomMethod(eventName, paramJson);
}

void VYQSlideComponent::CustomMethod(const std::string& eventName, ParamMap param) {
  const std::string json = ToJson(param).dump();
  RecycleDic(std::move(param));
  CustomMethod(eventName, json);
}

std::string VYQSlideComponent::CustomMethodByString(const std::string& eventName, const std::string& paramJson) {
  VYQDebug::LogD("CustomMethodByString call eventName: {0} , paramJoson:  {1}", eventName, paramJson);
  std::string ret = Platform()->CustomMethodByString(eventName, paramJson);
  VYQDebug::Log("CustomMethodByString retString: " + ret);
  return ret;
}

void VYQSlideComponent::CustomMethodByCallBack(const std::string& eventName, const std::string& paramJson,
                                                  const std::string& callBackName, TextCallBack callBack) {
  AddCustomCallBack(callBackName, std::move(callBack));
  CustomMethod(eventName, paramJson);
}

std::string VYQSlideComponent::MakeCallBackName(const std::string& actionId) {
  // Ticks: 100 ns units since the year 1 of the local clock; the counter tells apart two
  // requests made within one tick.
  using namespace std::chrono;
  constexpr int64_t kEpochTicks = 621355968000000000LL;
  const int64_t ticks = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count() / 100 + kEpochTicks;
  return actionId + "_" + std::to_string(ticks) + "_" + std::to_string(++mNameCounter);
}

std::string VYQSlideComponent::CustomMethodWithAnswer(const std::string& actionId, ParamMap param,
                                                         TextCallBack callBack) {
  const std::string name = MakeCallBackName(actionId);
  param["callBackName"] = name;
  const std::string json = ToJson(param).dump();
  RecycleDic(std::move(param));
  AddCustomCallBack(name, std::move(callBack));
  CustomMethod(actionId, json);
  return name;
}

void VYQSlideComponent::AddCustomCallBack(const std::string& registerName, TextCallBack callBack) {
  if (!callBack) return;
  mCustomCallBacks[registerName] = std::move(callBack);
}

void VYQSlideComponent::DoCustomCallBack(const std::string& data) {
  std::optional<nlohmann::ordered_json> j = ParseObject(data);
  std::string name;
  if (j) {
    auto it = j->find("callBackName");
    if (it != j->end() && it->is_string()) name = it->get<std::string>();
  }
  VYQDebug::LogD("DoCustomCallBack callBackName: {0}, data: {1}", name, data);
  auto it = mCustomCallBacks.find(name);
  if (name.empty() || it == mCustomCallBacks.end()) return;
  TextCallBack cb = std::move(it->second);
  mCustomCallBacks.erase(it);
  cb(data);
}

VYQSlideComponent::ParamMap VYQSlideComponent::ParamDic() {
  if (mParamList.empty()) return {};
  ParamMap m = std::move(mParamList.front());
  mParamList.erase(mParamList.begin());
  return m;
}

void VYQSlideComponent::RecycleDic(ParamMap dic) {
  if (int(mParamList.size()) > kPoolLimit - 1) return;
  dic.clear();
  mParamList.push_back(std::move(dic));
}

// ---- ads and payments ----

void VYQSlideComponent::ShowAd(int type, const std::string& placeId, ResultCallBack callBack) {
  if (callBack) mCallBacks["AD_" + placeId] = std::move(callBack);
  Platform()->ShowAd(type, placeId, 0, 0);
}

void VYQSlideComponent::CloseAd(int type) { Platform()->CloseAd(type); }

void VYQSlideComponent::AdStatusListen(const std::string& data) {
  if (auto j = ParseObject(data)) mLastAdStatus = *j;
}

void VYQSlideComponent::OnVideoAdReward(const std::string& data) {
  std::optional<nlohmann::ordered_json> j = ParseObject(data);
  if (!j) {
    VYQDebug::LogWarning("VYQSlideComponent: an ad answer does not read: " + data);
    return;
  }
  const std::string place = j->value("mPlaceId", std::string());
  TakeResult("AD_" + place, &*j);
}

void VYQSlideComponent::ToPay(int payId, ResultCallBack callBack) {
  mCallBacks["ToPay"] = std::move(callBack);
  Platform()->ToPay(payId, 0);
}

void VYQSlideComponent::PaymentReturnData(const std::string& data) {
  std::optional<nlohmann::ordered_json> j = ParseObject(data);
  if (!j) {
    VYQDebug::LogWarning("VYQSlideComponent: a payment answer does not read: " + data);
    return;
  }
  TakeResult(mCallBacks.count("ToPay") ? "ToPay" : "RestorePurchases", &*j);
}

// ---- analytics, logs ----

void VYQSlideComponent::SendEvent(const std::string& eventName, ParamMap* param, bool isShuShu) {
  if (param && isShuShu) (*param)["ShuShu"] = "true";
  Platform()->OnEventCount(eventName, param && !param->empty() ? ToJson(*param).dump() : std::string());
}

void VYQSlideComponent::SendEvent(const std::string& eventName, const std::string& jsonParam) {
  Platform()->OnEventCount(eventName, jsonParam);
}

void VYQSlideComponent::Track(const std::string& eventName, nlohmann::ordered_json* param, TrackType trackType) {
  if (!param) {
    Platform()->OnTrack(eventName, "");
    return;
  }
  (*param)["TrackType"] = int(trackType);
  Platform()->OnTrack(eventName, param->dump());
}

void VYQSlideComponent::TrackTimer(const std::string& eventName, const nlohmann::ordered_json* param) {
  Platform()->OnTrackTimer(eventName, param && !param->empty() ? param->dump() : std::string());
}

void VYQSlideComponent::RecordCustomException(const std::string& name, const std::string& reason,
                                                 const std::string& stackTrace) {
  if (mReporting) return;
  mReporting = true;
  VYQPlatformInterface::s_holdReports = true;
  VYQDebug::Error(name + "-" + reason, stackTrace);
  LogNormal(stackTrace);
  VYQPlatformInterface::s_holdReports = false;
  Platform()->RecordCustomException(name, reason, stackTrace);
  mReporting = false;
}

void VYQSlideComponent::LogNormal(const std::string& param) { CustomMethod(VYQConstant::ActionName::LogNormal, param); }
void VYQSlideComponent::LogPerfStart(const std::string& param) {
  CustomMethod(VYQConstant::ActionName::LogPerfStart, param);
}
void VYQSlideComponent::LogPerfStop(const std::string& param) { CustomMethod(VYQConstant::ActionName::LogPerfStop, param); }

// ---- network state ----

VYQEnumNetWorkState VYQSlideComponent::GetNetWorkState() {
  switch (eng::Device::reachability()) {
    case eng::NetworkReachability::None: return VYQEnumNetWorkState::No;
    case eng::NetworkReachability::LocalAreaNetwork: return VYQEnumNetWorkState::Wifi;
    case eng::NetworkReachability::Carrier: return VYQEnumNetWorkState::Mobile;
  }
  return VYQEnumNetWorkState::None;
}

bool VYQSlideComponent::GetNetWorkIsOpen() const {
  return mNetWorkState == VYQEnumNetWorkState::Wifi || mNetWorkState == VYQEnumNetWorkState::Mobile;
}

void VYQSlideComponent::UpdateNetWork() {
  VYQEnumNetWorkState state = GetNetWorkState();
  auto check = [] { return VYQCheckVYQNetService::Instance(); };
  auto answer = [ref = eng::Ref<VYQSlideComponent>(this)](bool reachable) {
    if (VYQSlideComponent* self = ref.get()) self->OnCheckNet(reachable);
  };
  bool checking = false;
  if (mNetWorkState == VYQEnumNetWorkState::AloneAPPNotNet) {
    // The last check failed: check again, and keep the state until it answers.
    check()->StartDoCheckNet(answer);
    checking = true;
    state = mNetWorkState;
  } else if (state != mNetWorkState) {
    mNetWorkState = state;
  }
  if (state == VYQEnumNetWorkState::No) {
    check()->StopCheckNet();
    return;
  }
  // One check at a time: a second start while one runs would be ignored anyway, and a check that
  // has already answered must not be run twice.
  VYQConfigComponent* config = VYQGameEntryBase::VYQConfig();
  if (!checking && config && config->CustomBool(VYQConstant::Config::OpenCheckNet)) check()->StartDoCheckNet(answer);
}

void VYQSlideComponent::OnCheckNet(bool reachable) {
  if (reachable) {
    mNetWorkState = GetNetWorkState();
    return;
  }
  if (mAloneNotNetCheckCount >= kMaxAloneChecks) return;
  mNetWorkState = VYQEnumNetWorkState::AloneAPPNotNet;
  ++mAloneNotNetCheckCount;
  Timer::Register(kAloneRecheckSeconds, [ref = eng::Ref<VYQSlideComponent>(this)] {
    if (VYQSlideComponent* self = ref.get()) self->UpdateNetWork();
  }, {}, false, false, this);
}
