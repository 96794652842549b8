// VYQPlatformComponent: the facade through which game code reaches the native SDK layer. It owns
// the platform implementation (made on first need: the Android bridge or the simulated platform,
// see ChoosePlatformKind) and the pending continuations of asynchronous requests:
//  - results ("AD_<place>", "ToPay", "RestorePurchases", "Login") taking the parsed record
//    (VYQAdData, VYQPayData, VYQNetLoginData; null for none);
//  - custom calls by call-back name taking the whole answer text; a name is
//    "<action>_<clock ticks>_<counter>", so two requests in one clock tick never share one.
// Full-screen ads run one at a time under the ad lock, which a later request breaks once it is 30
// seconds old; bottom banners follow a stack of per-form requests. The native side answers through
// named entry points (HandleNativeMessage), delivered on the main thread: the component pumps the
// native bridge every frame. The game installs its own subclass, VYQSlideComponent. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/entry/platform_component_base.h"
#include "platform/analytics/vyq_analytics_base.h"
#include "platform/vyq_ad_data.h"
#include "platform/vyq_ad_param_struct.h"
#include "platform/vyq_pay_data.h"
#include "platform/vyq_pay_list.h"
#include "platform/remote/vyq_fbc_data.h"
#include "platform/vyq_show_banner_data.h"

class Timer;
class VYQModelBase;
class VYQPlatformInterface;
struct AdParam;
struct VYQPayParam;

/// The network state the platform follows; AloneAPPNotNet: the phone reports a network but the
/// connectivity check failed.
enum class VYQEnumNetWorkState : int { None = -1, No = 0, Wifi = 1, Mobile = 2, AloneAPPNotNet = 3 };

class VYQPlatformComponent : public PlatformComponentBase {
  ENG_COMPONENT(VYQPlatformComponent)
 public:
  using ResultCallBack = std::function<void(std::shared_ptr<VYQModelBase> record)>;
  using TextCallBack = std::function<void(const std::string& data)>;
  using ParamMap = std::map<std::string, std::string>;

  /// The object name the native side addresses its messages to.
  static constexpr const char* kObjectName = "VYQPlatform";
  static constexpr int kPoolLimit = 20;
  /// Ad kinds that take the ad lock: interstitial, reward video, full-screen video, reward
  /// interstitial.
  static bool IsLockingAdType(int type) { return type == 3 || type == 4 || type == 6 || type == 12; }

  VYQPlatformComponent();
  ~VYQPlatformComponent() override;

  /// "android" when the run setting asks for the native bridge (environment SORVANE_PLATFORM, else
  /// the custom configuration "PlatformKind"); "simulated" otherwise, the desktop default.
  static std::string ChoosePlatformKind();
  /// The implementation (made on first use).
  VYQPlatformInterface* Platform();
  /// Reads the bridge class names from the custom configuration.
  virtual void ChangingClassName();
  static const std::string& ClassName() { return s_className; }
  static const std::string& BaseClassName() { return s_baseClassName; }

  // ---- SDK start, sign-in ----
  /// Once per type on this component: the request is forwarded the first time only (true then).
  bool InitSdk(int type) override;
  /// Registers the continuation unless one waits already (a newer one is then dropped); forwards.
  void Login(ResultCallBack callBack, int type);
  /// Entry: the sign-in answer, a VYQNetLoginData with mState CALL_SUCCESS (null for empty or
  /// unreadable text). IsGPLogin is set only for a record that carries an id.
  virtual void LoginData(const std::string& data);
  bool IsGPLogin = false;

  // ---- custom calls ----
  /// Logs the call (not for the native normal-log action) and forwards it.
  void CustomMethod(const std::string& eventName, const std::string& paramJson);
  void CustomMethod(const std::string& eventName, ParamMap param);
  std::string CustomMethodByString(const std::string& eventName, const std::string& paramJson);
  void CustomMethodByCallBack(const std::string& eventName, const std::string& paramJson,
                              const std::string& callBackName, TextCallBack callBack);
  /// A call with an answer: "callBackName" is added to the parameters, the continuation waits
  /// under it, and the name is returned.
  std::string CustomMethodWithAnswer(const std::string& actionId, ParamMap param, TextCallBack callBack);
  void AddCustomCallBack(const std::string& registerName, TextCallBack callBack);
  /// Entry: a custom answer, a JSON object carrying "callBackName".
  void DoCustomCallBack(const std::string& data);
  void PlatformCallBack(const std::string& param) { DoCustomCallBack(param); }
  /// "<action>_<ticks>_<counter>".
  std::string MakeCallBackName(const std::string& actionId);
  /// The JSON object text of a parameter dictionary.
  static std::string ParamJson(const ParamMap& param);
  /// A pooled parameter dictionary, and its return (at most 20 kept).
  ParamMap ParamDic();
  void RecycleDic(ParamMap dic);
  int PoolSize() const { return int(mParamList.size()); }

