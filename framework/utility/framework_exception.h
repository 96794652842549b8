// FrameworkException: the error a framework await or helper reports with the framework's
// message (for example a failed load reaching an awaiting routine).
#pragma once

#include <stdexcept>
#include <string>

namespace fw {

class FrameworkException : public std::runtime_error {
 public:
  explicit FrameworkException(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace fw
