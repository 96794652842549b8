/*
 * Sends game requests to the native platform and routes the answers back to the code that asked. A
 * request stores its continuation under a key or generated name, then forwards through Platform();
 * the answer returns as a method name and text, which Update pumps to HandleNativeMessage. The
 * entry point parses the text, updates state such as the ad lock or banner flags, and runs the
 * continuation once, after removing it. The continuation must be stored before the forward, since
 * an answer that finds nobody waiting is dropped. Banner requests follow a stack of forms, and
 * connectivity checks re-arm themselves by timer.
 */
#include "platform/vyq_platform_component.h"

#include <chrono>
#include <cstdlib>

#include "core/config/vyq_config_component.h"
#include "core/config/vyq_constant.h"
#include "core/entry/vyq_game_entry_base.h"
#include "core/entry/vyq_timer.h"
#include "core/log/vyq_debug.h"
#include "core/time/vyq_time_utils.h"
#include "engine/device/device.h"
#include "platform/native/native_bridge.h"
#include "platform/vyq_platform_interface.h"
#include "startup/net/vyq_check_net_service.h"
#include "startup/net/vyq_server_records.h"

namespace {
// Values are written as JSON strings, numbers and flags included. Members come out in the map's
// sorted key order, so equal dictionaries give equal text.
nlohmann::ordered_json ToJson(const VYQPlatformComponent::ParamMap& m) {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  for (auto& [k, v] : m) j[k] = v;
  return j;
}
// Gives a value only for a JSON object. Parsing runs with exceptions off, so malformed text yields
// a discarded value, which fails the is_object test just as an array or a bare number does.
std::optional<nlohmann::ordered_json> ParseObject(const std::string& text) {
  if (text.empty()) return std::nullopt;
  auto j = nlohmann::ordered_json::parse(text, nullptr, false);
  if (!j.is_object()) return std::nullopt;
  return j;
}
/// The record of an entry point's text; null (logged) when it does not read.
template <class T>
std::shared_ptr<T> ParseRecord(const std::string& text, const char* what) {
  // This parse is only a test that the text is an object; Create then reads the same text again.
  // Empty text fails here too, so it is logged and gives null.
  if (!ParseObject(text)) {
    VYQDebug::LogWarning(std::string("VYQPlatformComponent: ") + what + " does not read: " + text);
    return nullptr;
  }
  return VYQModelBase::Create<T>(text);
}
}  // namespace

VYQPlatformComponent::VYQPlatformComponent() = default;
VYQPlatformComponent::~VYQPlatformComponent() = default;

// The environment variable wins, and the configuration is asked only when it is unset or empty.
// The comparison is exact: "Android" with a capital gives "simulated", as does an absent
// configuration.
std::string VYQPlatformComponent::ChoosePlatformKind() {
  std::string kind;
  if (const char* env = std::getenv("SORVANE_PLATFORM")) kind = env;
  if (kind.empty())
    if (VYQConfigComponent* config = VYQGameEntryBase::VYQConfig()) kind = config->CustomStr("PlatformKind");
  return kind == "android" ? "android" : "simulated";
}

// Without a configuration component both names become empty. The names are static, so they are
// shared by all instances and the last call decides.
void VYQPlatformComponent::ChangingClassName() {
  VYQConfigComponent* config = VYQGameEntryBase::VYQConfig();
  s_className = config ? config->CustomStr("CustomJniClassName") : std::string();
  s_baseClassName = config ? config->CustomStr("CustomJniBaseClassName") : std::string();
}

std::unique_ptr<IVYQPlatform> VYQPlatformComponent::CreatePlatform() {
  std::unique_ptr<VYQPlatformInterface> p;
  if (ChoosePlatformKind() == "android") {
    // Must run before the bridge is constructed, because it fills the two class names passed to
    // the constructor. The call is virtual, so a subclass can choose other names.
    ChangingClassName();
    p = std::make_unique<VYQJniComponent>(s_className, s_baseClassName);
  } else {
    p = std::make_unique<VYQPlatformInterface>();
  }
  p->SetComponent(this);
  return p;
}

// The cast is unchecked. It holds because CreatePlatform builds its result as a
// VYQPlatformInterface or a class derived from it; an override has to keep to that.
VYQPlatformInterface* VYQPlatformComponent::Platform() { return static_cast<VYQPlatformInterface*>(platform()); }

void VYQPlatformComponent::Awake() {
  // The receiver captures this, which is why OnDestroy replaces it with null. Dispatch goes
  // through the virtual HandleNativeMessage, so a subclass can add entry points without
  // registering again.
  NativeBridge::SetReceiver(kObjectName, [this](const std::string& method, const std::string& text) {
    if (!HandleNativeMessage(method, text)) VYQDebug::LogWarning("VYQPlatformComponent: no entry point " + method);
  });
}