  // ---- ads ----
  virtual bool CheckAd(int type, const std::string& placeId);
  /// Under the ad lock for locking kinds; the continuation waits under "AD_" + place id.
  virtual void ShowAd(int type, const std::string& placeId, ResultCallBack callBack, int x = 0, int y = 0);
  virtual void CloseAd(int type);
  virtual void ShowBanner(int /*type*/) {}
  /// Entry: a banner state; parsed, then the record form.
  virtual void AdStatusListen(const std::string& data);
  /// Shown and closed states of the two bottom banner kinds.
  void AdStatusListen(const VYQAdData& record);
  /// The last banner or ad state the text entry point read.
  const VYQAdData& LastAdStatus() const { return mLastAdStatus; }
  /// Entry: an ad result. Statuses 8 (shown) and 9 (clicked) complete nothing; any other releases
  /// the lock of kinds 3, 4 and 6 and answers the continuation waiting for the place id.
  virtual void OnVideoAdReward(const std::string& data);
  virtual bool CheckConfigAd(int type, const std::string& placeId);
  /// Preloads the kind into a slot.
  virtual void LoadConfigAd(int type, int paramIdx);
  virtual bool CheckConfigAd(const AdParamStruct& param);
  /// False for a null request.
  virtual bool CheckConfigAd(const AdParam* param);
  virtual void ShowConfigAd(int type, const std::string& placeId, ResultCallBack callBack, int x, int y, int width,
                            int height);
  virtual void ShowConfigAd(const AdParamStruct& param, ResultCallBack callBack);
  /// Under the ad lock for locking kinds; the continuation waits under "AD_" + place id.
  virtual void ShowConfigAd(const AdParam& param, ResultCallBack callBack);
  virtual void CloseConfigAd(int type, const std::string& placeId);
  void SetAdBlockingStatus(bool blocking);
  void ShowSplashStatus(bool show);

  /// The lock is held: mIsShowingAd. Network-clock milliseconds when it was taken (0 before the
  /// first), and the age in seconds from which a new locking request breaks it.
  bool mIsShowingAd = false;
  int64_t mShowAdTime = 0;
  float mUnlockShowTime = 30;

  // ---- bottom banners ----
  void SetChangeBannerCpPlaceId(const std::string& bannerPlaceId, const std::string& nativeBannerPlaceId);
  /// The place id of kind 8 (native banner) or 2 (bottom banner); empty for any other kind.
  std::string GetBannerCpPlaceId(int type) const;
  /// A form that opens with a bottom banner of `adType` (2 or 8): the kind that is ready is shown,
  /// the asked one when both or neither are.
  void ShowBottomBanner(int uiFormId, int adType, const std::string& sceneId, int gameCount, int roundCount,
                        int stage);
  /// A form that opens without a banner under it: whatever banner shows is closed.
  void NotShowBanner(int uiFormId);
  /// The top form closes: the form below gets its banner back. A form that is not on top changes
  /// nothing.
  void CloseBottomBanner(int uiFormId);
  const std::vector<VYQShowBannerData>& ShowBannerFormList() const { return mShowBannerFormList; }
  bool DoShowNativeBanner = false, DoShowBanner = false;
  bool BannerIsShowed = false, NativeBannerIsShowed = false;
  std::string BannerPlaceId, NativeBannerPlaceId;

  // ---- payments ----
  /// Buys with no product kind (0).
  virtual void ToPay(int payId, ResultCallBack callBack);
  /// The continuation waits under "ToPay", replacing one still waiting, which is then never answered.
  virtual void ToPay(int payId, VYQPayType payType, ResultCallBack callBack);
  virtual void ToPay(int payId, VYQPayType payType, const std::string& serviceOrder, ResultCallBack callBack);
  virtual void ToPay(const VYQPayParam& payParam, ResultCallBack callBack);
  /// The continuation waits under "RestorePurchases".
  virtual void RestorePurchases(ResultCallBack callBack);
  /// Entry: a store product list (VYQPayList); the base only reads it.
  virtual void PaymentDataList(const std::string& data);
  /// Entry: a purchase or restore answer (VYQPayData), to the waiting purchase first, else the
  /// waiting restore; dropped unread when neither waits. An answer naming another product than the
  /// waiting purchase's is not its answer: logged, and the purchase keeps waiting.
  virtual void PaymentReturnData(const std::string& data);
  /// Entry: a purchase the store reports again on a later check (VYQPayData); the base only reads it.
  virtual void RecheckReturnData(const std::string& data);
  virtual void CheckSubscribeState();
  virtual void RefreshSubscribeData(const std::string&) {}

  // ---- life of the app ----
  /// Entry: the app is back in the foreground; nothing here.
  virtual void EnterForeground() {}

