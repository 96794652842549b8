// VYQSlideComponent: the facade through which game code reaches the native SDK layer. It owns
// the platform implementation (made on first need: the Android bridge or the simulated platform,
// see ChoosePlatformKind) and the pending continuations of asynchronous requests:
//  - results ("AD_<place>", "ToPay", "RestorePurchases", "Login") taking the parsed JSON record
//    (null for none);
//  - custom calls by call-back name taking the whole answer text; a name is
//    "<action>_<clock ticks>_<counter>", so two requests in one clock tick never share one.
// The native side answers through named entry points (HandleNativeMessage), delivered on the main
// thread: the component pumps the native bridge every frame. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/entry/platform_component_base.h"
#include "platform/analytics/vyq_analytics_base.h"

class Timer;
class VYQPlatformInterface;

/// The network state the platform follows; AloneAPPNotNet: the phone reports a network but the
/// connectivity check failed.
enum class VYQEnumNetWorkState : int { None = -1, No = 0, Wifi = 1, Mobile = 2, AloneAPPNotNet = 3 };

class VYQSlideComponent : public PlatformComponentBase {
  ENG_COMPONENT(VYQSlideComponent)
 public:
  using ResultCallBack = std::function<void(const nlohmann::ordered_json* record)>;
  using TextCallBack = std::function<void(const std::string& data)>;
  using ParamMap = std::map<std::string, std::string>;

  /// The object name the native side addresses its messages to.
  static constexpr const char* kObjectName = "VYQPlatform";
  static constexpr int kPoolLimit = 20;

  VYQSlideComponent();
  ~VYQSlideComponent() override;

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
  bool InitSdk(int type);
  /// Registers the continuation unless one waits already (a newer one is then dropped); forwards.
  void Login(ResultCallBack callBack, int type);
  /// Entry: the sign-in answer. IsGPLogin is set only for a record that parsed and carries an id.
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
  /// A pooled parameter dictionary, and its return (at most 20 kept).
  ParamMap ParamDic();
  void RecycleDic(ParamMap dic);
  int PoolSize() const { return int(mParamList.size()); }

  // ---- ads and payments (results) ----
  void ShowAd(int type, const std::string& placeId, ResultCallBack callBack);
  void CloseAd(int type);
  virtual void AdStatusListen(const std::string& data);
  virtual void OnVideoAdReward(const std::string& data);
  void ToPay(int payId, ResultCallBack callBack);
  virtual void PaymentReturnData(const std::string& data);
  virtual void RefreshSubscribeData(const std::string&) {}
  /// The last banner or ad state the native side reported.
  const nlohmann::ordered_json& LastAdStatus() const { return mLastAdStatus; }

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

  /// Entry: the link the game was opened with (JSON of a VYQDeepData, or empty). A record with a
  /// link puts the player on the link channel; reports "sin_call" and returns its word: "none"
  /// (empty text), "link", or "err" (no record, or no link in it).
  std::string DeepLinkData(const std::string& text);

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

  /// Dispatches one native message by entry-point name; false for an unknown name.
  bool HandleNativeMessage(const std::string& method, const std::string& text);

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

 private:
  void TakeResult(const std::string& key, const nlohmann::ordered_json* record);
  void OnCheckNet(bool reachable);

  std::map<std::string, ResultCallBack> mCallBacks;
  std::map<std::string, TextCallBack> mCustomCallBacks;
  std::map<std::string, bool> mActionStatus;
  std::vector<ParamMap> mParamList;
  nlohmann::ordered_json mLastAdStatus;
  uint64_t mNameCounter = 0;
  VYQEnumNetWorkState mNetWorkState = VYQEnumNetWorkState::No;
  int mAloneNotNetCheckCount = 0;
  bool mReporting = false;
  static inline std::string s_className, s_baseClassName;
};