void VYQPlatformComponent::Update() { NativeBridge::Pump(); }

void VYQPlatformComponent::OnDestroy() { NativeBridge::SetReceiver(kObjectName, nullptr); }

// True means only that the name is known, not that the text was readable; each entry point deals
// with bad text itself. Names are compared exactly, and a new entry point needs its own branch
// here or in an override.
bool VYQPlatformComponent::HandleNativeMessage(const std::string& method, const std::string& text) {
  if (method == "LoginData") LoginData(text);
  else if (method == "DoCustomCallBack") DoCustomCallBack(text);
  else if (method == "PlatformCallBack") PlatformCallBack(text);
  else if (method == "AdStatusListen") AdStatusListen(text);
  else if (method == "OnVideoAdReward") OnVideoAdReward(text);
  else if (method == "PaymentDataList") PaymentDataList(text);
  else if (method == "PaymentReturnData") PaymentReturnData(text);
  else if (method == "RecheckReturnData") RecheckReturnData(text);
  else if (method == "RefreshSubscribeData") RefreshSubscribeData(text);
  else if (method == "RecoveryCheckNetWork") RecoveryCheckNetWork(text);
  else if (method == "EnterForeground") EnterForeground();
  else if (method == "FireBaseRemoteConfigData") FireBaseRemoteConfigData(text);
  else if (method == "SimulateBackgroundAction") SimulateBackgroundAction(text);
  else if (method == "OnGetSnapshot") OnGetSnapshot(text);
  else if (method == "OnGetMultipleSnapshots") OnGetMultipleSnapshots(text);
  else return false;
  return true;
}

// ---- SDK start, sign-in ----

bool VYQPlatformComponent::InitSdk(int type) {
  const std::string key = "InitSdk" + std::to_string(type);
  if (mActionStatus.count(key)) return false;
  // Marked before forwarding, so a repeated call for the same type made while the platform is
  // still starting returns false. Types are independent: "InitSdk1" does not block "InitSdk2".
  mActionStatus[key] = true;
  Platform()->InitSdk(type);
  return true;
}

// The request is forwarded even when the continuation is not stored, so a second call can start
// another sign-in whose answer goes to the first caller.
void VYQPlatformComponent::Login(ResultCallBack callBack, int type) {
  if (callBack && !mCallBacks.count("Login")) mCallBacks["Login"] = std::move(callBack);
  Platform()->Login(type);
}

void VYQPlatformComponent::LoginData(const std::string& data) {
  std::shared_ptr<VYQNetLoginData> record;
  if (!data.empty()) {
    // The answer's own state is not trusted: an answer with a record is a sign-in.
    std::optional<nlohmann::ordered_json> j = ParseObject(data);
    if (j) {
      (*j)["mState"] = int(CALL_SUCCESS);
      record = VYQModelBase::Create<VYQNetLoginData>(j->dump());
    } else {
      VYQDebug::LogWarning("VYQPlatformComponent: a sign-in answer does not read");
    }
  }
  // Set before the continuation runs, so it can already read the new value. Empty or unreadable
  // text leaves the record null, which clears the flag and hands null to the waiting caller.
  IsGPLogin = record && (!record->OpenId().empty() || !record->PlayerId().empty());
  TakeResult("Login", record);
}

// A new continuation replaces one waiting under the same key. A null one changes nothing, so an
// earlier continuation stays in place and would receive the next answer for that key.
void VYQPlatformComponent::AddCallBack(const std::string& key, ResultCallBack callBack) {
  if (callBack) mCallBacks[key] = std::move(callBack);
}

// Each continuation gets at most one answer. A record for a key nobody waits under is dropped
// silently, and the test before the call covers null continuations, which the payment methods can
// store.
void VYQPlatformComponent::TakeResult(const std::string& key, std::shared_ptr<VYQModelBase> record) {
  auto it = mCallBacks.find(key);
  if (it == mCallBacks.end()) return;
  ResultCallBack cb = std::move(it->second);
  mCallBacks.erase(it);  // gone before it runs: it may ask again
  if (cb) cb(std::move(record));
}

// ---- custom calls ----

void VYQPlatformComponent::CustomMethod(const std::string& eventName, const std::string& paramJson) {
  // The normal-log action is itself sent through this method, so logging it would add a line for
  // each log text. The match is by substring: any event name containing that action name also goes
  // unlogged.
  if (eventName.find(VYQConstant::ActionName::LogNormal) == std::string::npos)
    VYQDebug::LogD("CustomMethod eventName: {0} , param:  {1}", eventName, paramJson);
  Platform()->CustomMethod(eventName, paramJson);
}

std::string VYQPlatformComponent::ParamJson(const ParamMap& param) { return ToJson(param).dump(); }

