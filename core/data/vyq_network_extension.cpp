#include "core/data/vyq_network_extension.h"

#include "core/collections/vyq_list_pool.h"
#include "core/log/vyq_debug.h"

namespace VYQNetworkExtension {

void TryUpdateResources(VYQUpdateResourceServiceBase*, const std::vector<std::string>&,
                        const VYQUpdateResourceServiceBase::Callback&) {}

void TryUpdateResources(VYQUpdateResourceServiceBase*, const std::string& resourceGroupName,
                        const VYQUpdateResourceServiceBase::Callback&) {
  auto names = VYQListPool<std::string>::Spawn();
  names->push_back(resourceGroupName);
  VYQListPool<std::string>::Despawn(std::move(names));
}

void TryUpdateResources(VYQUpdateResourceServiceBase* service, const std::string& resourceGroupName,
                        const VYQUpdateResourceServiceBase::Callback& callback, int option) {
  VYQDebug::Log("TryUpdateResources resourceGroupName " + resourceGroupName, VYQDebug::kLogColor, {});
  if (resourceGroupName.empty()) return;
  if (!service) {
    VYQDebug::Error("TryUpdateResources: no resource-update service for '" + resourceGroupName + "'");
    return;
  }
  service->UpdateResources(resourceGroupName, callback, option);
}

}  // namespace VYQNetworkExtension
