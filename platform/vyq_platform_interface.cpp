#include "platform/vyq_platform_interface.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "core/config/vyq_config_component.h"
#include "core/config/vyq_constant.h"
#include "core/entry/vyq_game_entry_base.h"
#include "core/entry/vyq_timer.h"
#include "core/log/vyq_debug.h"
#include "core/text/vyq_string.h"
#include "core/time/vyq_time_utils.h"
#include "core/util/vyq_engine_utils.h"
#include "engine/assets/asset.h"
#include "engine/prefab/prefab.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "home/video/vyq_save_to_gallery_mgr.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/datatable/vyq_economy_tables.h"
#include "ui/forms/vyq_screen_adapters.h"
#include "ui/forms/vyq_ui_localization.h"
#include "platform/simulated/simulated_game_services.h"
#include "platform/vyq_platform_component.h"
#include "ui/widgets/vyq_ui_services.h"
#include "engine/core/paths.h"

#include <fstream>

const char* AdsTypeName(int type) {
  switch (type) {
    case 0: return "None";
    case 1: return "AT_Banner_Top";
    case 2: return "AT_Banner_Bottom";
    case 3: return "AT_Interstitial";
    case 4: return "AT_RewardVideo";
    case 5: return "AT_Native";
    case 6: return "AT_FullScreenVideo";
    case 7: return "AT_SplashAd";
    case 8: return "AT_NativeBanner";
    case 9: return "AT_Banner_Native_Top";
    case 10: return "AT_Interstitial_Graphic";
    case 11: return "AT_Interactive";
    case 12: return "AT_Reward_IntVideo";
    case 13: return "AT_Native_Int";
    case 100: return "Cross_Card";
    case 101: return "Cross_Folder";
    case 102: return "Cross_Icon";
    case 103: return "Cross_Icons";
    case 104: return "Cross_Float";
    case 201: return "IA_Icon";
    case 301: return "H5GameIcon";
    case 401: return "Icon_AppLuck";
    default: return "Unknown";
  }
}

std::string AdParam::Serialization() const {
  return nlohmann::ordered_json{{"mCpPlaceId", mCpPlaceId}, {"mType", mType},           {"mPosX", mPosX},
                                {"mPosY", mPosY},           {"mValue", mValue},         {"mHeight", mHeight},
                                {"mWidth", mWidth},         {"mGameCount", mGameCount}, {"mRoundCount", mRoundCount},
                                {"mStage", mStage},         {"mParamIdx", mParamIdx}}
      .dump();
}

std::string VYQPayParam::Serialization2() const {
  return nlohmann::ordered_json{{"mPayId", mPayId}, {"mPayType", mPayType}, {"mServiceOrder", mServiceOrder}}.dump();
}

// ---- the simulated platform ----

int VYQPlatformInterface::AdStatusFromWord(const std::string& word) {
  if (word == "success") return CALL_SUCCESS;
  if (word == "fail") return CALL_FALIED;
  if (word == "skip") return CALL_SKIPPED;
  return -1;
}

int VYQPlatformInterface::PayStatusFromWord(const std::string& word) {
  if (word == "success") return CALL_SUCCESS;
  if (word == "fail") return CALL_FALIED;
  if (word == "cancel") return CALL_CANCEL;
  return -1;
}

VYQPlatformInterface::VYQPlatformInterface() : SimulatedAdStatus(s_startAdStatus), SimulatedPayStatus(s_startPayStatus) {}

VYQPlatformInterface::~VYQPlatformInterface() {
  for (auto& [type, t] : mDoAdShowTimers) Timer::Cancel(t);
  for (auto& t : mTimers) Timer::Cancel(t);
  Timer::Cancel(mPayListTimer);
  // The view may outlive this platform; its button must not call back into it.
  eng::GameObject* v = mVideoNode.get();
  eng::Transform* b = v ? v->transform()->Find("Node/CloseButton") : nullptr;
  if (eng::Button* btn = b ? b->gameObject()->GetComponent<eng::Button>() : nullptr)
    if (mCloseListener) btn->onClick.RemoveListener(mCloseListener);
}