void VYQPlatformComponent::CustomMethod(const std::string& eventName, ParamMap param) {
  // The text has to be made before the dictionary is handed to RecycleDic, since the move leaves
  // nothing dependable to serialize.
  const std::string json = ToJson(param).dump();
  RecycleDic(std::move(param));
  CustomMethod(eventName, json);
}

std::string VYQPlatformComponent::CustomMethodByString(const std::string& eventName, const std::string& paramJson) {
  VYQDebug::LogD("CustomMethodByString call eventName: {0} , paramJoson:  {1}", eventName, paramJson);
  std::string ret = Platform()->CustomMethodByString(eventName, paramJson);
  VYQDebug::Log("CustomMethodByString retString: " + ret);
  return ret;
}

// The caller has to put the same call-back name into paramJson itself; nothing is added here.
// CustomMethodWithAnswer does that step for a dictionary.
void VYQPlatformComponent::CustomMethodByCallBack(const std::string& eventName, const std::string& paramJson,
                                                  const std::string& callBackName, TextCallBack callBack) {
  AddCustomCallBack(callBackName, std::move(callBack));
  CustomMethod(eventName, paramJson);
}

std::string VYQPlatformComponent::MakeCallBackName(const std::string& actionId) {
  // Ticks: 100 ns units since the year 1 of the local clock; the counter tells apart two
  // requests made within one tick.
  using namespace std::chrono;
  // Ticks from the start of year 1 to the Unix epoch: 719162 days of 864000000000 ticks each.
  // Nanoseconds divided by 100 are ticks, so adding this moves the origin.
  constexpr int64_t kEpochTicks = 621355968000000000LL;
  const int64_t ticks = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count() / 100 + kEpochTicks;
  return actionId + "_" + std::to_string(ticks) + "_" + std::to_string(++mNameCounter);
}

std::string VYQPlatformComponent::CustomMethodWithAnswer(const std::string& actionId, ParamMap param,
                                                         TextCallBack callBack) {
  const std::string name = MakeCallBackName(actionId);
  // Replaces any "callBackName" the caller had set. It must be in the dictionary before
  // serializing, because the native side sends this name back to select the continuation.
  param["callBackName"] = name;
  const std::string json = ToJson(param).dump();
  RecycleDic(std::move(param));
  // Registered before the call goes out, so an answer delivered during the call is still matched.
  // With a null continuation nothing is registered; the name is sent and returned all the same,
  // and an answer to it is ignored.
  AddCustomCallBack(name, std::move(callBack));
  CustomMethod(actionId, json);
  return name;
}

void VYQPlatformComponent::AddCustomCallBack(const std::string& registerName, TextCallBack callBack) {
  if (!callBack) return;
  mCustomCallBacks[registerName] = std::move(callBack);
}

// Reads the text only to find the name, then passes it on whole. Text that is not an object, or
// whose "callBackName" is missing or not a string, leaves the name empty and runs nothing.
void VYQPlatformComponent::DoCustomCallBack(const std::string& data) {
  std::optional<nlohmann::ordered_json> j = ParseObject(data);
  std::string name;
  if (j) {
    auto it = j->find("callBackName");
    if (it != j->end() && it->is_string()) name = it->get<std::string>();
  }
  VYQDebug::LogD("DoCustomCallBack callBackName: {0}, data: {1}", name, data);
  auto it = mCustomCallBacks.find(name);
  if (name.empty() || it == mCustomCallBacks.end()) return;
  // Moved out and erased first, so the continuation may register under the same name again and a
  // repeated answer finds nothing. No null test is needed, because AddCustomCallBack refuses null
  // continuations.
  TextCallBack cb = std::move(it->second);
  mCustomCallBacks.erase(it);
  cb(data);
}

// Hands out the oldest pooled dictionary, or a new one when the pool is empty. Ownership passes to
// the caller, so one that is never returned only leaves the pool smaller.
VYQPlatformComponent::ParamMap VYQPlatformComponent::ParamDic() {
  if (mParamList.empty()) return {};
  ParamMap m = std::move(mParamList.front());
  mParamList.erase(mParamList.begin());
  return m;
}

void VYQPlatformComponent::RecycleDic(ParamMap dic) {
  // With 19 kept, one more is taken; with 20, the dictionary is simply destroyed. Clearing before
  // storing guarantees that ParamDic gives out empty ones.
  if (int(mParamList.size()) > kPoolLimit - 1) return;
  dic.clear();
  mParamList.push_back(std::move(dic));
}

// ---- ads ----

void VYQPlatformComponent::AnswerRefusedAd(const ResultCallBack& callBack, int type, const std::string& placeId) {
  if (!callBack) return;
  auto refused = std::make_shared<VYQAdData>();
  refused->mType = type;
  refused->mPlaceId = placeId;
  refused->mStatus = CALL_FALIED;
  callBack(refused);
}

