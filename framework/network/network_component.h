// NetworkComponent: the framework's network-channel module. The game talks to its server through
// its own command layer over web requests, so no channel is ever made; the module exists so the
// entry object can bind every framework accessor.
#pragma once

#include "framework/base/framework_component.h"

namespace fw {

class NetworkComponent : public FrameworkComponent {
  ENG_COMPONENT(NetworkComponent)
 public:
  int Priority() const override { return ModulePriority::Network; }
  /// Always 0: no network channels are used.
  int networkChannelCount() const { return 0; }
};

}  // namespace fw