namespace {
bool IsVideoType(int type) { return type == 3 || type == 4 || type == 12; }
bool IsBannerType(int type) { return type == 1 || type == 2 || type == 8; }

nlohmann::ordered_json AdRecord(int type, int status, const std::string& placeId) {
  return nlohmann::ordered_json{{"mType", type},   {"mStatus", status},  {"adUnitId", ""},
                                {"adSourceName", ""}, {"adSourceId", ""}, {"ecpm", ""},
                                {"mPlaceId", placeId}, {"mErrorCode", ""}, {"mErrorMessage", ""}};
}

// The store's price text of a configured price, as a store formats dollars.
std::string PriceText(float price) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "$%.2f", double(price));
  return buf;
}
}  // namespace

void VYQPlatformInterface::Answer(const std::string& entry, const std::string& text) {
  if (OnAnswer) OnAnswer(entry, text);
  // As the native side answers: queued, and delivered to the component's entry on its next frame.
  NativeBridge::SendMessage(VYQPlatformComponent::kObjectName, entry, text);
}

void VYQPlatformInterface::After(float seconds, std::function<void()> action) {
  std::erase_if(mTimers, [](const std::shared_ptr<Timer>& t) { return !t || t->IsDone(); });
  // Real time: the native side answers while the game stands paused too.
  if (auto t = Timer::Register(seconds, std::move(action), {}, false, true)) mTimers.push_back(std::move(t));
}

bool VYQPlatformInterface::IsDebug() { return DesktopPlatform::IsDebug(); }

eng::GameObject* VYQPlatformInterface::TakeView(eng::GameObject* root, const char* configKey, const char* asset) {
  VYQConfigComponent* config = VYQGameEntryBase::VYQConfig();
  if (eng::GameObject* given = config ? config->AdConfigObject(configKey) : nullptr) return given;
  const std::string name = std::filesystem::path(asset).stem().string();
  auto prefab = eng::Assets::Load<eng::Prefab>(asset);
  eng::GameObject* view = prefab ? eng::Instantiate(prefab, root ? root->transform() : nullptr) : nullptr;
  if (!view) {
    VYQDebug::Error(VYQString::Format("Can not load atlas '{0}' from '{1}' with error message '{2}'.", name, name,
                                      std::string("the view template ") + asset + " does not load"));
    return nullptr;
  }
  view->set_name(name);
  view->transform()->set_localScale({1, 1, 1});
  view->transform()->set_localPosition({0, 0, 0});
  if (auto* rect = dynamic_cast<eng::RectTransform*>(view->transform())) {
    rect->set_offsetMin({0, 0});
    rect->set_offsetMax({0, 0});
  }
  view->SetActive(false);
  return view;
}

void VYQPlatformInterface::InitSdk(int /*type*/) {
  eng::GameObject* root = eng::GameObject::FindByPath(kFormRoot);
  if (VYQConfigComponent* config = VYQGameEntryBase::VYQConfig()) {
    CanShowVideoView = config->AdConfigBool("CanShowVideoView");
    CanShowBannerView = config->AdConfigBool("CanShowBannerView");
  }
  if (CanShowBannerView) {
    if (!mBottomBannerNode) mBottomBannerNode = TakeView(root, "BottomBannerNode", kBottomBannerAsset);
    if (!mTopBannerNode) mTopBannerNode = TakeView(root, "TopBannerNode", kTopBannerAsset);
  }
  if (CanShowVideoView && !mVideoNode) mVideoNode = TakeView(root, "AdVideoViewNode", kVideoAsset);
  After(mBannerDelayInit, [this] { mBottomBannerIsReady = mTopBannerIsReady = mBottomNativeBannerIsReady = true; });
  SendPayListWhenReady();
  SendRemoteConfig();
}

std::string VYQPlatformInterface::RemoteConfigFile() { return eng::Paths::UserData() + "/config/remote_config.json"; }