// Checks the lock, then registers the continuation and takes the lock, all before the caller
// forwards the request. Kinds that do not lock pass even while a full-screen ad is showing, and
// leave the lock and its time untouched.
bool VYQPlatformComponent::TakeAdLock(int type, const std::string& placeId, const ResultCallBack& callBack,
                                      bool configAd) {
  const bool locking = IsLockingAdType(type);
  if (locking && mIsShowingAd) {
    const int64_t now = VYQTimeUtils::CurrentTimeMillis();
    // Subtracting as integers before converting keeps the milliseconds that a float would lose on
    // a large clock value. Taken at 75000 and asked at 100000, the lock is 25 seconds old and
    // refuses; at 105000 it is 30 seconds old, no longer below the limit, and is broken. A clock
    // that went back gives a negative age, which also refuses.
    const float held = float(now - mShowAdTime) / 1000.0f;
    if (mShowAdTime == 0 || held < mUnlockShowTime) {
      VYQDebug::LogD("Ad has been locked! Locked duration: {0}", held);
      AnswerRefusedAd(callBack, type, placeId);
      return false;
    }
    // A result that never came must not block ads for the rest of the run.
    VYQDebug::LogD(configAd ? "Ad has been locked! More than {0}  seconds have passed, forcing unlock! Locked duration: {1}"
                            : "Ad has been locked! More than {0} seconds have passed, forcing unlock! Locked duration: {1}",
                   mUnlockShowTime, held);
    mIsShowingAd = false;
  }
  AddCallBack("AD_" + placeId, callBack);
  if (locking) {
    mIsShowingAd = true;
    mShowAdTime = VYQTimeUtils::CurrentTimeMillis();
  }
  return true;
}

bool VYQPlatformComponent::CheckAd(int type, const std::string& placeId) { return Platform()->CheckAd(type, placeId); }

void VYQPlatformComponent::ShowAd(int type, const std::string& placeId, ResultCallBack callBack, int x, int y) {
  if (!TakeAdLock(type, placeId, callBack, false)) return;
  Platform()->ShowAd(type, placeId, x, y);
}

void VYQPlatformComponent::CloseAd(int type) { Platform()->CloseAd(type); }

// The state is stored before the record form acts on it. Unreadable text returns early, so
// LastAdStatus keeps the previous state.
void VYQPlatformComponent::AdStatusListen(const std::string& data) {
  std::shared_ptr<VYQAdData> record = ParseRecord<VYQAdData>(data, "a banner state");
  if (!record) return;
  mLastAdStatus = *record;
  AdStatusListen(*record);
}

void VYQPlatformComponent::AdStatusListen(const VYQAdData& record) {
  // A banner can report itself shown after a form without banners has opened. When such a form is
  // on top of the stack, the late banner is closed again at once.
  auto closeOverNoBannerForm = [this](int type) {
    if (mShowBannerFormList.empty() || !mShowBannerFormList.back().NotShowBanner) return;
    VYQDebug::LogD("Close banner by is not show banner");
    CloseConfigAd(type, GetBannerCpPlaceId(type));
  };
  // The DoShow flags mean a banner was asked for and the IsShowed flags that the platform reported
  // it, so a shown state moves from the first to the second. A closed state clears both; asking
  // for the close does not change them by itself.
  if (record.mStatus == CALL_AD_SHOW && record.mType == 8) {
    DoShowNativeBanner = false;
    NativeBannerIsShowed = true;
    closeOverNoBannerForm(8);
  } else if (record.mStatus == CALL_AD_SHOW && record.mType == 2) {
    DoShowBanner = false;
    BannerIsShowed = true;
    closeOverNoBannerForm(2);
  } else if (record.mStatus == CALL_CLOSE && record.mType == 2) {
    DoShowBanner = BannerIsShowed = false;
  } else if (record.mStatus == CALL_CLOSE && record.mType == 8) {
    DoShowNativeBanner = NativeBannerIsShowed = false;
  }
}

void VYQPlatformComponent::OnVideoAdReward(const std::string& data) {
  std::shared_ptr<VYQAdData> record = ParseRecord<VYQAdData>(data, "an ad answer");
  if (!record) return;
  if (record->mStatus == CALL_AD_SHOW || record->mStatus == CALL_AD_CLICK) return;
  // A reward interstitial keeps the lock here until a later request breaks it.
  if (record->mType == 3 || record->mType == 4 || record->mType == 6) mIsShowingAd = false;
  // The lock of kinds 3, 4 and 6 is already free at this point, so the continuation can request
  // the next full-screen ad straight away without being refused.
  TakeResult("AD_" + record->mPlaceId, record);
}

bool VYQPlatformComponent::CheckConfigAd(int type, const std::string& placeId) {
  AdParam param;
  param.mType = type;
  param.mCpPlaceId = placeId;
  return CheckConfigAd(&param);
}

