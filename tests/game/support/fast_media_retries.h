// While it lives, the media loader's pauses between tries pass at once (each reading of their
// clock is a minute later): tests that wait in frames for a picture that cannot be had.
#pragma once

#include "startup/media/vyq_resource_loader_component.h"

namespace gametest {

struct FastMediaRetries {
  double now = 0;
  FastMediaRetries() {
    VYQResourceLoaderComponent::RetryClock = [this] { return now += 60; };
  }
  ~FastMediaRetries() { VYQResourceLoaderComponent::RetryClock = nullptr; }
  FastMediaRetries(const FastMediaRetries&) = delete;
  FastMediaRetries& operator=(const FastMediaRetries&) = delete;
};

}  // namespace gametest
