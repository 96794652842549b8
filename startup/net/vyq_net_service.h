// VYQNetService: the sending half of the game's server layer.
//
// Command records (VYQNetData) arrive from the command queue and leave through the framework's
// web-request component as one form post "requestMsg=" + the compressed envelope to
// "{base}{Command}.action" (outside records: a plain GET of their address). Each request carries
// a JSON tag as its user data; the component sends the tag's "lib-encoding" as a header and hands
// the tag back with the outcome. Every outcome of a command request (a reply, a transport
// failure, an HTTP error, an answer of an outside address, or a reply that cannot be read) becomes
// one reply text of the shape {"responseMsg":{"mCommand":..,"mTimestamp":..,"mData":{..}}} for
// VYQCommandService::AddExecuteCommand; failures carry "mError" -404.
//
// Custom requests are plain GETs with their own two actions (exactly one runs); the UI layer
// reaches them through IVYQNetService (remote pictures). Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/entry/vyq_instance.h"
#include "engine/core/object.h"
#include "framework/base/user_data.h"
#include "ui/widgets/vyq_ui_services.h"

class VYQNetData;
namespace fw {
class WebRequestComponent;
}

/// The web-request component's success event as the server layer sees it (valid during the call).
struct WebRequestSuccess {
  int serialId = 0;
  const std::string& uri;
  const std::string& bytes;
  const fw::UserData& userData;
};
/// The failure event (valid during the call).
struct WebRequestFailure {
  int serialId = 0;
  const std::string& uri;
  const std::string& errorMessage;
  const fw::UserData& userData;
};

/// One custom web request: the URL and its two actions, each run at most once.
class VYQCustomWebRequest {
 public:
  using SucceedAction = std::function<void(const WebRequestSuccess&)>;
  using FailAction = std::function<void(const WebRequestFailure&)>;
  explicit VYQCustomWebRequest(std::string url, SucceedAction onSucceed = {}, FailAction onFail = {})
      : URL(std::move(url)), OnSucceed(std::move(onSucceed)), OnFail(std::move(onFail)) {}
  std::string URL;
  SucceedAction OnSucceed;
  FailAction OnFail;
  void Succeed(const WebRequestSuccess& e);
  void Fail(const WebRequestFailure& e);
};

class VYQNetService : public VYQInstance<VYQNetService>, public IVYQNetService {
  friend class VYQInstance<VYQNetService>;

 public:
  void InitData() override;

  void SetServerUrl(const std::string& url);
  const std::string& ServerUrl() const { return mServerUrl; }

  /// Sends one record (the command queue's call).
  void HttpUrl(const std::shared_ptr<VYQNetData>& data);
  /// Sends "command#body" (or "command") to the server address; the outcome reaches no handler.
  void HttpUrl(const std::string& text);

  void CustomRequest(std::shared_ptr<VYQCustomWebRequest> request);
  void CustomRequest(const std::string& url, std::function<void(const std::string&)> onSucceed,
                     std::function<void(const std::string&)> onFail) override;
  int PendingCustomRequests() const { return int(mVYQCustomWebRequestDict.size()); }
  int PendingCommandRequests() const { return int(mNetRequestDict.size()); }

  void OnWebRequestSuccess(const WebRequestSuccess& e);
  void OnWebRequestFailure(const WebRequestFailure& e);

  /// The request tag of a command: {"mCommand":..,"mTimestamp":..,"lib-encoding":..., "ThirdPartyUrl":..}.
  static std::string RequestTag(const VYQNetData& data);
  /// The reply text of a failed command.
  static std::string FailureReply(const std::string& command, const std::string& timestamp);
  /// The reply text of a reached outside address.
  static std::string ThirdPartyReply(const std::string& command, const std::string& timestamp);
  /// A decoded reply text made ready for the queue: wrapped in "responseMsg" when it lacks it. Null
  /// when it is not the JSON a reply is (no object, no reply object, no command name).
  static std::optional<std::string> ReplyForQueue(const std::string& json);

 private:
  VYQNetService() = default;
  /// Subscribes to the current web-request component (again when it changed).
  void Listen();

  std::string mServerUrl;
  std::map<int, std::shared_ptr<VYQCustomWebRequest>> mVYQCustomWebRequestDict;
  std::map<int, bool> mNetRequestDict;
  eng::Ref<fw::WebRequestComponent> listeningTo_;  // a new module at the old address is still new
};
