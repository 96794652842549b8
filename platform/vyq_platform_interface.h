// VYQPlatformInterface: the one class through which the platform component reaches the phone's
// native SDK layer. Every operation is virtual; the bodies here are the simulated platform of a
// run without a native layer: calls that expect an answer are answered through the platform
// component's native message entries the way the native side would, a short timer later on the
// main thread, never inside the call (sign-in through LoginData, ads through AdStatusListen then
// OnVideoAdReward, purchases through PaymentReturnData, the store's product list through
// PaymentDataList once the shop table is there). InitSdk puts three ad views under the form
// root: a bottom banner, a top banner and a full-screen video view whose close button grants the
// reward. What a video ad and a purchase answer can be chosen (--ad-result, --pay-result, tests).
// VYQJniComponent (Android) forwards to two native bridge classes by method name;
// VYQIOSComponet and VYQWebComponet are this class unchanged.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/entry/desktop_platform.h"
#include "engine/scene/game_object.h"
#include "platform/analytics/analytics_file_sink.h"
#include "platform/native/native_bridge.h"

class SimulatedGameServices;
class Timer;
class VYQPlatformComponent;

/// Ad kinds.
enum class AdsType : int {
  AT_None = 0,
  AT_Banner_Top = 1,
  AT_Banner_Bottom = 2,
  AT_Interstitial = 3,
  AT_RewardVideo = 4,
  AT_Native = 5,
  AT_FullScreenVideo = 6,
  AT_SplashAd = 7,
  AT_NativeBanner = 8,
  AT_Banner_Native_Top = 9,
  AT_Interstitial_Graphic = 10,
  AT_Interactive = 11,
  AT_Reward_IntVideo = 12,
  AT_Native_Int = 13,
  Cross_Card = 100,
  Cross_Folder = 101,
  Cross_Icon = 102,
  Cross_Icons = 103,
  Cross_Float = 104,
  IA_Icon = 201,
  H5GameIcon = 301,
  Icon_AppLuck = 401,
};
/// The enumerator's name of an ad kind ("AT_RewardVideo"), the names the native side also knows.
const char* AdsTypeName(int type);

/// An ad request as the configured-ad calls pass it.
struct AdParam {
  std::string mCpPlaceId;
  int mType = 0;
  int mPosX = 0, mPosY = 0;
  int mValue = 0;
  int mHeight = 0, mWidth = 0;
  /// Counters of the caller that the native side's ad rules may use.
  int mGameCount = 0, mRoundCount = 0, mStage = 0;
  /// Preload slot.
  int mParamIdx = 0;
  std::string Serialization() const;
};

/// A purchase request.
struct VYQPayParam {
  int mPayId = 0;
  int mPayType = 0;
  std::string mServiceOrder;
  std::string Serialization2() const;
};

class VYQPlatformInterface : public DesktopPlatform {
 public:
  VYQPlatformInterface();
  ~VYQPlatformInterface() override;

  /// The component that owns this platform. The simulated answers reach it as native messages
  /// (NativeBridge), delivered on its next frame.
  void SetComponent(VYQPlatformComponent* component) { mComponent = component; }
  /// Sees every simulated answer as it is sent: the entry's name and the text.
  std::function<void(const std::string& entry, const std::string& text)> OnAnswer;