void VYQPlatformComponent::LoadConfigAd(int type, int paramIdx) {
  AdParam param;
  param.mType = type;
  param.mParamIdx = paramIdx;
  Platform()->LoadConfigAd(param);
}

// Copies what the readiness question needs; position and size stay at AdParam's defaults. A field
// added to AdParamStruct must be copied here and in the matching ShowConfigAd to reach the
// platform.
bool VYQPlatformComponent::CheckConfigAd(const AdParamStruct& value) {
  AdParam param;
  param.mType = value.mType;
  param.mCpPlaceId = value.mCpPlaceId;
  param.mValue = value.mValue;
  param.mGameCount = value.mGameCount;
  param.mRoundCount = value.mRoundCount;
  param.mStage = value.mStage;
  return CheckConfigAd(&param);
}

bool VYQPlatformComponent::CheckConfigAd(const AdParam* param) { return param && Platform()->CheckConfigAd(*param); }

void VYQPlatformComponent::ShowConfigAd(int type, const std::string& placeId, ResultCallBack callBack, int x, int y,
                                        int width, int height) {
  AdParam param;
  param.mType = type;
  param.mCpPlaceId = placeId;
  param.mPosX = x;
  param.mPosY = y;
  param.mWidth = width;
  param.mHeight = height;
  // The overloads with separate arguments and with AdParamStruct both end in the AdParam form, so
  // the lock is handled in one place and overriding that form catches all three.
  ShowConfigAd(param, std::move(callBack));
}

void VYQPlatformComponent::ShowConfigAd(const AdParamStruct& value, ResultCallBack callBack) {
  AdParam param;
  param.mType = value.mType;
  param.mCpPlaceId = value.mCpPlaceId;
  param.mPosX = value.mPosX;
  param.mPosY = value.mPosY;
  param.mWidth = value.mWidth;
  param.mHeight = value.mHeight;
  param.mValue = value.mValue;
  param.mGameCount = value.mGameCount;
  param.mRoundCount = value.mRoundCount;
  param.mStage = value.mStage;
  ShowConfigAd(param, std::move(callBack));
}

void VYQPlatformComponent::ShowConfigAd(const AdParam& param, ResultCallBack callBack) {
  if (!TakeAdLock(param.mType, param.mCpPlaceId, callBack, true)) return;
  Platform()->ShowConfigAd(param);
}

void VYQPlatformComponent::CloseConfigAd(int type, const std::string& placeId) {
  AdParam param;
  param.mType = type;
  param.mCpPlaceId = placeId;
  Platform()->CloseConfigAd(param);
}

void VYQPlatformComponent::SetAdBlockingStatus(bool blocking) {
  CustomMethod(VYQConstant::ActionName::AdBlocking, blocking ? "true" : "false");
}

void VYQPlatformComponent::ShowSplashStatus(bool show) {
  // The words are capitalised here while SetAdBlockingStatus sends lower case, so sharing one
  // helper between them would change what the native side receives.
  CustomMethod(VYQConstant::ActionName::ShowSplashStatus, show ? "True" : "False");
}

// ---- bottom banners ----

void VYQPlatformComponent::SetChangeBannerCpPlaceId(const std::string& bannerPlaceId,
                                                    const std::string& nativeBannerPlaceId) {
  // Only stores the ids for later requests and closes; a banner already on screen is not reloaded.
  BannerPlaceId = bannerPlaceId;
  NativeBannerPlaceId = nativeBannerPlaceId;
}

std::string VYQPlatformComponent::GetBannerCpPlaceId(int type) const {
  if (type == 8) return NativeBannerPlaceId;
  if (type == 2) return BannerPlaceId;
  return {};
}

namespace {
// The request for a stack entry: the kind it wants, that kind's place id and its counters.
AdParam BannerRequest(const VYQShowBannerData& entry, const std::string& placeId) {
  AdParam param;
  param.mType = entry.TargetAdsType;
  param.mCpPlaceId = placeId;
  param.mGameCount = entry.GameCount;
  param.mRoundCount = entry.RoundCount;
  param.mStage = entry.Stage;
  return param;
}
}  // namespace

