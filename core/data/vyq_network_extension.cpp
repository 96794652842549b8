#include "core/data/vyq_network_extension.h"

#include "core/collections/vyq_list_pool.h"
#include "core/log/vyq_debug.h"

namespace VYQNetworkExtension {

void TryUpdateResources(UpdateResourceServiceBase*, const std::vector<std::string>&,
                        const UpdateResourceServiceBase::Callback&) {}

void TryUpdateResources(UpdateResourceServiceBase*, const std::string& resourceGroupName,
                        const UpdateResourceServiceBase::Callback&) {
  auto names = VYQListPool<std::string>::Spawn();
  names->push_back(resourceGroupName);
  VYQListPool<std::string>::Despawn(std::move(names));
}

void TryUpdateResources(UpdateResourceServiceBase* service, const std::string& resourceGroupName,
                        const UpdateResourceServiceBase::Callback& callback, int option) {
  VYQDebug::Log("TryUpdateResources resourceGroupName " + resourceGroupName, VYQDebug::kLogColor, {});
  if (resourceGroupName.empty()) return;
  if (!service) {
    VYQDebug::Error("TryUpdateResources: no resource-update service for '" + resourceGroupName + "'");
    return;
  }
  service->UpdateResources(resourceGroupName, callback, option);
}

}  // namespace VYQNetworkExtension