  // ---- the operations, in slot order ----
  bool IsDebug() override;
  virtual void InitSdk(int type);
  virtual void HideLogo() {}
  virtual void Vibrate(int time) { Record("Vibrate", std::to_string(time)); }
  virtual void CheckVersion() {}
  bool IsIphoneX() override { return false; }
  virtual std::string GetChannel();
  virtual void Login(int type);
  virtual bool IsVisitor() { return false; }
  virtual bool CheckAd(int type, const std::string& placeId);
  virtual void ShowAd(int type, const std::string& placeId, int px, int py);
  virtual void CloseAd(int type);
  virtual bool CheckConfigAd(const AdParam& adParam);
  virtual void LoadConfigAd(const AdParam& adParam);
  virtual void ShowConfigAd(const AdParam& adParam);
  virtual void CloseConfigAd(const AdParam& adParam);
  virtual void ToPay(int payId, int payType);
  virtual void ToPay(const VYQPayParam& payParam);
  virtual void RestorePurchases() {}
  virtual void ToShare(const std::string& title, const std::string& content, const std::string& url) {
    Record("ToShare", nlohmann::ordered_json{{"title", title}, {"content", content}, {"url", url}}.dump());
  }
  virtual void OnEventCount(const std::string& n, const std::string& p) { AnalyticsFileSink::Instance().Write("onEventCount", n, p); }
  virtual void OnTrack(const std::string& n, const std::string& p) { AnalyticsFileSink::Instance().Write("onTrack", n, p); }
  virtual void OnTrackTimer(const std::string& n, const std::string& p) { AnalyticsFileSink::Instance().Write("onTrackTimer", n, p); }
  virtual void OnEventUserProperty(const std::string& n, const std::string& p) { AnalyticsFileSink::Instance().Write("onEventUserProperty", n, p); }
  virtual void OnUserProperty(const std::string& n, const std::string& p) { AnalyticsFileSink::Instance().Write("onUserProperty", n, p); }
  virtual void Rate(int star) { Record("Rate", std::to_string(star)); }
  virtual void CopyToClipboard(const std::string& text) { Record("CopyToClipboard", text); }
  virtual void OpenPrivateService(const std::string& kind) { Record("OpenPrivateService", kind); }
  virtual void DownloadApp(const std::string& url) { Record("DownloadApp", url); }
  virtual void OnCheckHotfix() {}
  virtual std::string GetVersionName() { return "1.0.0"; }
  virtual std::string PackageName() { return ""; }
  virtual int GetVersionCode() { return 0; }
  virtual void ExitGame() { Record("ExitGame", ""); }
  virtual void OnLoginOut() {}
  std::string UniqueIdentifier() override { return DesktopPlatform::UniqueIdentifier(); }
  virtual std::string IDFA() { return DesktopPlatform::UniqueIdentifier(); }
  virtual std::string IDFV() { return DesktopPlatform::UniqueIdentifier(); }
  virtual std::string DataTowerId() { return ""; }
  /// No native side: the call is recorded (and kept as the desktop layer's last call). The phone's
  /// game services (leaderboards, saved games) are answered by SimulatedGameServices.
  /// "SaveVideo2Local" ({"path", "album"}) copies the clip into "Gallery/<album>" under the user
  /// data folder and, once it is there, answers OnVideoDownCallback with {"mStatus": 1, "mPath"}.
  /// A copy that fails is logged and not answered, as a native side that saved nothing.
  void CustomMethod(const std::string& action, const std::string& param) override;
  virtual void CustomProjectMethod(const std::string&, const std::string&) {}
  virtual std::string CustomMethodByString(const std::string& action, const std::string& param) {
    Record(action, param);
    return "";
  }
  virtual std::string CustomProjectMethodByString(const std::string&, const std::string&) { return ""; }
  virtual std::string GetAlbumPath() { return ""; }
  virtual void CheckSubscribse(const std::string& skv);
  virtual void BuylyCatchException(const std::string&) {}
  /// No crash reporter: the report goes to the local log file as on the desktop.
  void RecordCustomException(const std::string& name, const std::string& reason, const std::string& stack) override {
    if (!s_holdReports) DesktopPlatform::RecordCustomException(name, reason, stack);
  }
  virtual void ChangeOrientation(int) {}
  virtual void StatOpenAppTime(const std::string&, const std::string&) {}
  virtual void OnProcessAction(const std::string&, const std::string&, const std::string&, const std::string&, float) {}
  virtual void OnResourceAction(int, const std::string&, float, const std::string&, const std::string&) {}

  /// The app is minimised (true) or restored: the simulated native side sends the background
  /// message ("SimulateBackgroundAction" "1"), or the foreground ones ("SimulateBackgroundAction"
  /// "0", then "EnterForeground"). A phone's native side sends its own; the Android bridge does
  /// nothing here.
  virtual void ApplicationPause(bool paused);