void VYQPlatformComponent::ShowBottomBanner(int uiFormId, int adType, const std::string& sceneId, int gameCount,
                                            int roundCount, int stage) {
  VYQShowBannerData entry;
  entry.SceneId = sceneId;
  entry.UIFormId = uiFormId;
  entry.TargetAdsType = adType;
  entry.GameCount = gameCount;
  entry.RoundCount = roundCount;
  entry.Stage = stage;
  // What the top form shows decides whether the screen has to change. With no form open, the new
  // entry's initial value stands in for it.
  const int topShows = mShowBannerFormList.empty() ? entry.ShowAdsType : mShowBannerFormList.back().ShowAdsType;

  AdParam request = BannerRequest(entry, BannerPlaceId);
  request.mType = 2;
  const bool bottomReady = Platform()->CheckConfigAd(request);
  request.mType = 8;
  request.mCpPlaceId = NativeBannerPlaceId;
  const bool nativeReady = Platform()->CheckConfigAd(request);
  // The asked kind unless it is not ready and the other one is.
  int show = 2, other = 8;
  // Asked for 8, it shows 2 only when the bottom banner is ready and the native one is not. Asked
  // for 2, it shows 8 only in the reverse case. With both or neither ready the asked kind stays,
  // and any adType other than 8 is treated as 2.
  if (adType == 8 ? !(!nativeReady && bottomReady) : (!bottomReady && nativeReady)) show = 8, other = 2;

  // When the form below already shows this kind, the banner stays up and only the new entry is
  // pushed. Otherwise the other kind is closed first, so the two do not overlap.
  if (topShows != show) {
    if (topShows == other) CloseConfigAd(other, GetBannerCpPlaceId(other));
    (show == 2 ? DoShowBanner : DoShowNativeBanner) = true;
    // The request still carries the native kind and place id from the second readiness check, so
    // both are set again; the counters are kept. It goes straight to the platform because kinds 2
    // and 8 take no ad lock and nobody waits for a result.
    request.mType = show;
    request.mCpPlaceId = GetBannerCpPlaceId(show);
    Platform()->ShowConfigAd(request);
  }
  entry.ShowAdsType = show;
  mShowBannerFormList.push_back(std::move(entry));
}

void VYQPlatformComponent::NotShowBanner(int uiFormId) {
  // The stack tells which kind was requested and the flags below which kinds were reported shown.
  // Both are consulted, so a banner known only to one of them is closed too, and the same kind may
  // be asked to close twice.
  if (!mShowBannerFormList.empty() && mShowBannerFormList.back().ShowAdsType != 0) {
    const int shown = mShowBannerFormList.back().ShowAdsType;
    CloseConfigAd(shown, GetBannerCpPlaceId(shown));
  }
  if (NativeBannerIsShowed) {
    VYQDebug::LogD("Close banner by is not show banner");
    CloseConfigAd(8, NativeBannerPlaceId);
  }
  if (BannerIsShowed) {
    VYQDebug::LogD("Close banner by is not show banner");
    CloseConfigAd(2, BannerPlaceId);
  }
  VYQShowBannerData entry;
  entry.UIFormId = uiFormId;
  entry.NotShowBanner = true;
  mShowBannerFormList.push_back(std::move(entry));
}

// Pops the top entry and settles which banner the form below gets. That form may have received a
// kind other than the one it wanted, so closing is also the moment to try its wanted kind again.
void VYQPlatformComponent::CloseBottomBanner(int uiFormId) {
  if (mShowBannerFormList.empty()) {
    VYQDebug::LogDR("Not had show banner list");
    return;
  }
  VYQShowBannerData& top = mShowBannerFormList.back();
  if (top.UIFormId != uiFormId) {
    VYQDebug::LogDR("last Formid is not same lastData.UIFormId: {0}  uiFormId: {1}", top.UIFormId, uiFormId);
    return;
  }
  // A copy, because top refers into the vector and pop_back destroys that element.
  const VYQShowBannerData closing = top;
  mShowBannerFormList.pop_back();
  if (mShowBannerFormList.empty()) {
    if (!closing.NotShowBanner) CloseConfigAd(closing.ShowAdsType, GetBannerCpPlaceId(closing.ShowAdsType));
    return;
  }
  VYQShowBannerData& below = mShowBannerFormList.back();
  if (closing.ShowAdsType == below.ShowAdsType) {
    if (closing.ShowAdsType == below.TargetAdsType) return;  // the banner stays for the form below
    // Both forms show the same kind, but the one below wanted the other. If it wanted 8 and got 2,
    // and the native banner is ready now, 2 is closed, 8 is shown and recorded; if not ready, 2
    // stays.
    AdParam request = BannerRequest(below, GetBannerCpPlaceId(below.TargetAdsType));
    if (Platform()->CheckConfigAd(request)) {
      CloseConfigAd(closing.ShowAdsType, GetBannerCpPlaceId(closing.ShowAdsType));
      Platform()->ShowConfigAd(request);
      below.ShowAdsType = below.TargetAdsType;
    }
    return;
  }
  // The form below takes over what is on screen.
  if (!below.NotShowBanner) below.ShowAdsType = closing.ShowAdsType;
  // If what is on screen is already what the form below wanted, recording it was enough. For
  // example, the top shows 2 and the form below wanted 2.
  if (closing.ShowAdsType == below.TargetAdsType) return;
  AdParam request = BannerRequest(below, GetBannerCpPlaceId(below.TargetAdsType));
  // Between two banner forms, a wanted kind that is not ready leaves the current banner up, as
  // recorded above. When the closing form had no banner there is nothing to keep, so the request
  // is sent without asking for readiness.
  if (!below.NotShowBanner && !closing.NotShowBanner && !Platform()->CheckConfigAd(request)) return;
  if (!closing.NotShowBanner) CloseConfigAd(closing.ShowAdsType, GetBannerCpPlaceId(closing.ShowAdsType));
  if (!below.NotShowBanner) {
    Platform()->ShowConfigAd(request);
    below.ShowAdsType = below.TargetAdsType;
  }
}

