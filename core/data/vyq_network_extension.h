// Shortcuts to the resource-update service of the start-up layer, which queues downloads of
// resource groups. The framework core knows the service only by this interface; the start-up
// layer's VYQUpdateResourceService implements it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

/// The resource-update service as the framework core sees it.
class UpdateResourceServiceBase {
 public:
  /// Call status, two byte counts (downloaded, total) and a text.
  using Callback = std::function<void(int status, int64_t current, int64_t total, const std::string& message)>;
  virtual ~UpdateResourceServiceBase() = default;
  /// Queues a download of the group; an already queued group only gets the new priority. The
  /// callback (both, when a second is given) later receives the outcome.
  virtual void UpdateResources(const std::string& resourceGroupName, Callback callback, int priority,
                               Callback second = {}) = 0;
};

namespace VYQNetworkExtension {
/// Does nothing (kept for callers that pass several groups).
void TryUpdateResources(UpdateResourceServiceBase* service, const std::vector<std::string>& resourceGroupNames,
                        const UpdateResourceServiceBase::Callback& callback);
/// Does nothing observable.
void TryUpdateResources(UpdateResourceServiceBase* service, const std::string& resourceGroupName,
                        const UpdateResourceServiceBase::Callback& callback);
/// Debug-logs the name; a non-empty name is queued with the callback and the option as priority.
void TryUpdateResources(UpdateResourceServiceBase* service, const std::string& resourceGroupName,
                        const UpdateResourceServiceBase::Callback& callback, int option);
}  // namespace VYQNetworkExtension