void VYQPlatformInterface::SendRemoteConfig() {
  const std::string path = RemoteConfigFile();
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return;  // optional: no file, no remote values
  std::ifstream in(path, std::ios::binary);
  std::string text(kMaxRemoteConfigBytes + 1, '\0');
  in.read(text.data(), std::streamsize(text.size()));
  text.resize(size_t(in.gcount()));
  if (text.size() > kMaxRemoteConfigBytes) {
    VYQDebug::LogWarning0("RemoteConfig: " + path + " is larger than " + std::to_string(kMaxRemoteConfigBytes) +
                         " bytes; it is not read");
    return;
  }
  After(0.01f, [this, text] { Answer("FireBaseRemoteConfigData", text); });
}

void VYQPlatformInterface::ApplicationPause(bool paused) {
  Answer("SimulateBackgroundAction", paused ? "1" : "0");
  if (!paused) Answer("EnterForeground", "");
}

void VYQPlatformInterface::Record(const std::string& name, const std::string& param) {
  if (mCalls.size() >= kMaxRecordedCalls) mCalls.pop_front();
  mCalls.push_back({name, param});
}

std::vector<VYQPlatformInterface::SimulatedCall> VYQPlatformInterface::CallsOf(const std::string& name) const {
  std::vector<SimulatedCall> out;
  for (const SimulatedCall& c : mCalls)
    if (c.name == name) out.push_back(c);
  return out;
}

SimulatedGameServices* VYQPlatformInterface::GameServices() {
  if (!mGameServices)
    mGameServices = std::make_unique<SimulatedGameServices>(
        [this](const std::string& entry, const std::string& text) {
          // As the native side answers: a moment later, never inside the call.
          After(0.01f, [this, entry, text] { Answer(entry, text); });
        },
        [this] { return UniqueIdentifier(); });
  return mGameServices.get();
}

void VYQPlatformInterface::SendPayListWhenReady() {
  // The store lists what the shop table sells; at start-up the tables are not loaded yet, so the
  // list goes out once they are.
  auto send = [this]() -> bool {
    const auto* table = VYQLogic::DataTables::Table<VYQLogic::VYQShopInfo>();
    if (!table || table->Count() == 0) return false;
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& row : *table) {
      if (row.ProductId().empty()) continue;
      list.push_back({{"mPayId", row.Id()},
                      {"mPayType", 1},
                      {"mType", 1},
                      {"mStatus", int(CALL_SUCCESS)},
                      {"mProductId", row.ProductId()},
                      {"mPrice", PriceText(row.Price())},
                      {"mPurchaseTime", 0},
                      {"mPriceAmountMicros", int64_t(std::llround(double(row.Price()) * 1e6))},
                      {"mPriceCurrencyCode", "USD"},
                      {"mQuantity", 1},
                      {"mOrderId", ""}});
    }
    Answer("PaymentDataList", nlohmann::ordered_json{{"mValue", list}, {"mType", 1}}.dump());
    return true;
  };
  Timer::Cancel(mPayListTimer);
  mPayListTimer = Timer::Register(0.05f, [this, send] {
    if (send()) Timer::Cancel(mPayListTimer);
  }, {}, true, true);
}

std::string VYQPlatformInterface::GetChannel() {
  VYQConfigComponent* config = VYQGameEntryBase::VYQConfig();
  return config ? config->ChannelName : std::string();
}

void VYQPlatformInterface::Login(int /*type*/) {
  VYQConfigComponent* config = VYQGameEntryBase::VYQConfig();
  nlohmann::ordered_json j{{"mState", 0},     {"openid", config ? config->DeviceUniqueIdentifier() : std::string()},
                           {"name", ""},      {"iconurl", ""},
                           {"mNickName", ""}, {"mUid", ""},
                           {"mType", 0}};
  const std::string text = j.dump();
  After(0.01f, [this, text] { Answer("LoginData", text); });
}

bool VYQPlatformInterface::CheckAdByEdit(int type, const std::string&) {
  switch (type) {
    case 1: return mTopBannerIsReady;
    case 2: return mBottomBannerIsReady;
    case 8: return mBottomNativeBannerIsReady;
    case 3:
    case 4:
    case 12: return CanShowVideoView ? bool(mVideoNode) : true;
    default: return true;
  }
}