  // ---- the simulation ----
  /// One call the simulated native side received: the operation's name (a custom call's action
  /// id) and its parameter text. The last kMaxRecordedCalls are kept.
  struct SimulatedCall {
    std::string name, param;
  };
  static constexpr size_t kMaxRecordedCalls = 256;
  const std::deque<SimulatedCall>& SimulatedCalls() const { return mCalls; }
  /// The calls of one name, oldest first.
  std::vector<SimulatedCall> CallsOf(const std::string& name) const;
  void ClearSimulatedCalls() { mCalls.clear(); }
  SimulatedGameServices* GameServices();

  /// The optional remote configuration of a run without a native layer: the JSON text of a
  /// remote message ({"mType": 0, "mValue": [{"mDataType", "mSource", "mKey", "mValue"}]}), sent
  /// to FireBaseRemoteConfigData shortly after InitSdk. Read with a size bound.
  static std::string RemoteConfigFile();
  static constexpr size_t kMaxRemoteConfigBytes = size_t(256) << 10;

  /// The status a simulated video ad (interstitial, rewarded, rewarded interstitial) ends with:
  /// CALL_SUCCESS (the view's close grants the reward), CALL_FALIED (the show fails: no view, the
  /// failure a moment later) or CALL_SKIPPED (the view is shown, its close grants nothing).
  int SimulatedAdStatus = 1;
  /// The status a simulated purchase answers: CALL_SUCCESS, CALL_FALIED or CALL_CANCEL.
  int SimulatedPayStatus = 1;
  /// The outcomes every new simulated platform starts with (the game's command line sets them).
  static inline int s_startAdStatus = 1, s_startPayStatus = 1;
  /// "success" / "fail" / "skip" as an ad status; -1 for another word.
  static int AdStatusFromWord(const std::string& word);
  /// "success" / "fail" / "cancel" as a purchase status; -1 for another word.
  static int PayStatusFromWord(const std::string& word);

  /// The form root the views live under, and the three views' templates.
  static constexpr const char* kFormRoot = "Builtin/UI/UI Form Instances";
  static constexpr const char* kBottomBannerAsset = "Assets/GameMain/VYQResources/UI/EditADUI/BottomBannerNode.prefab";
  static constexpr const char* kTopBannerAsset = "Assets/GameMain/VYQResources/UI/EditADUI/TopBannerNode.prefab";
  static constexpr const char* kVideoAsset = "Assets/GameMain/VYQResources/UI/EditADUI/VideoNode.prefab";

  bool CanShowVideoView = false;
  bool CanShowBannerView = false;
  bool mBottomBannerIsReady = false, mTopBannerIsReady = false, mBottomNativeBannerIsReady = false;
  float mBannerDelay = 0.01f, mBannerDelayInit = 0.01f;
  eng::GameObject* BottomBannerNode() const { return mBottomBannerNode.get(); }
  eng::GameObject* TopBannerNode() const { return mTopBannerNode.get(); }
  eng::GameObject* VideoNode() const { return mVideoNode.get(); }
  bool CheckAdByEdit(int type, const std::string& placeId);
  void CloseAdAdByEdit(int type);
  void ShowAdByUI(const nlohmann::ordered_json& data);
  void CloseAdByUI(const nlohmann::ordered_json& data);

  /// While set, crash reports are held back (the platform component sets it while it logs the
  /// error line of a report it forwards itself).
  static inline bool s_holdReports = false;

  // ---- identity caches (filled by the native implementation) ----
  std::string mUniqueIdentifier;
  int mVersionCode = 0;
  std::string mVersionName;
  std::string mPackageName;

 protected:
  VYQPlatformComponent* mComponent = nullptr;

 private:
  void Record(const std::string& name, const std::string& param);
  void SendRemoteConfig();
  void DelayedShow(int type, const std::string& placeId, bool ready);
  /// One answer to the component's native message entry (dropped without a component).
  void Answer(const std::string& entry, const std::string& text);
  /// A one-shot timer that ends with this platform.
  void After(float seconds, std::function<void()> action);
  /// The store's product list from the shop table, once the table is loaded.
  void SendPayListWhenReady();
  eng::GameObject* TakeView(eng::GameObject* root, const char* configKey, const char* asset);
  void SetViewText(eng::GameObject* view, int type);
  std::map<int, std::shared_ptr<Timer>> mDoAdShowTimers;
  std::vector<std::shared_ptr<Timer>> mTimers;
  eng::Ref<eng::GameObject> mBottomBannerNode, mTopBannerNode, mVideoNode;
  std::shared_ptr<Timer> mPayListTimer;
  int mCloseListener = 0;
  std::deque<SimulatedCall> mCalls;
  std::unique_ptr<SimulatedGameServices> mGameServices;
};

