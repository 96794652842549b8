// DesktopPlatform: the native layer of a desktop run, where there is no phone SDK.
//  - IsDebug: the configuration's "isDebug" value (false while no configuration is bound).
//  - RecordCustomException: writes the report into the log file (VYQLogHelper) when one is open,
//    and counts it; nothing goes through the engine's log, so reporting can never recurse.
//  - UniqueIdentifier: 32 lower-case hex digits made once and kept in the settings store under
//    "VYQDeviceUniqueIdentifier" (kept in memory until the store is bound).
//  - CustomMethod: no native side; the last call is kept (action and parameter).
//  - IsIphoneX: the device profile's notch flag.
#pragma once

#include <string>

#include "core/entry/platform_component_base.h"

class DesktopPlatform : public IVYQPlatform {
 public:
  static constexpr const char* UniqueIdentifierKey = "VYQDeviceUniqueIdentifier";

  bool IsDebug() override;
  void RecordCustomException(const std::string& name, const std::string& reason, const std::string& stackTrace) override;
  std::string UniqueIdentifier() override;
  void CustomMethod(const std::string& action, const std::string& param) override;
  bool IsIphoneX() override;

  /// Reports recorded so far, and the last one ("name: reason").
  int reportCount() const { return reportCount_; }
  const std::string& lastReport() const { return lastReport_; }
  /// The last custom call, "action|param".
  const std::string& lastCustomCall() const { return lastCustomCall_; }

 private:
  int reportCount_ = 0;
  std::string lastReport_;
  std::string lastCustomCall_;
  std::string id_;
};