bool VYQPlatformInterface::CheckAd(int type, const std::string& placeId) { return CheckAdByEdit(type, placeId); }
bool VYQPlatformInterface::CheckConfigAd(const AdParam& p) { return CheckAdByEdit(p.mType, p.mCpPlaceId); }

void VYQPlatformInterface::DelayedShow(int type, const std::string& placeId, bool ready) {
  const nlohmann::ordered_json data = AdRecord(type, CALL_AD_SHOW, placeId);
  // The outcome is the one chosen when the ad was asked for.
  const int outcome = SimulatedAdStatus;
  auto show = [this, data, outcome] {
    const int t = data.value("mType", 0);
    if (IsVideoType(t) && outcome == CALL_FALIED) {
      // The show failed: nothing came on screen.
      nlohmann::ordered_json failed = data;
      failed["mStatus"] = int(CALL_FALIED);
      failed["mErrorCode"] = "-1";
      failed["mErrorMessage"] = "no fill";
      Answer("OnVideoAdReward", failed.dump());
      return;
    }
    nlohmann::ordered_json shown = data;
    if (IsVideoType(t) && outcome == CALL_SKIPPED) shown["mSkip"] = true;
    ShowAdByUI(shown);
  };
  if (IsBannerType(type) && !ready) {
    auto old = mDoAdShowTimers.find(type);
    if (old != mDoAdShowTimers.end()) {
      Timer::Cancel(old->second);
      mDoAdShowTimers.erase(old);
    }
    if (auto t = Timer::Register(mBannerDelay, show, {}, false, true)) mDoAdShowTimers[type] = std::move(t);
  } else {
    After(0.01f, show);
  }
}

void VYQPlatformInterface::ShowAd(int type, const std::string& placeId, int, int) {
  DelayedShow(type, placeId, CheckAd(type, placeId));
}
void VYQPlatformInterface::ShowConfigAd(const AdParam& p) { DelayedShow(p.mType, p.mCpPlaceId, CheckConfigAd(p)); }

void VYQPlatformInterface::SetViewText(eng::GameObject* view, int type) {
  // The view's own words follow the language of the moment it is shown.
  if (view)
    for (VYQUILocalization* words : view->GetComponentsInChildren<VYQUILocalization>(true)) words->SetText();
  eng::Transform* t = view ? view->transform()->Find("Node/Text") : nullptr;
  if (eng::Text* text = t ? t->gameObject()->GetComponent<eng::Text>() : nullptr) text->set_text(AdsTypeName(type));
}

void VYQPlatformInterface::ShowAdByUI(const nlohmann::ordered_json& data) {
  const bool skip = data.value("mSkip", false);
  nlohmann::ordered_json record = data;
  record.erase("mSkip");
  Answer("AdStatusListen", record.dump());
  const int type = record.value("mType", 0);
  auto granted = [record](int status) {
    nlohmann::ordered_json r = record;
    r["mStatus"] = status;
    return r.dump();
  };
  if (IsVideoType(type)) {
    // A skipped video is closed before its end: a result, but no reward.
    const int closeStatus = skip ? int(CALL_SKIPPED) : int(CALL_SUCCESS);
    eng::GameObject* view = mVideoNode.get();
    if (!CanShowVideoView || !view) {
      Answer("OnVideoAdReward", granted(closeStatus));
      return;
    }
    VYQEngineExtension::TrySetActive(view, true);
    SetViewText(view, type);
    eng::Transform* bt = view->transform()->Find("Node/CloseButton");
    eng::Button* button = bt ? bt->gameObject()->GetComponent<eng::Button>() : nullptr;
    if (!button) {
      VYQDebug::Log("The editor close button is not found. It is not displayed by default.");
      Answer("OnVideoAdReward", granted(closeStatus));
      VYQEngineExtension::TrySetActive(view, false);
      return;
    }
    // The click belongs to this show only: a later show binds its own.
    if (mCloseListener) button->onClick.RemoveListener(mCloseListener);
    const std::string answer = granted(closeStatus);
    mCloseListener = button->onClick.AddListener([this, answer] {
      eng::GameObject* v = mVideoNode.get();
      eng::Transform* b = v ? v->transform()->Find("Node/CloseButton") : nullptr;
      if (eng::Button* btn = b ? b->gameObject()->GetComponent<eng::Button>() : nullptr) {
        btn->onClick.RemoveListener(mCloseListener);
        mCloseListener = 0;
      }
      VYQEngineExtension::TrySetActive(v, false);
      Answer("OnVideoAdReward", answer);
    });
  } else if (type == 2 || type == 8) {
    Answer("OnVideoAdReward", granted(CALL_SUCCESS));
    if (CanShowBannerView && mBottomBannerNode) {
      VYQEngineExtension::TrySetActive(mBottomBannerNode.get(), true);
      SetViewText(mBottomBannerNode.get(), type);
    }
  } else if (type == 1) {
    Answer("OnVideoAdReward", granted(CALL_SUCCESS));
    if (CanShowBannerView && mTopBannerNode) {
      eng::GameObject* view = mTopBannerNode.get();
      VYQEngineExtension::TrySetActive(view, true);
      SetViewText(view, type);
      // Below the notch, as the forms' top edges are.
      eng::Transform* node = view->transform()->Find("Node");
      if (auto* rect = node ? dynamic_cast<eng::RectTransform*>(node) : nullptr)
        rect->set_anchoredPosition({0, -ScreenAdapt::TopInsetUnits(rect)});
    }
  }
}

