#include "startup/net/vyq_net_service.h"

#include "core/entry/vyq_game_entry_base.h"
#include "core/log/vyq_debug.h"
#include "framework/webrequest/web_request_component.h"

void VYQCustomWebRequest::Succeed(const std::string& bytes) {
  auto f = std::move(OnSucceed);
  OnSucceed = nullptr;
  OnFail = nullptr;
  if (f) f(bytes);
}

void VYQCustomWebRequest::Fail(const std::string& error) {
  auto f = std::move(OnFail);
  OnSucceed = nullptr;
  OnFail = nullptr;
  if (f) f(error);
}

void VYQNetService::Listen() {
  fw::WebRequestComponent* web = VYQGameEntryBase::WebRequest();
  if (!web || listeningTo_ == web) return;
  listeningTo_ = web;
  requests_.clear();  // requests of an earlier component can no longer end
  web->AddSuccessListener([this](int serial, const std::string&, const std::string& bytes, const fw::UserData&) {
    auto it = requests_.find(serial);
    if (it == requests_.end()) return;
    auto req = it->second;
    requests_.erase(it);
    req->Succeed(bytes);
  });
  web->AddFailureListener([this](int serial, const std::string&, const std::string& error, const fw::UserData&) {
    auto it = requests_.find(serial);
    if (it == requests_.end()) return;
    auto req = it->second;
    requests_.erase(it);
    req->Fail(error);
  });
}

void VYQNetService::CustomRequest(std::shared_ptr<VYQCustomWebRequest> request) {
  if (!request) return;
  fw::WebRequestComponent* web = VYQGameEntryBase::WebRequest();
  if (!web) {
    VYQDebug::Error("VYQNetService: no web-request component; " + request->URL + " is not fetched");
    request->Fail("no web-request component");
    return;
  }
  Listen();
  const int serial = web->AddWebRequest(request->URL);
  requests_[serial] = std::move(request);
}

void VYQNetService::CustomRequest(const std::string& url, std::function<void(const std::string&)> onSucceed,
                                  std::function<void(const std::string&)> onFail) {
  CustomRequest(std::make_shared<VYQCustomWebRequest>(url, std::move(onSucceed), std::move(onFail)));
}