class VYQIOSComponet : public VYQPlatformInterface {};
class VYQWebComponet : public VYQPlatformInterface {};

/// The Android implementation: each operation calls a static method of the project bridge class
/// or the base bridge class by name, arguments boxed.
class VYQJniComponent : public VYQPlatformInterface {
 public:
  VYQJniComponent(const std::string& className, const std::string& baseClassName);

  bool IsDebug() override;
  void InitSdk(int type) override;
  void HideLogo() override;
  void Vibrate(int time) override;
  void CheckVersion() override {}
  /// The native side reports the pause itself.
  void ApplicationPause(bool) override {}
  bool IsIphoneX() override;
  std::string GetChannel() override;
  void Login(int type) override;
  bool IsVisitor() override;
  bool CheckAd(int type, const std::string& placeId) override;
  void ShowAd(int type, const std::string& placeId, int px, int py) override;
  void CloseAd(int type) override;
  bool CheckConfigAd(const AdParam& adParam) override;
  void LoadConfigAd(const AdParam& adParam) override;
  void ShowConfigAd(const AdParam& adParam) override;
  void CloseConfigAd(const AdParam& adParam) override;
  void ToPay(int payId, int payType) override;
  void ToPay(const VYQPayParam& payParam) override;
  void ToShare(const std::string& title, const std::string& content, const std::string& url) override;
  void OnEventCount(const std::string& eventName, const std::string& paramJson) override;
  void OnTrack(const std::string& eventName, const std::string& paramJson) override;
  void OnTrackTimer(const std::string& eventName, const std::string& paramJson) override;
  void OnEventUserProperty(const std::string& eventName, const std::string& param) override;
  void OnUserProperty(const std::string& eventName, const std::string& param) override;
  void Rate(int star) override;
  void CopyToClipboard(const std::string& input) override;
  void DownloadApp(const std::string& url) override;
  void OnCheckHotfix() override;
  std::string GetVersionName() override;
  std::string PackageName() override;
  int GetVersionCode() override;
  void ExitGame() override;
  void OnLoginOut() override;
  std::string UniqueIdentifier() override;
  std::string DataTowerId() override;
  void CustomMethod(const std::string& eventName, const std::string& param) override;
  void CustomProjectMethod(const std::string& name, const std::string& param) override;
  std::string CustomMethodByString(const std::string& eventName, const std::string& param) override;
  std::string CustomProjectMethodByString(const std::string& eventName, const std::string& param) override;
  std::string GetAlbumPath() override;
  void CheckSubscribse(const std::string& skv) override;
  void BuylyCatchException(const std::string& content) override;
  /// The crash report: an exception "{name}:{reason}" with the parsed stack frames, handed to the
  /// base class's static "logException". Never logs (the log capture calls it).
  void RecordCustomException(const std::string& name, const std::string& reason, const std::string& stackTrace) override;
  void ChangeOrientation(int orientation) override;
  void StatOpenAppTime(const std::string& key, const std::string& netWork) override;
  void OnProcessAction(const std::string& status, const std::string& p1, const std::string& p2, const std::string& p3,
                       float score) override;
  void OnResourceAction(int resourceType, const std::string& cy, float amount, const std::string& itemType,
                        const std::string& itemId) override;

  /// A value as the native side receives it: int Integer, int64 Long, float Float, double Double,
  /// text String, bool Integer 1/0; anything else none (logged, the entry is dropped).
  static std::optional<NativeBox> ToJavaObject(const nlohmann::json& value);
  /// A map for the native side's HashMap: entries whose value converts.
  static std::vector<std::pair<std::string, NativeBox>> ToJavaHashMap(const nlohmann::json& map);

  const NativeObject& AndroidObject() const { return mAndroidObject; }
  const NativeObject& BaseAndroidObject() const { return mBaseAndroidObject; }

 private:
  NativeObject mAndroidObject;
  NativeObject mBaseAndroidObject;
  std::string mBaseClassName;
};
