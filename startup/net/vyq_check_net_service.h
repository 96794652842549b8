// VYQCheckVYQNetService: does the device reach the network? A probe fetches the probe addresses
// through the command queue (outside records: a plain GET, any non-empty answer is a success),
// three attempts on each address in turn, and reports true at the first success or false after
// the last failure, to one callback.
//
// The addresses are settings: the custom configuration values "CheckNetUrl1" and "CheckNetUrl2"
// (Assets/Config/BuiltinSettings.json). The shipped values point at the development server on
// 127.0.0.1; docs/net-protocol.md names the production values. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/entry/vyq_instance.h"
#include "startup/net/vyq_net_data.h"

class VYQCheckVYQNetService : public VYQInstance<VYQCheckVYQNetService> {
  friend class VYQInstance<VYQCheckVYQNetService>;

 public:
  static constexpr const char* kUrlSettings[2] = {"CheckNetUrl1", "CheckNetUrl2"};
  /// Used when a setting is missing: the development server.
  static constexpr const char* kFallbackUrl = "http://127.0.0.1:18080/ResoucesConfig.json";
  /// Failed attempts on one address before the next is tried.
  static constexpr int kTriesPerUrl = 3;

  void InitData() override;

  /// Starts a probe; ignored (the callback is dropped) while one runs.
  void StartDoCheckNet(std::function<void(bool)> callBack);
  /// Forgets the running probe's callback at once; the attempt under way still ends.
  void StopCheckNet();
  /// Sends one attempt to the current address.
  void DoAddCommand();
  void OnProbeResult(CallBackStatus status, const NetValue& value);

  bool checking() const { return mDoChecking; }
  int checkCount() const { return mCheckCount; }
  int urlIndex() const { return mUrlIndex; }

  std::vector<std::string> CheckUrls;

 private:
  VYQCheckVYQNetService() = default;

  int mCheckCount = 0;
  std::function<void(bool)> mCallBack;
  bool mDoChecking = false;
  int mUrlIndex = 0;
};