  // ---- analytics, logs ----
  void SendEvent(const std::string& eventName, ParamMap* param, bool isShuShu);
  void SendEvent(const std::string& eventName, const std::string& jsonParam);
  void Track(const std::string& eventName, nlohmann::ordered_json* param, TrackType trackType);
  void TrackTimer(const std::string& eventName, const nlohmann::ordered_json* param);
  /// An error line with the trace, the trace to the native normal log, then one crash report. The
  /// log capture's own report of that error line is held back, so it reports once and never
  /// calls itself again.
  void RecordCustomException(const std::string& name, const std::string& reason, const std::string& stackTrace);
  void LogNormal(const std::string& param);
  void LogPerfStart(const std::string& param);
  void LogPerfStop(const std::string& param);

  // ---- network state ----
  /// Retimed checks after failed connectivity checks, over the component's life.
  static constexpr int kMaxAloneChecks = 10;
  static constexpr float kAloneRecheckSeconds = 60;
  /// The device's reachability now (not stored): Wifi on a local network, Mobile on carrier data.
  static VYQEnumNetWorkState GetNetWorkState();
  /// The stored state is Wifi or Mobile.
  bool GetNetWorkIsOpen() const;
  VYQEnumNetWorkState NetWorkState() const { return mNetWorkState; }
  int AloneNotNetCheckCount() const { return mAloneNotNetCheckCount; }
  /// Takes the device's state; runs the connectivity check after a failed one, and whenever the
  /// custom configuration "OpenCheckNet" asks for it while there is a network; stops it without one.
  void UpdateNetWork();
  /// Entry: the native side asks for a new check.
  virtual void RecoveryCheckNetWork(const std::string&) { UpdateNetWork(); }

  // ---- remote configuration ----
  /// Entry: remote configuration entries (a list message). The map is made on the first message;
  /// each usable entry replaces the earlier one of its key, keys the message does not carry keep
  /// theirs, and text that does not read leaves the map as it was.
  virtual void FireBaseRemoteConfigData(const std::string& text);
  /// Typed reads: 0 / false before any message and for a missing key; otherwise the entry's lazy
  /// read (a value of the wrong form logs and gives 0 / false).
  int GetConfigInt(const std::string& key);
  int64_t GetConfigLong(const std::string& key);
  double GetConfigDouble(const std::string& key);
  bool GetConfigBool(const std::string& key);
  /// The text read as a 32-bit decimal and widened; 0 for empty text.
  int64_t GetConfigOldLong(const std::string& key);
  /// The entry's text; empty before any message and for a missing key.
  std::string GetConfigStr(const std::string& key) const;
  std::string GetConfigJson(const std::string& key) const;
  /// The entry itself; null for none.
  VYQFBCData* GetVYQFBCData(const std::string& key);
  /// Whether a remote message has arrived (the map exists).
  bool HasConfigData() const { return mConfigData.has_value(); }

  // ---- pause from the native side ----
  /// Entry: "1" the native side covers the app: the game is paused and the "Music" and "Sound"
  /// groups go silent, their volumes kept. Any other text: the game resumes and the kept volumes
  /// come back. Volumes are kept only on the change into the paused state, so a second "1" in a row
  /// never keeps the silence; a resume while not paused changes nothing.
  virtual void SimulateBackgroundAction(const std::string& text);
  bool IsBackgroundPaused() const { return mBackgroundPaused; }
  float _MusicVolume = 1, _SoundVolume = 1;
  /// The engine's pause: the simulated platform sends the background message on minimise and the
  /// foreground messages on restore, as a phone's native side does.
  void OnApplicationPause(bool paused) override;

  // ---- device services ----
  virtual void Vibrate(int duration);
  std::string GetChannel();
  std::string GetVersionName();
  int GetVersionCode();
  std::string PackageName();
  std::string DataTowerId();
  virtual std::string IDFA();
  virtual std::string IDFV();
  void ExitGame();
  void DownloadApp(const std::string& url);
  void CopyToClipboard(const std::string& text);
  void ToShare(const std::string& title, const std::string& content, const std::string& url);
  void Rate(int stars);
  virtual void OpenPrivateService(const std::string& kind);
  /// The device model: false when it starts with "iph", true with "ipa" (lower-cased, trimmed).
  bool IsIpad();
  static bool IsIpadModel(const std::string& model);
  // The in-app or store review is PlatformComponentBase::GotoReview.
  bool JoinQQGroup(const std::string& key);
  std::string GetDeviceLevel();
  std::string GetPrivacyPolicyUrl();
  std::string GetSubscribeUrl();
  /// Consent.
  void CMPPolicy(const std::string& text);
  void CMPPolicyRequest() { CMPPolicy("request"); }
  void CMPPolicyReset() { CMPPolicy("reset"); }
  std::string CMPPolicyStatus();
  /// A local notification: {"type": "PushContent", "title", "content", "time_long", "btnTitle"
  /// (only when not empty)}.
  void LocalNotification(const std::string& title, const std::string& content, int64_t time,
                         const std::string& btnTitle);
  /// The feedback-mail hook: sends nothing; `done` runs at once.
  void SendEmail(const std::string& title, const std::string& content, const std::string& customTags,
                 const std::string& playerEmail, std::function<void()> done = {});