void VYQPlatformInterface::CloseAdByUI(const nlohmann::ordered_json& data) {
  if (!CanShowBannerView) return;
  const int type = data.value("mType", 0);
  if (type == 1) VYQEngineExtension::TrySetActive(mTopBannerNode.get(), false);
  else if (type == 2 || type == 8) VYQEngineExtension::TrySetActive(mBottomBannerNode.get(), false);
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
  if (!report) return;
  const nlohmann::ordered_json data = AdRecord(type, CALL_CLOSE, "");
  Answer("AdStatusListen", data.dump());
  CloseAdByUI(data);
}

void VYQPlatformInterface::CloseAd(int type) { CloseAdAdByEdit(type); }
void VYQPlatformInterface::LoadConfigAd(const AdParam& p) { CloseAdAdByEdit(p.mType); }
void VYQPlatformInterface::CloseConfigAd(const AdParam& p) { CloseAdAdByEdit(p.mType); }

void VYQPlatformInterface::ToPay(int payId, int payType) {
  // The store's answer comes a moment later, as from the native side.
  const int status = SimulatedPayStatus;
  const auto* row = VYQLogic::DataTables::Row<VYQLogic::VYQShopInfo>(payId);
  nlohmann::ordered_json answer{{"mStatus", status},
                                {"mPayId", payId},
                                {"mPayType", payType},
                                {"mProductId", row ? row->ProductId() : std::string()},
                                {"mPurchaseTime", status == CALL_SUCCESS ? VYQTimeUtils::CurrentTimeMillis() : int64_t(0)}};
  const std::string text = answer.dump();
  After(0.01f, [this, text] { Answer("PaymentReturnData", text); });
}

void VYQPlatformInterface::ToPay(const VYQPayParam& p) { ToPay(p.mPayId, p.mPayType); }

void VYQPlatformInterface::CustomMethod(const std::string& action, const std::string& param) {
  DesktopPlatform::CustomMethod(action, param);
  // Forwarded log lines are not calls worth keeping.
  if (action != VYQConstant::ActionName::LogNormal) Record(action, param);
  if (GameServices()->Handle(action, param)) return;
  if (action != VYQSaveToGalleryMgr::kSaveVideoAction) return;
  const std::string saved = VYQSaveToGalleryMgr::Instance()->CopyVideoToAlbum(param);
  if (saved.empty()) return;
  const std::string text = nlohmann::ordered_json{{"mStatus", int(CALL_SUCCESS)}, {"mPath", saved}}.dump();
  After(0.01f, [this, text] { Answer("OnVideoDownCallback", text); });
}

void VYQPlatformInterface::CheckSubscribse(const std::string&) {
  After(0.01f, [this] { Answer("RefreshSubscribeData", "0"); });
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
