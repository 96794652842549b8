/*
 * Runs a connectivity probe as a chain of command records and turns the outcome into one bool for
 * the caller. InitData fills the address list, StartDoCheckNet marks the probe as running, and
 * DoAddCommand sends an attempt whose result comes back through the command queue to
 * OnProbeResult, which sends the next attempt or reports and resets. mUrlIndex names the current
 * address and mCheckCount its failures so far. InitData has to run before the first probe, because
 * an empty list ends it as a failure.
 */
#include "startup/net/vyq_check_net_service.h"

#include "core/config/vyq_config_component.h"
#include "core/entry/vyq_game_entry_base.h"
#include "core/log/vyq_debug.h"
#include "startup/net/vyq_command_service.h"

void VYQCheckVYQNetService::InitData() {
  VYQInstance::InitData();
  VYQConfigComponent* config = VYQGameEntryBase::VYQConfig();
  for (const char* key : kUrlSettings) {
    // A missing configuration component and an empty setting end alike, with the fallback address,
    // so the list gets one entry per setting.
    std::string url = config ? config->CustomStr(key) : std::string();
    if (url.empty()) {
      VYQDebug::LogW0("VYQCheckVYQNetService: the setting '{0}' is not set; {1} is probed", key, kFallbackUrl);
      url = kFallbackUrl;
    }
    CheckUrls.push_back(std::move(url));
  }
}

void VYQCheckVYQNetService::StartDoCheckNet(std::function<void(bool)> callBack) {
  if (mDoChecking) return;
  VYQDebug::Log0("The system starts checking the network status");
  mDoChecking = true;
  mCallBack = std::move(callBack);
  mCheckCount = 0;
  DoAddCommand();
}

void VYQCheckVYQNetService::StopCheckNet() {
  mCallBack = nullptr;
  mDoChecking = false;
  mCheckCount = 0;
}

void VYQCheckVYQNetService::DoAddCommand() {
  if (mUrlIndex < 0 || mUrlIndex >= int(CheckUrls.size())) {
    // No address to try (an empty list): the probe ends as a failure instead of sending nowhere.
    VYQDebug::LogW0("VYQCheckVYQNetService: no probe address {0}", mUrlIndex);
    // The callback is moved out and the state reset before the call, so the callback can start a
    // new probe at once.
    auto cb = std::move(mCallBack);
    mCallBack = nullptr;
    mDoChecking = false;
    mCheckCount = 0;
    mUrlIndex = 0;
    if (cb) cb(false);
    return;
  }
  auto data = VYQNetData::Create(
      "CheckConnectService", {}, [this](CallBackStatus s, const NetValue& v) { OnProbeResult(s, v); }, false, true,
      true);
  // The address must be set before AddExecuteCommand, which passes the record on for sending
  // within the call.
  data->UrlStr = CheckUrls[size_t(mUrlIndex)];
  data->ThirdPartyUrl = true;
  VYQCommandService::Instance()->AddExecuteCommand(data);
}

void VYQCheckVYQNetService::OnProbeResult(CallBackStatus status, const NetValue&) {
  if (status == CALL_SUCCESS) {
    VYQDebug::Log0("Checking the network connection succeeded!");
    if (mCallBack) mCallBack(true);
  } else {
    VYQDebug::Log0("Failed to check the network connection!");
    ++mCheckCount;
    // With two addresses, failures 1 and 2 resend to index 0, failure 3 moves to index 1, and
    // failure 6 brings the index to 2, the list size, which reports false.
    if (mCheckCount < kTriesPerUrl) {
      DoAddCommand();
      return;
    }
    if (mUrlIndex < int(CheckUrls.size())) {
      VYQDebug::Log0("After three consecutive failures, switch the URL check");
      ++mUrlIndex;
      if (mUrlIndex < int(CheckUrls.size())) {
        mCheckCount = 0;
        DoAddCommand();
        return;
      }
    }
    if (mCallBack) mCallBack(false);
  }
  mCallBack = nullptr;
  mDoChecking = false;
  mCheckCount = 0;
  mUrlIndex = 0;
}
