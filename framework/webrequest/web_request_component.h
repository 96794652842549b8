// WebRequestComponent: HTTP GET and form POST requests whose answers come back on the main thread.
//
// Each request gets a serial id and ends with exactly one success (serial, uri, body bytes, user
// data) or one failure (serial, uri, error message, user data), always in a later frame than the
// one that added it, unless it is removed first or the module shuts down (then nothing is called).
// A request that asks for it (answerAtFrameEnd) may get its success at the end of the frame that
// added it, after the frame's drawing, when the answer is there by then; never from inside
// AddWebRequest or the modules' update. Its failure still comes in a later frame.
// Results reach the request's own callbacks, then the module's listeners, then the event module
// (WebRequestSuccessEventArgs / WebRequestFailureEventArgs).
//
// Transfers run on a libcurl worker thread. HTTP statuses of 400 and above are failures ("HTTP
// 500"); a time-out is a failure "timed out". A reply body is held in memory, so it has a size
// limit (the module's, or the request's own): a longer one fails the request ("reply larger than N
// bytes") as soon as it passes the limit, and the rest is not read. Redirects are not followed: only the configured
// address is contacted. A POST body is sent percent-encoded as a form unless the request says
// otherwise, and a user data that is JSON text with a member "lib-encoding" adds that header.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/base/framework_component.h"
#include "framework/base/user_data.h"

namespace fw {

namespace net {
class HttpWorker;
class Transfer;
}  // namespace net

/// `bytes` and the strings are valid only during the call.
using WebRequestSuccessCallback =
    std::function<void(int serialId, const std::string& uri, const std::string& bytes, const UserData& userData)>;
using WebRequestFailureCallback =
    std::function<void(int serialId, const std::string& uri, const std::string& error, const UserData& userData)>;

struct WebRequestInfo {
  std::string uri;
  std::optional<std::string> postData;  ///< POST when set, GET otherwise
  /// Percent-encode postData as form data (content type application/x-www-form-urlencoded).
  /// When false the bytes go as they are with `contentType`.
  bool formEncode = true;
  std::string contentType = "application/octet-stream";
  std::vector<std::pair<std::string, std::string>> headers;
  UserData userData;
  int priority = 0;       ///< higher starts first when requests wait for a free slot
  float timeout = -1.0f;  ///< seconds; negative uses the module's time-out
  /// Longest reply body kept; 0 or less uses the module's limit. For replies that are more than a
  /// configuration or a command's answer (pictures, clips).
  int64_t maxReplyBytes = 0;
  /// A success that has come by the end of a frame is delivered then, not at the next frame's
  /// update: for requests asked for one after the other, each waiting on the last one's answer.
  bool answerAtFrameEnd = false;
  WebRequestSuccessCallback onSuccess;
  WebRequestFailureCallback onFailure;
};

class WebRequestComponent : public FrameworkComponent {
  ENG_COMPONENT(WebRequestComponent)
 public:
  WebRequestComponent();
  ~WebRequestComponent() override;

  int Priority() const override { return ModulePriority::WebRequest; }

  /// Adds a GET (no postData) or form POST. Returns the serial id (positive), or -1 after shutdown.
  int AddWebRequest(const std::string& uri, std::optional<std::string> postData = std::nullopt,
                    UserData userData = {}, int priority = 0);
  int AddWebRequest(WebRequestInfo info);
  /// Forgets a request: it is cancelled and never reported. False when unknown or already reported.
  bool RemoveWebRequest(int serialId);
  void RemoveAllWebRequests();
  bool HasWebRequest(int serialId) const;
  /// Requests added and not yet reported.
  int pendingCount() const { return int(pending_.size()); }

  /// Seconds a request may take in all (default 30). Applies to requests added afterwards.
  float timeout() const { return timeout_; }
  void set_timeout(float seconds);
  /// Longest reply body a request keeps unless it asks for its own limit (default 4 MiB):
  /// configurations and command replies are far smaller.
  int64_t maxReplyBytes() const { return maxReplyBytes_; }
  void set_maxReplyBytes(int64_t bytes);
  /// Requests transferred at once (default 8).
  int maxConcurrent() const { return maxConcurrent_; }
  void set_maxConcurrent(int n);

  /// Module-wide listeners, called for every request after its own callbacks. Returns an id.
  int AddSuccessListener(WebRequestSuccessCallback cb);
  int AddFailureListener(WebRequestFailureCallback cb);
  void RemoveListener(int id);

  void OnFrameworkUpdate(float elapsed, float realElapsed) override;
  void OnFrameworkShutdown() override;

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
    b.Field("timeout", &WebRequestComponent::timeout_);
    b.Field("maxConcurrent", &WebRequestComponent::maxConcurrent_);
    b.Field("maxReplyBytes", &WebRequestComponent::maxReplyBytes_);
  }

 private:
  struct Pending {
    std::string uri;
    UserData userData;
    WebRequestSuccessCallback onSuccess;
    WebRequestFailureCallback onFailure;
    int addedFrame = 0;
    bool atFrameEnd = false;
    std::string earlyError;  ///< refused before sending; reported next frame
  };
  net::HttpWorker& Worker();
  void Deliver(int serial, Pending& p, bool ok, const std::string& bytesOrError);
  /// At the frame's end: the successes of requests that ask for them then.
  void OnFrameEnd();

  std::unique_ptr<net::HttpWorker> worker_;
  std::map<int, Pending> pending_;
  std::vector<std::unique_ptr<net::Transfer>> finished_;  // reused every frame
  std::vector<std::unique_ptr<net::Transfer>> deferred_;  // finished in the frame they were added
  std::vector<int> early_;                                // serials refused before sending
  std::vector<std::pair<int, WebRequestSuccessCallback>> successListeners_;
  std::vector<std::pair<int, WebRequestFailureCallback>> failureListeners_;
  int nextSerial_ = 1;
  int nextListener_ = 1;
  float timeout_ = 30.0f;
  int maxConcurrent_ = 8;
  int64_t maxReplyBytes_ = int64_t(4) << 20;
  int frameEndPoll_ = 0;
};

}  // namespace fw
