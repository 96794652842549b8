// VYQNetService: the game's server layer. For now its plain web request: CustomRequest sends a
// request for a URL through the framework's web-request component and keeps it under the serial
// id the component returns; exactly one of its two actions runs when the request ends, then it is
// forgotten. The UI layer reaches it through IVYQNetService (remote pictures).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "core/entry/vyq_instance.h"
#include "ui/widgets/vyq_ui_services.h"

/// One custom web request: the URL and its two actions, each run at most once.
class VYQCustomWebRequest {
 public:
  VYQCustomWebRequest(std::string url, std::function<void(const std::string& bytes)> onSucceed,
                      std::function<void(const std::string& error)> onFail)
      : URL(std::move(url)), OnSucceed(std::move(onSucceed)), OnFail(std::move(onFail)) {}
  std::string URL;
  std::function<void(const std::string& bytes)> OnSucceed;
  std::function<void(const std::string& error)> OnFail;
  void Succeed(const std::string& bytes);
  void Fail(const std::string& error);
};

class VYQNetService : public VYQInstance<VYQNetService>, public IVYQNetService {
  friend class VYQInstance<VYQNetService>;

 public:
  void CustomRequest(std::shared_ptr<VYQCustomWebRequest> request);
  void CustomRequest(const std::string& url, std::function<void(const std::string&)> onSucceed,
                     std::function<void(const std::string&)> onFail) override;
  int PendingCustomRequests() const { return int(requests_.size()); }

 private:
  VYQNetService() = default;
  void Listen();
  std::map<int, std::shared_ptr<VYQCustomWebRequest>> requests_;
  const void* listeningTo_ = nullptr;
};