  // ---- leaderboards and saved games ----
  /// Sends the type and the score; the leaderboard id is not sent.
  virtual void SubmitScore(int type, int64_t score, const std::string& leaderboardId);
  /// Shows the leaderboards of a type.
  virtual void LeaderboardsData(int type);
  /// Signs the local user in to the phone's game centre, only on the iPhone platform (here it
  /// answers as failed, then runs the continuation); elsewhere nothing happens and the
  /// continuation never runs.
  virtual void LocalUserAuthenticate(std::function<void()> callBack);
  /// Nothing.
  virtual void GetMyScore(const std::string& leaderboardId, std::function<void(int64_t)> callBack);
  virtual void LoadTopScores(int type, const std::string& timeSpan, const std::string& collection, int maxResults,
                             bool forceReload, TextCallBack callBack);
  virtual void SubmitScoreByCallBack(int type, int64_t score, TextCallBack callBack);
  virtual void LoadCurrentPlayerScore(int type, const std::string& timeSpan, const std::string& collection,
                                      TextCallBack callBack);
  virtual void LoadPlayerCenteredScores(int type, const std::string& timeSpan, const std::string& collection,
                                        int maxResults, bool forceReload, TextCallBack callBack);
  virtual void GetLeaderboardPlayIcon(const std::string& playerId, TextCallBack callBack);
  virtual void WriteSnapshot(const std::string& saveData, TextCallBack callBack);
  /// Waits under a name built from the write action.
  virtual void ResolvedSnapshot(bool isSaveConflict, TextCallBack callBack);
  /// The answer, if any, comes as OnGetSnapshot / OnGetMultipleSnapshots.
  virtual void LoadSnapshot(const std::string& saveName);
  virtual void LoadSnapshotByPlayerId();
  virtual void ShowSavedGamesUI();
  /// Entries: handed to the saved-game service.
  virtual void OnGetSnapshot(const std::string& text);
  virtual void OnGetMultipleSnapshots(const std::string& text);

  /// Dispatches one native message by entry-point name; false for an unknown name.
  virtual bool HandleNativeMessage(const std::string& method, const std::string& text);

  bool HasCallBack(const std::string& key) const { return mCallBacks.count(key) != 0; }
  bool HasCustomCallBack(const std::string& name) const { return mCustomCallBacks.count(name) != 0; }

  template <class B>
  static void Reflect(B& b) {
    PlatformComponentBase::Reflect(b);
  }

 protected:
  std::unique_ptr<IVYQPlatform> CreatePlatform() override;
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  /// Whether a purchase waits and the answer may be its own: it names the waiting product, or no
  /// product at all. An answer for another product is logged.
  bool AnswersWaitingPurchase(const VYQModelBase* record) const;
  /// Hands the record to the continuation waiting under the key and removes it first (the
  /// continuation may ask again); nothing when none waits.
  void TakeResult(const std::string& key, std::shared_ptr<VYQModelBase> record);
  /// Registers a continuation; a null one is not registered.
  void AddCallBack(const std::string& key, ResultCallBack callBack);
  /// The continuation of a refused ad: a new record of the kind and place with status 2, at once.
  static void AnswerRefusedAd(const ResultCallBack& callBack, int type, const std::string& placeId);

 private:
  /// The lock check and registration of ShowAd and ShowConfigAd: false when refused (answered).
  bool TakeAdLock(int type, const std::string& placeId, const ResultCallBack& callBack, bool configAd);
  void OnCheckNet(bool reachable);

  std::map<std::string, ResultCallBack> mCallBacks;
  int mWaitingPayId = 0;  // the product of the purchase waiting under "ToPay"
  std::map<std::string, TextCallBack> mCustomCallBacks;
  std::map<std::string, bool> mActionStatus;
  std::vector<ParamMap> mParamList;
  std::vector<VYQShowBannerData> mShowBannerFormList;
  VYQAdData mLastAdStatus;
  uint64_t mNameCounter = 0;
  std::optional<std::map<std::string, VYQFBCData>> mConfigData;
  bool mBackgroundPaused = false;
  /// Whether the background pause stopped the game speed (a game paused already stays paused).
  bool mBackgroundStoppedSpeed = false;
  VYQEnumNetWorkState mNetWorkState = VYQEnumNetWorkState::No;
  int mAloneNotNetCheckCount = 0;
  bool mReporting = false;
  static inline std::string s_className, s_baseClassName;
};
