#include "framework/webrequest/web_request_component.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "framework/event/event_component.h"
#include "framework/event/framework_events.h"
#include "framework/webrequest/frame_end_poll.h"
#include "framework/webrequest/http_worker.h"

namespace fw {

namespace {

class MemoryTransfer : public net::Transfer {
 public:
  static constexpr int64_t kReserveWholeFrom = int64_t(8) << 20;
  std::string body;
  bool Write(const char* data, size_t size) override {
    // A large limit (pictures, clips) gets its room at once, so the body is never copied to grow:
    // pages not yet written take no memory, and an endless answer costs the limit once, not the
    // limit plus the copy. A declared length narrows the room, but never below kReserveWholeFrom:
    // a block that size is mapped on its own and goes back to the system when freed, where a
    // smaller one would leave its pages in the heap. Small limits grow as usual.
    if (body.empty() && maxBodyBytes >= kReserveWholeFrom) {
      const int64_t declared = declaredBytes();
      const int64_t room =
          declared >= 0 && declared <= maxBodyBytes ? std::max(declared, kReserveWholeFrom) : maxBodyBytes;
      body.reserve(size_t(room));
    }
    body.append(data, size);
    progress->bytes.store(int64_t(body.size()), std::memory_order_relaxed);
    return true;
  }
};

// The server layer tags its requests with JSON text; its "lib-encoding" member travels as a header.
std::string LibEncodingOf(const UserData& ud) {
  const std::string* text = ud.Get<std::string>();
  std::string tmp;
  if (!text) {
    if (auto* p = ud.Get<const char*>(); p && *p) {
      tmp = *p;
      text = &tmp;
    }
  }
  if (!text || text->empty() || text->front() != '{') return "";
  auto j = nlohmann::json::parse(*text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return "";
  auto it = j.find("lib-encoding");
  if (it == j.end() || !it->is_string()) return "";
  return it->get<std::string>();
}

bool ValidHeaderPart(const std::string& s) {
  return std::none_of(s.begin(), s.end(), [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
}

}  // namespace

WebRequestComponent::WebRequestComponent() {
  frameEndPoll_ = net::AddFrameEndPoll([this] { OnFrameEnd(); });
}

WebRequestComponent::~WebRequestComponent() { net::RemoveFrameEndPoll(frameEndPoll_); }

net::HttpWorker& WebRequestComponent::Worker() {
  // Started on first use so a game that makes no request runs no extra thread.
  if (!worker_) worker_ = std::make_unique<net::HttpWorker>(maxConcurrent_);
  return *worker_;
}

int WebRequestComponent::AddWebRequest(const std::string& uri, std::optional<std::string> postData,
                                       UserData userData, int priority) {
  WebRequestInfo info;
  info.uri = uri;
  info.postData = std::move(postData);
  info.userData = std::move(userData);
  info.priority = priority;
  return AddWebRequest(std::move(info));
}

int WebRequestComponent::AddWebRequest(WebRequestInfo info) {
  if (isShutdown()) {
    eng::Log::Error("AddWebRequest after shutdown: " + info.uri);
    return -1;
  }
  int serial = nextSerial_++;
  Pending& p = pending_[serial];
  p.uri = info.uri;
  p.userData = std::move(info.userData);
  p.onSuccess = std::move(info.onSuccess);
  p.onFailure = std::move(info.onFailure);
  p.addedFrame = Framework::FrameCount();
  p.atFrameEnd = info.answerAtFrameEnd;
  if (p.atFrameEnd) net::EnsureFrameEndPolls();

  if (info.uri.empty()) p.earlyError = "empty URI";
  for (auto& [k, v] : info.headers)
    if (k.empty() || !ValidHeaderPart(k) || !ValidHeaderPart(v) || k.find(':') != std::string::npos)
      p.earlyError = "bad header '" + k + "'";
  if (!p.earlyError.empty()) {
    eng::Log::Error("Web request refused: " + p.earlyError + " (" + info.uri + ")");
    early_.push_back(serial);
    return serial;
  }

  auto t = std::make_unique<MemoryTransfer>();
  t->serial = serial;
  t->priority = info.priority;
  t->uri = info.uri;
  float seconds = info.timeout >= 0 ? info.timeout : timeout_;
  t->timeoutMs = long(std::lround(double(seconds) * 1000.0));
  if (seconds > 0 && t->timeoutMs < 1) t->timeoutMs = 1;
  t->maxBodyBytes = info.maxReplyBytes > 0 ? info.maxReplyBytes : std::max<int64_t>(1, maxReplyBytes_);
  for (auto& [k, v] : info.headers) t->headers.push_back(k + ": " + v);
  if (info.postData) {
    if (info.formEncode) {
      t->postBody = net::FormEncode(*info.postData);
      t->headers.push_back("Content-Type: application/x-www-form-urlencoded");
    } else {
      t->postBody = std::move(*info.postData);
      t->headers.push_back("Content-Type: " + info.contentType);
    }
    std::string enc = LibEncodingOf(p.userData);
    if (!enc.empty() && ValidHeaderPart(enc)) t->headers.push_back("lib-encoding: " + enc);
  }
  Worker().Submit(std::move(t));
  return serial;
}

bool WebRequestComponent::RemoveWebRequest(int serialId) {
  auto it = pending_.find(serialId);
  if (it == pending_.end()) return false;
  pending_.erase(it);
  std::erase(early_, serialId);
  if (worker_) worker_->Cancel(serialId);
  return true;
}

void WebRequestComponent::RemoveAllWebRequests() {
  pending_.clear();
  early_.clear();
  deferred_.clear();
  if (worker_) worker_->CancelAll();
}

bool WebRequestComponent::HasWebRequest(int serialId) const { return pending_.count(serialId) != 0; }

void WebRequestComponent::set_timeout(float seconds) {
  if (!(seconds >= 0) || !std::isfinite(seconds)) {
    eng::Log::Warning("Web request time-out must be a non-negative number of seconds");
    return;
  }
  timeout_ = seconds;
}

void WebRequestComponent::set_maxReplyBytes(int64_t bytes) {
  if (bytes <= 0) {
    eng::Log::Warning("The web reply limit must be a positive number of bytes");
    return;
  }
  maxReplyBytes_ = bytes;
}

void WebRequestComponent::set_maxConcurrent(int n) {
  maxConcurrent_ = std::max(1, n);
  if (worker_) worker_->set_maxConcurrent(maxConcurrent_);
}

int WebRequestComponent::AddSuccessListener(WebRequestSuccessCallback cb) {
  int id = nextListener_++;
  successListeners_.emplace_back(id, std::move(cb));
  return id;
}

int WebRequestComponent::AddFailureListener(WebRequestFailureCallback cb) {
  int id = nextListener_++;
  failureListeners_.emplace_back(id, std::move(cb));
  return id;
}

void WebRequestComponent::RemoveListener(int id) {
  std::erase_if(successListeners_, [&](auto& p) { return p.first == id; });
  std::erase_if(failureListeners_, [&](auto& p) { return p.first == id; });
}

void WebRequestComponent::Deliver(int serial, Pending& p, bool ok, const std::string& payload) {
  if (ok) {
    if (p.onSuccess) p.onSuccess(serial, p.uri, payload, p.userData);
    auto listeners = successListeners_;  // a listener may remove listeners
    for (auto& [id, cb] : listeners)
      if (cb) cb(serial, p.uri, payload, p.userData);
    auto* e = WebRequestSuccessEventArgs::Create(serial, p.uri, p.userData);
    e->bytes.assign(payload.begin(), payload.end());
    FireEvent(this, e);
  } else {
    eng::Log::Warning("Web request " + std::to_string(serial) + " to '" + p.uri + "' failed: " + payload);
    if (p.onFailure) p.onFailure(serial, p.uri, payload, p.userData);
    auto listeners = failureListeners_;
    for (auto& [id, cb] : listeners)
      if (cb) cb(serial, p.uri, payload, p.userData);
    auto* e = WebRequestFailureEventArgs::Create(serial, p.uri, p.userData);
    e->errorMessage = payload;
    FireEvent(this, e);
  }
}

void WebRequestComponent::OnFrameworkUpdate(float, float) {
  const int frame = Framework::FrameCount();
  if (!early_.empty()) {
    std::vector<int> due;
    std::erase_if(early_, [&](int s) {
      auto it = pending_.find(s);
      if (it == pending_.end()) return true;
      if (it->second.addedFrame >= frame) return false;
      due.push_back(s);
      return true;
    });
    for (int s : due) {
      auto it = pending_.find(s);
      if (it == pending_.end()) continue;
      Pending p = std::move(it->second);
      pending_.erase(it);
      Deliver(s, p, false, p.earlyError);
    }
  }
  if (!worker_) return;
  finished_.clear();
  for (auto& t : deferred_) finished_.push_back(std::move(t));
  deferred_.clear();
  worker_->TakeFinished(finished_);
  for (auto& t : finished_) {
    if (!t) continue;
    auto it = pending_.find(t->serial);
    if (it == pending_.end() || t->cancelled) continue;  // removed by the caller
    if (it->second.addedFrame >= frame) {
      deferred_.push_back(std::move(t));  // never answer in the frame of the request
      continue;
    }
    // Take the record out first: callbacks may add or remove requests.
    Pending p = std::move(it->second);
    pending_.erase(it);
    auto* mt = static_cast<MemoryTransfer*>(t.get());
    Deliver(t->serial, p, t->ok, t->ok ? mt->body : t->error);
    if (isShutdown()) break;
  }
  finished_.clear();
}

void WebRequestComponent::OnFrameEnd() {
  if (isShutdown() || !worker_) return;
  if (std::none_of(pending_.begin(), pending_.end(), [](auto& kv) { return kv.second.atFrameEnd; })) return;
  // The update put aside what came in the frame it was asked for; that comes first.
  std::vector<std::unique_ptr<net::Transfer>> finished = std::move(deferred_);
  deferred_.clear();
  worker_->TakeFinished(finished);
  for (auto& t : finished) {
    if (!t) continue;
    auto it = pending_.find(t->serial);
    if (it == pending_.end() || t->cancelled || !it->second.atFrameEnd || !t->ok) {
      // Everything else keeps its frame rule and its order: the next update takes it.
      deferred_.push_back(std::move(t));
      continue;
    }
    Pending p = std::move(it->second);
    pending_.erase(it);
    Deliver(t->serial, p, true, static_cast<MemoryTransfer*>(t.get())->body);
    if (isShutdown()) break;
  }
}

void WebRequestComponent::OnFrameworkShutdown() {
  // Cancel everything; nothing is reported after shutdown.
  pending_.clear();
  early_.clear();
  deferred_.clear();
  finished_.clear();
  worker_.reset();
}

}  // namespace fw