// ---- payments ----

void VYQPlatformComponent::ToPay(int payId, ResultCallBack callBack) {
  ToPay(payId, VYQPayType::None, std::move(callBack));
}

void VYQPlatformComponent::ToPay(int payId, VYQPayType payType, ResultCallBack callBack) {
  // Stored even when null, unlike in AddCallBack, so the purchase still counts as waiting and
  // consumes its answer. Both the entry and the product id are set before forwarding, because
  // PaymentReturnData drops answers nobody waits for and compares the id.
  mCallBacks["ToPay"] = std::move(callBack);
  mWaitingPayId = payId;
  Platform()->ToPay(payId, int(payType));
}

void VYQPlatformComponent::ToPay(int payId, VYQPayType payType, const std::string& serviceOrder,
                                 ResultCallBack callBack) {
  VYQPayParam param;
  param.mPayId = payId;
  param.mPayType = int(payType);
  param.mServiceOrder = serviceOrder;
  ToPay(param, std::move(callBack));
}

void VYQPlatformComponent::ToPay(const VYQPayParam& payParam, ResultCallBack callBack) {
  mCallBacks["ToPay"] = std::move(callBack);
  mWaitingPayId = payParam.mPayId;
  Platform()->ToPay(payParam);
}

void VYQPlatformComponent::RestorePurchases(ResultCallBack callBack) {
  mCallBacks["RestorePurchases"] = std::move(callBack);
  Platform()->RestorePurchases();
}

void VYQPlatformComponent::PaymentDataList(const std::string& data) {
  ParseRecord<VYQPayList>(data, "a product list");
}

bool VYQPlatformComponent::AnswersWaitingPurchase(const VYQModelBase* record) const {
  // A null record counts as the purchase's own answer, since the cast then gives null. Unreadable
  // answer text therefore ends the waiting purchase with null instead of leaving it waiting.
  if (!HasCallBack("ToPay")) return false;
  const auto* pay = dynamic_cast<const VYQPayData*>(record);
  if (!pay || pay->mPayId == 0 || pay->mPayId == mWaitingPayId) return true;
  // A late answer of an older purchase, or one the store sent twice: granting the waiting product
  // for it would hand out a product nobody paid for.
  VYQDebug::LogWarning("VYQPlatformComponent: a payment answer for product " + std::to_string(pay->mPayId) +
                       " while product " + std::to_string(mWaitingPayId) + " waits; the purchase keeps waiting");
  return false;
}

void VYQPlatformComponent::PaymentReturnData(const std::string& data) {
  if (!HasCallBack("ToPay") && !HasCallBack("RestorePurchases")) return;  // nobody waits: dropped unread
  std::shared_ptr<VYQPayData> record = ParseRecord<VYQPayData>(data, "a payment answer");
  // Suppose product 5 waits and the answer names 7: the purchase keeps waiting and the record goes
  // to a waiting restore, or is dropped when there is none.
  if (AnswersWaitingPurchase(record.get())) TakeResult("ToPay", std::move(record));
  else TakeResult("RestorePurchases", std::move(record));
}

void VYQPlatformComponent::RecheckReturnData(const std::string& data) {
  ParseRecord<VYQPayData>(data, "a re-checked purchase");
}

void VYQPlatformComponent::CheckSubscribeState() { CustomMethod(VYQConstant::ActionName::CheckSubscribeState, ""); }

// ---- analytics, logs ----

void VYQPlatformComponent::SendEvent(const std::string& eventName, ParamMap* param, bool isShuShu) {
  // Writes into the caller's own dictionary, so the entry remains there after the call. It comes
  // before the emptiness test, so an empty dictionary is still sent with this one member; a null
  // one gives empty text.
  if (param && isShuShu) (*param)["ShuShu"] = "true";
  Platform()->OnEventCount(eventName, param && !param->empty() ? ToJson(*param).dump() : std::string());
}

void VYQPlatformComponent::SendEvent(const std::string& eventName, const std::string& jsonParam) {
  Platform()->OnEventCount(eventName, jsonParam);
}

void VYQPlatformComponent::Track(const std::string& eventName, nlohmann::ordered_json* param, TrackType trackType) {
  if (!param) {
    Platform()->OnTrack(eventName, "");
    return;
  }
  (*param)["TrackType"] = int(trackType);
  Platform()->OnTrack(eventName, param->dump());
}

void VYQPlatformComponent::TrackTimer(const std::string& eventName, const nlohmann::ordered_json* param) {
  Platform()->OnTrackTimer(eventName, param && !param->empty() ? param->dump() : std::string());
}

void VYQPlatformComponent::RecordCustomException(const std::string& name, const std::string& reason,
                                                 const std::string& stackTrace) {
  // Logging below can lead back into this method, and the flag makes such a nested call return at
  // once. The hold on reports covers only the two log calls and must end before the real report is
  // forwarded.
  if (mReporting) return;
  mReporting = true;
  VYQPlatformInterface::s_holdReports = true;
  VYQDebug::Error(name + "-" + reason, stackTrace);
  LogNormal(stackTrace);
  VYQPlatformInterface::s_holdReports = false;
  Platform()->RecordCustomException(name, reason, stackTrace);
  mReporting = false;
}

void VYQPlatformComponent::LogNormal(const std::string& param) { CustomMethod(VYQConstant::ActionName::LogNormal, param); }
void VYQPlatformComponent::LogPerfStart(const std::string& param) {
  CustomMethod(VYQConstant::ActionName::LogPerfStart, param);
}
void VYQPlatformComponent::LogPerfStop(const std::string& param) { CustomMethod(VYQConstant::ActionName::LogPerfStop, param); }

// ---- network state ----

VYQEnumNetWorkState VYQPlatformComponent::GetNetWorkState() {
  switch (eng::Device::reachability()) {
    case eng::NetworkReachability::None: return VYQEnumNetWorkState::No;
    case eng::NetworkReachability::LocalAreaNetwork: return VYQEnumNetWorkState::Wifi;
    case eng::NetworkReachability::Carrier: return VYQEnumNetWorkState::Mobile;
  }
  // Reached only for a reachability value outside the three cases above.
  return VYQEnumNetWorkState::None;
}

// Reads the stored state, not the device, so the answer is as old as the last UpdateNetWork or
// check result. A failed connectivity check counts as closed even while the phone reports a
// network.
bool VYQPlatformComponent::GetNetWorkIsOpen() const {
  return mNetWorkState == VYQEnumNetWorkState::Wifi || mNetWorkState == VYQEnumNetWorkState::Mobile;
}

// Starts from the device's reachability, except after a failed check, when the stored state stays
// until a new check answers. That recheck runs whatever the configuration says.
void VYQPlatformComponent::UpdateNetWork() {
  VYQEnumNetWorkState state = GetNetWorkState();
  auto check = [] { return VYQCheckVYQNetService::Instance(); };
  // The check answers later, so the component is reached through a reference that is tested first;
  // an answer that finds it gone is ignored.
  auto answer = [ref = eng::Ref<VYQPlatformComponent>(this)](bool reachable) {
    if (VYQPlatformComponent* self = ref.get()) self->OnCheckNet(reachable);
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
  // Without a network there is nothing to check, so a running check is stopped. After a failed
  // check the state here is AloneAPPNotNet, so this branch is not taken even if the device has
  // since lost its network.
  if (state == VYQEnumNetWorkState::No) {
    check()->StopCheckNet();
    return;
  }
  // One check at a time: a second start while one runs would be ignored anyway, and a check that
  // has already answered must not be run twice.
  VYQConfigComponent* config = VYQGameEntryBase::VYQConfig();
  if (!checking && config && config->CustomBool(VYQConstant::Config::OpenCheckNet)) check()->StartDoCheckNet(answer);
}

void VYQPlatformComponent::OnCheckNet(bool reachable) {
  if (reachable) {
    // Success stores the device's reachability as it is now, which may have changed since the
    // check began. The failure count is not reset, so the limit counts failures in total, not in a
    // row.
    mNetWorkState = GetNetWorkState();
    return;
  }
  // The first ten failures each set the state and arm one timer. From the eleventh on, the state
  // is left as it is and no new timer starts.
  if (mAloneNotNetCheckCount >= kMaxAloneChecks) return;
  mNetWorkState = VYQEnumNetWorkState::AloneAPPNotNet;
  ++mAloneNotNetCheckCount;
  // When the timer fires, the state is normally still AloneAPPNotNet, so UpdateNetWork starts
  // another check, whose failure comes back here. This is the loop that the count ends.
  Timer::Register(kAloneRecheckSeconds, [ref = eng::Ref<VYQPlatformComponent>(this)] {
    if (VYQPlatformComponent* self = ref.get()) self->UpdateNetWork();
  }, {}, false, false, this);
}
